// The click handlers of the calculators and the export: each reads the
// texts, calls the core and applies what comes back.

#include "app/tf_main.h"

#include "estimators/buttons.h"
#include "export/export_file.h"
#include "export/io_messages.h"
#include "export/windows1252.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>

namespace talvenor {

void TF_Main::calculate(const char* button)
{
    guarded([&] {
        const TextLookup lookup = [&](const std::string& name) { return text(QString::fromStdString(name)); };
        apply(*calculatorClick(button, lookup, services_.today, services_.settings));
    });
}

void TF_Main::BB1_BerechnenClick() { calculate("BB1_Berechnen"); }
void TF_Main::BitBtn3Click() { calculate("BitBtn3"); }
void TF_Main::BB2_BerechnenClick() { calculate("BB2_Berechnen"); }
void TF_Main::BB2_LoeschenClick() { calculate("BB2_Loeschen"); }
void TF_Main::BB_Berechnung_31Click() { calculate("BB_Berechnung_31"); }
void TF_Main::BitBtn5Click() { calculate("BitBtn5"); }
void TF_Main::BB_Berechnung_32Click() { calculate("BB_Berechnung_32"); }
void TF_Main::BitBtn4Click() { calculate("BitBtn4"); }
void TF_Main::BB4_BerechnenClick() { calculate("BB4_Berechnen"); }
void TF_Main::BB4_LoschClick() { calculate("BB4_Losch"); }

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
