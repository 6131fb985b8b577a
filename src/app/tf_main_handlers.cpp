// The click handlers of the calculators and the export: each reads the
// texts, calls the core and applies what comes back.

#include "app/tf_main.h"

#include "estimators/dry_mass.h"
#include "estimators/fresh_mass.h"
#include "estimators/grain.h"
#include "estimators/harvest_date.h"
#include "estimators/reference_plant.h"
#include "export/export_file.h"
#include "export/io_messages.h"
#include "export/windows1252.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>

namespace talvenor {

void TF_Main::BB1_BerechnenClick()
{
    guarded([&] {
        const HarvestDateInput input{text("E1_frisch"), text("E1_trocken"), text("E1_leer")};
        apply(estimateHarvestDate(input, services_.today(), services_.settings));
    });
}

void TF_Main::BitBtn3Click()
{
    guarded([&] { apply(clearHarvestDate()); });
}

void TF_Main::BB2_BerechnenClick()
{
    guarded([&] { apply(estimateFreshMass({gridTexts<5>(2), text("E2_Reihenabstand")}, services_.settings)); });
}

void TF_Main::BB2_LoeschenClick()
{
    guarded([&] { apply(clearFreshMass()); });
}

void TF_Main::BB_Berechnung_31Click()
{
    guarded([&] { apply(selectReferencePlant({gridTexts<6>(3)})); });
}

void TF_Main::BitBtn5Click()
{
    guarded([&] { apply(clearReferencePlant()); });
}

void TF_Main::BB_Berechnung_32Click()
{
    guarded([&] {
        const DryMassInput input{gridTexts<6>(3), text("E3_frisch"), text("E3_trocken"), text("E3_leer"),
                                 text("E3_Reihenabstand")};
        apply(estimateDryMass(input, services_.settings));
    });
}

void TF_Main::BitBtn4Click()
{
    guarded([&] { apply(clearDryMass()); });
}

void TF_Main::BB4_BerechnenClick()
{
    guarded([&] { apply(estimateGrain({gridTexts<3>(4), text("E4_Reihenabstand")}, services_.settings)); });
}

void TF_Main::BB4_LoschClick()
{
    guarded([&] { apply(clearGrain()); });
}

void TF_Main::BB_ExportClick()
{
    guarded([&] {
        const Panel panel = visiblePanel();
        const std::optional<QString> path =
            services_.saveDialog->askForFile(QString::fromStdString(suggestedExportName(panel)));
        if (!path)
            return;
        const TextLookup lookup = [&](const std::string& control) {
            const QString name = QString::fromStdString(control);
            if (const QLineEdit* field = controls_.field(name))
                return field->text().toStdString();
            return controls_.result(name)->text().toStdString();
        };
        const auto lines = buildExportLines(panel, lookup, registers_, services_.settings);
        if (const auto error = writeFileReplacing(QFile::encodeName(*path).toStdString(),
                                                  toWindows1252(joinExportLines(lines))))
            report(ioFailureMessage(*error));
    });
}

}  // namespace talvenor
