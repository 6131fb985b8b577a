// The field's view in the window: samples saved to the records' file and
// found again by the next start, the yield's margin, a sample opened, moved,
// deleted and brought back, the archive and the printed report.

#include "app/field_report_pdf.h"
#include "app/fields_window.h"
#include "app/season_fields_dialog.h"
#include "records/archive.h"
#include "records/sqlite_store.h"
#include "window_fixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <random>

using namespace talvenor;
using namespace talvenor::testing;

namespace {

// Answers the field's view's questions from a script and notes them.
class ScriptedFieldDialogs : public FieldDialogs {
public:
    std::optional<QString> chooseField(const QString& title, const QString& prompt, const QStringList& names,
                                       const QString& current) override
    {
        asked << title + " | " + prompt;
        offered = names;
        proposed = current;
        return field;
    }
    std::optional<QList<int>> chooseFields(const QString& title, const QString& prompt,
                                           const QStringList& names) override
    {
        asked << title + " | " + prompt;
        offered = names;
        return seasonFields;
    }
    std::optional<QString> askForArchive() override { return archive; }

    std::optional<QString> field;  // nullopt: the user cancels
    std::optional<QString> archive;
    std::optional<QList<int>> seasonFields = QList<int>{0, 1};
    QStringList asked;
    QStringList offered;
    QString proposed;
};

// A window over a records' file in a folder of its own, with a clock the
// test sets and ids from a fixed seed.
struct FieldsFixture {
    CollectingReporter reporter;
    ScriptedDialog dialog;
    ScriptedFieldDialogs fieldDialogs;
    CivilDate today{2026, 8, 20};
    std::unique_ptr<TF_Main> main;

    explicit FieldsFixture(const QString& recordsFile, std::uint64_t seed = 7)
    {
        auto engine = std::make_shared<std::mt19937_64>(seed);
        Services services{RegionalSettings::german(), &reporter, &dialog, [this] { return today; }, {}};
        services.recordsFile = recordsFile.toStdString();
        services.fieldDialogs = &fieldDialogs;
        services.random = [engine] { return (*engine)(); };
        main = std::make_unique<TF_Main>(services);
        main->show();
        main->activateWindow();
        if (!QTest::qWaitForWindowActive(main.get()))
            qWarning("the main window did not become active");
    }

    QWidget* widget(const QString& name) const { return main->controls().widget(name); }
    QLabel* label(const QString& name) const { return main->findChild<QLabel*>(name); }
    void click(const QString& name) const { QTest::mouseClick(main->controls().button(name), Qt::LeftButton); }
    void type(const QString& name, const QString& text) const
    {
        QLineEdit* f = main->controls().field(name);
        f->setFocus();
        f->selectAll();
        QTest::keyClicks(f, text);
    }
    void enterFreshMassExample() const
    {
        click("BitBtn1");
        for (const ExampleWeight& w : freshMassExample)
            main->controls()
                .field(QStringLiteral("E2_%1_%2").arg(w.plant).arg(w.column))
                ->setText(QString::fromLatin1(w.grams));
        click("BB2_Berechnen");
    }
    // A harvest-date sample: gross fresh and dry weight on a tray.
    void calculateDryMatter(const QString& fresh, const QString& dry) const
    {
        click("BBErnte");
        type("E1_frisch", fresh);
        type("E1_trocken", dry);
        type("E1_leer", "210");
        click("BB1_Berechnen");
    }
    void saveAs(const QString& field)
    {
        fieldDialogs.field = field;
        click("BB_Probe");
    }
    FieldsWindow* openFields() const
    {
        click("BB_Felder");
        FieldsWindow* fields = main->fieldsWindow();
        if (fields && !QTest::qWaitForWindowExposed(fields))
            qWarning("the fields' window was not shown");
        return fields;
    }
};

QPushButton* button(QWidget* window, const QString& name)
{
    return window->findChild<QPushButton*>(name);
}

QTreeWidget* tree(QWidget* window, const QString& name)
{
    return window->findChild<QTreeWidget*>(name);
}

QStringList column(QTreeWidget* list, int c)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(c);
    return texts;
}

// Clicks the row whose first column says text, where it is on the screen.
void chooseRow(QTreeWidget* list, const QString& text)
{
    const QList<QTreeWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    const QRect row = list->visualItemRect(found.constFirst());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    QCOMPARE(list->currentItem(), found.constFirst());
}

// What the file holds, read by a store of its own as the next start would.
Records fromFile(const QString& path)
{
    Records records([] { return std::uint64_t{1}; });
    SqliteStore(path.toStdString()).load(records);
    return records;
}

QStringList fieldNames(const Records& records)
{
    QStringList names;
    for (const FieldSummary& f : records.fieldsWithLastSample())
        names << QString::fromStdString(f.field.name);
    return names;
}

}  // namespace

class FieldsTest : public QObject {
    Q_OBJECT

private slots:
    void marginFollowsTheYield()
    {
        QTemporaryDir data;
        FieldsFixture w(data.filePath("felder.sqlite"));
        w.enterFreshMassExample();
        QCOMPARE(w.label("P2_Spanne")->text(), QStringLiteral("± 30,3 dt/ha (95 %) · für ±5 %: 15 Pflanzen"));
        // Cleared: the yield stays shown, the plants it came from are gone, and so is its margin.
        w.click("BB2_Loeschen");
        QCOMPARE(w.label("P2_Spanne")->text(), QString());
        // A panel built later shows its own (none before a calculation).
        w.click("BitBtn2");
        QCOMPARE(w.label("P3_Spanne")->text(), QString());
        QVERIFY2(!QFile::exists(data.filePath("felder.sqlite")), "the records are read at their first use only");
    }

    // Saved under a new name, then under the same one; the next start's
    // store has both in the one field.
    void savedSamplesAreThereAtTheNextStart()
    {
        QTemporaryDir data;
        const QString file = data.filePath("talvenor/felder.sqlite");
        {
            FieldsFixture w(file);
            w.enterFreshMassExample();
            w.saveAs(QStringLiteral("Nord"));
            QCOMPARE(w.fieldDialogs.asked, QStringList{"Probe speichern | Feld der Probe (wählen oder neu benennen):"});
            QCOMPARE(w.fieldDialogs.offered, QStringList());
            QCOMPARE(w.label("P_Hinweis")->text(), QStringLiteral("Probe vom 20.08.2026 im Feld „Nord“ gespeichert."));
            QVERIFY(w.label("P_Hinweis")->isVisible());
            w.today = {2026, 8, 27};
            w.saveAs(QStringLiteral("Nord"));
            QCOMPARE(w.fieldDialogs.offered, QStringList{"Nord"});
            // Cancelled: nothing is saved.
            w.fieldDialogs.field.reset();
            w.click("BB_Probe");
            QVERIFY(w.reporter.messages.isEmpty());
        }
        const Records saved = fromFile(file);
        QCOMPARE(fieldNames(saved), QStringList{"Nord"});
        QCOMPARE(saved.sampleCount(), std::size_t{2});
        const Sample first = saved.allSamples().front();
        QCOMPARE(first.panel, Panel::Frischmasse);
        QCOMPARE(first.date, (CivilDate{2026, 8, 20}));
        QVERIFY(first.figures.freshYield.has_value());

        FieldsFixture again(file, 8);
        FieldsWindow* fields = again.openFields();
        QVERIFY(fields);
        QCOMPARE(column(tree(fields, "FL_Felder"), 0), QStringList{"Nord"});
        QCOMPARE(column(tree(fields, "FL_Felder"), 1), QStringList{"27.08.2026"});
        QCOMPARE(column(tree(fields, "FL_Proben"), 0), (QStringList{"20.08.2026", "27.08.2026"}));
    }

    // Two windows over one file, the second started after the first saved
    // (it reads the file ahead): each sees what the other saved at its
    // next use, so a name finds its field instead of making a second.
    void whatAnotherWindowSavedIsSeenAtTheNextUse()
    {
        QTemporaryDir data;
        const QString file = data.filePath("felder.sqlite");
        FieldsFixture first(file, 1);
        first.calculateDryMatter("700", "350");
        first.saveAs(QStringLiteral("Nord"));
        FieldsFixture second(file, 2);
        QTest::qWait(100);  // time for the read ahead to finish first, the harder case
        first.today = {2026, 8, 27};
        first.saveAs(QStringLiteral("Süd"));
        second.calculateDryMatter("700", "360");
        second.saveAs(QStringLiteral("Süd"));
        first.saveAs(QStringLiteral("Nord"));
        QVERIFY(first.reporter.messages.isEmpty() && second.reporter.messages.isEmpty());

        const Records saved = fromFile(file);
        QCOMPARE(fieldNames(saved), (QStringList{"Nord", "Süd"}));
        QCOMPARE(saved.sampleCount(), std::size_t{4});
        FieldsWindow* fields = second.openFields();
        QCOMPARE(column(tree(fields, "FL_Felder"), 0), (QStringList{"Nord", "Süd"}));
        chooseRow(tree(fields, "FL_Felder"), QStringLiteral("Nord"));
        QCOMPARE(column(tree(fields, "FL_Proben"), 0), (QStringList{"20.08.2026", "27.08.2026"}));
    }

    // A file that cannot be made: the store's German message, shown once.
    void aStoreFailureIsShown()
    {
        QTemporaryDir data;
        writeFile(data.filePath("kein-ordner"), "x");
        FieldsFixture w(data.filePath("kein-ordner/felder.sqlite"));
        w.enterFreshMassExample();
        w.saveAs(QStringLiteral("Nord"));
        QCOMPARE(w.reporter.messages.size(), 1);
        QVERIFY2(w.reporter.messages.constFirst().contains("felder.sqlite"), qPrintable(w.reporter.messages.join('|')));
        QVERIFY(!w.label("P_Hinweis")->isVisible());
        // The window keeps its entries: nothing of the sample is lost.
        QCOMPARE(w.main->controls().result("P2_Ergebnis")->text(), QStringLiteral("597,3 dt/ha"));
    }

    void aSampleIsOpenedMovedDeletedAndBroughtBack()
    {
        QTemporaryDir data;
        const QString file = data.filePath("felder.sqlite");
        FieldsFixture w(file);
        w.enterFreshMassExample();
        w.saveAs(QStringLiteral("Nord"));
        w.click("BB2_Loeschen");
        w.click("BBErnte");
        QCOMPARE(w.main->controls().field("E2_1_1")->text(), QStringLiteral("0"));

        // Enter on the chosen sample opens it into its panel, margin and all.
        FieldsWindow* fields = w.openFields();
        QTreeWidget* samples = tree(fields, "FL_Proben");
        chooseRow(samples, "20.08.2026");
        QTest::keyClick(samples, Qt::Key_Return);
        QCOMPARE(w.main->visiblePanel(), Panel::Frischmasse);
        QCOMPARE(w.main->controls().field("E2_1_1")->text(), QString::fromLatin1(freshMassExample[0].grams));
        QCOMPARE(w.main->controls().result("P2_Ergebnis")->text(), QStringLiteral("597,3 dt/ha"));
        QCOMPARE(w.label("P2_Spanne")->text(), QStringLiteral("± 30,3 dt/ha (95 %) · für ±5 %: 15 Pflanzen"));

        // Moved to a field that the move makes.
        w.fieldDialogs.field = QStringLiteral("Süd");
        QTest::mouseClick(button(fields, "FL_Verschieben"), Qt::LeftButton);
        QCOMPARE(w.fieldDialogs.asked.constLast(),
                 QStringLiteral("In anderes Feld | Die Probe in dieses Feld verschieben:"));
        QCOMPARE(fields->findChild<QLabel*>("FL_Hinweis")->text(),
                 QStringLiteral("Probe vom 20.08.2026 nach „Süd“ verschoben."));
        Records saved = fromFile(file);
        QCOMPARE(fieldNames(saved), (QStringList{"Nord", "Süd"}));
        QCOMPARE(QString::fromStdString(saved.field(saved.allSamples().front().fieldId)->name), QStringLiteral("Süd"));

        // Deleted by the Delete key, then brought back.
        QTreeWidget* list = tree(fields, "FL_Felder");
        chooseRow(list, "Süd");
        chooseRow(samples, "20.08.2026");
        QTest::keyClick(samples, Qt::Key_Delete);
        QCOMPARE(fields->findChild<QLabel*>("FL_Hinweis")->text(), QStringLiteral("Probe gelöscht."));
        QCOMPARE(fromFile(file).sampleCount(), std::size_t{0});
        QCOMPARE(samples->topLevelItemCount(), 0);
        QVERIFY(fields->findChild<QLabel*>("FL_KeineProben")->isVisible());
        QPushButton* undo = button(fields, "FL_Rueckgaengig");
        QVERIFY(undo->isVisible());
        QTest::mouseClick(undo, Qt::LeftButton);
        QVERIFY(!undo->isVisible());
        saved = fromFile(file);
        QCOMPARE(saved.sampleCount(), std::size_t{1});
        QCOMPARE(QString::fromStdString(saved.field(saved.allSamples().front().fieldId)->name), QStringLiteral("Süd"));
        QCOMPARE(column(samples, 0), QStringList{"20.08.2026"});
        QVERIFY(w.reporter.messages.isEmpty());
    }

    // Exported, then read into an empty second store; a damaged file is
    // refused with its reason and changes nothing.
    void archiveOutAndIn()
    {
        QTemporaryDir data;
        QString archive;
        {
            FieldsFixture w(data.filePath("eins.sqlite"));
            w.enterFreshMassExample();
            w.saveAs(QStringLiteral("Nord"));
            FieldsWindow* fields = w.openFields();
            w.dialog.answer = data.filePath("archiv.json");
            QTest::mouseClick(button(fields, "FL_ArchivExport"), Qt::LeftButton);
            QCOMPARE(w.dialog.suggestions.constLast(), QStringLiteral("talvenor-archiv.json"));
            archive = *w.dialog.answer;
            QVERIFY(QFile::exists(archive));
        }
        const QString file = data.filePath("zwei.sqlite");
        FieldsFixture w(file, 9);
        w.enterFreshMassExample();
        w.saveAs(QStringLiteral("Süd"));
        FieldsWindow* fields = w.openFields();
        QTreeWidget* list = tree(fields, "FL_Felder");

        QByteArray damaged = readFile(archive);
        damaged.chop(damaged.size() / 3);
        writeFile(data.filePath("kaputt.json"), damaged);
        w.fieldDialogs.archive = data.filePath("kaputt.json");
        QTest::mouseClick(button(fields, "FL_ArchivImport"), Qt::LeftButton);
        QCOMPARE(w.reporter.messages.size(), 1);
        QCOMPARE(fieldNames(fromFile(file)), QStringList{"Süd"});
        QCOMPARE(column(list, 0), QStringList{"Süd"});
        QVERIFY(!fields->findChild<QLabel*>("FL_Hinweis")->isVisible());

        w.fieldDialogs.archive = archive;
        QTest::mouseClick(button(fields, "FL_ArchivImport"), Qt::LeftButton);
        QCOMPARE(fields->findChild<QLabel*>("FL_Hinweis")->text(), QStringLiteral("1 Feld und 1 Probe übernommen."));
        QCOMPARE(fieldNames(fromFile(file)), (QStringList{"Nord", "Süd"}));
        QCOMPARE(fromFile(file).sampleCount(), std::size_t{2});
        QCOMPARE(column(list, 0), (QStringList{"Nord", "Süd"}));
        // The same again adds nothing.
        QTest::mouseClick(button(fields, "FL_ArchivImport"), Qt::LeftButton);
        QCOMPARE(fields->findChild<QLabel*>("FL_Hinweis")->text(), QStringLiteral("0 Felder und 0 Proben übernommen."));
        QCOMPARE(w.reporter.messages.size(), 1);

        // The season's file has both fields' samples, in Windows-1252.
        w.dialog.answer = data.filePath("saison.csv");
        QTest::mouseClick(button(fields, "FL_Saison"), Qt::LeftButton);
        QCOMPARE(w.dialog.suggestions.constLast(), QStringLiteral("Saison.csv"));
        const QByteArray season = readFile(*w.dialog.answer);
        QVERIFY(season.startsWith("Feld;Datum;Formular;"));
        QCOMPARE(season.count("\r\n"), 3);
        QVERIFY(season.contains("\r\nS\xfc"
                                "d;20.08.2026;"));
        QCOMPARE(w.fieldDialogs.asked.constLast(),
                 QStringLiteral("Saison-Export | Diese Felder in den Saison-Export:"));
        QCOMPARE(w.fieldDialogs.offered, (QStringList{"Nord", "Süd"}));

        // Only the field chosen; nothing asked or written when cancelled.
        w.fieldDialogs.seasonFields = QList<int>{1};
        w.dialog.answer = data.filePath("sued.csv");
        QTest::mouseClick(button(fields, "FL_Saison"), Qt::LeftButton);
        const QByteArray south = readFile(*w.dialog.answer);
        QCOMPARE(south.count("\r\n"), 2);
        QVERIFY(south.contains("\r\nS\xfc"
                               "d;20.08.2026;"));
        w.fieldDialogs.seasonFields.reset();
        const qsizetype asked = w.dialog.suggestions.size();
        QTest::mouseClick(button(fields, "FL_Saison"), Qt::LeftButton);
        QCOMPARE(w.dialog.suggestions.size(), asked);
    }

    // The season's question: every field ticked at first, Space unticks
    // the current one, and with none ticked there is nothing to export.
    void theSeasonDialogTicksEveryFieldAndNeedsOne()
    {
        SeasonFieldsDialog dialog(QStringLiteral("Saison-Export"), QStringLiteral("Felder:"),
                                  {QStringLiteral("Nord"), QStringLiteral("Süd")});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("SD_SaisonFelder"));
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("SD_Exportieren"));
        QCOMPARE(dialog.chosen(), (QList<int>{0, 1}));
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(dialog.chosen(), QList<int>{1});
        QVERIFY(ok->isEnabled());
        auto* all = dialog.findChild<QCheckBox*>(QStringLiteral("SD_AlleFelder"));
        QCOMPARE(all->checkState(), Qt::PartiallyChecked);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Space);
        QVERIFY(dialog.chosen().isEmpty());
        QVERIFY(!ok->isEnabled());
        QCOMPARE(all->checkState(), Qt::Unchecked);
        // "Alle Felder" ticks all, and when all are ticked, none (a click on its box).
        const QPoint box(6, all->height() / 2);
        QTest::mouseClick(all, Qt::LeftButton, Qt::NoModifier, box);
        QCOMPARE(dialog.chosen(), (QList<int>{0, 1}));
        QCOMPARE(all->checkState(), Qt::Checked);
        QTest::mouseClick(all, Qt::LeftButton, Qt::NoModifier, box);
        QVERIFY(dialog.chosen().isEmpty());
        QCOMPARE(all->checkState(), Qt::Unchecked);
        QTest::keyClick(list, Qt::Key_Space);
        QTest::mouseClick(all, Qt::LeftButton, Qt::NoModifier, box);  // from part-ticked: all
        QCOMPARE(dialog.chosen(), (QList<int>{0, 1}));
        QVERIFY(ok->isEnabled());
    }

    // Two weeks of dry matter in one field, printed: the PDF read back as
    // text has the field, the heading and the forecast.
    void theReportIsAPdfWithTheForecast()
    {
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        QTemporaryDir data;
        FieldsFixture w(data.filePath("felder.sqlite"));
        w.calculateDryMatter("700", "350");
        w.saveAs(QStringLiteral("Nordschlag"));
        w.today = {2026, 8, 27};
        w.calculateDryMatter("700", "360");
        w.saveAs(QStringLiteral("Nordschlag"));
        FieldsWindow* fields = w.openFields();
        auto* target = fields->findChild<QDoubleSpinBox*>("FL_Ziel");
        QCOMPARE(target->value(), 32.0);
        QCOMPARE(target->text(), QStringLiteral("32,0 %"));
        // Half points, as on the page: the forecast follows.
        const QString at32 = fields->findChild<QLabel*>("FL_Vorhersage")->text();
        QTest::keyClick(target, Qt::Key_Up);
        QCOMPARE(target->text(), QStringLiteral("32,5 %"));
        QVERIFY(fields->findChild<QLabel*>("FL_Vorhersage")->text() != at32);
        QTest::keyClick(target, Qt::Key_Down);
        const QString forecast = fields->findChild<QLabel*>("FL_Vorhersage")->text();
        QVERIFY2(forecast.startsWith("Erntevorhersage: "), qPrintable(forecast));
        auto* advisor = fields->findChild<QLineEdit*>("FL_Berater");
        QTest::mouseClick(advisor, Qt::LeftButton);
        QTest::keyClicks(advisor, "Jansen");

        w.dialog.answer = data.filePath("bericht.pdf");
        QTest::mouseClick(button(fields, "FL_Bericht"), Qt::LeftButton);
        QCOMPARE(w.dialog.suggestions.constLast(), QStringLiteral("Erntebericht Nordschlag.pdf"));
        QVERIFY(w.reporter.messages.isEmpty());
        QVERIFY(readFile(*w.dialog.answer).startsWith("%PDF-"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed: the report's text is not checked");
        QProcess read;
        read.start(pdftotext, {"-layout", *w.dialog.answer, "-"});
        QVERIFY(read.waitForFinished(30000));
        const QString text = QString::fromUtf8(read.readAllStandardOutput()).simplified();
        QVERIFY2(text.contains("Erntebericht: Nordschlag"), qPrintable(text));
        QVERIFY2(text.contains("Berater: Jansen"), qPrintable(text));
        QVERIFY2(text.contains(forecast.mid(QStringLiteral("Erntevorhersage: ").size()).simplified()),
                 qPrintable(text));
        QVERIFY2(text.contains("27.08.2026"), qPrintable(text));
    }

    // More samples than one page holds: the newest are there, and a line
    // says how many older ones are not.
    void aLongReportKeepsTheNewestAndSaysWhatIsLeftOut()
    {
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed: the report's text is not checked");
        FieldReport report;
        report.title = "Erntebericht: Nordschlag";
        for (int day = 1; day <= 60; ++day)
            report.samples.push_back({.sampleId = std::to_string(day),
                                      .date = "Tag " + std::to_string(day),
                                      .panel = "Trockenmasse",
                                      .figures = "30,0 % TM"});
        QTemporaryDir data;
        writeFile(data.filePath("lang.pdf"), fieldReportPdf(report, ChartDrawing{}));
        QProcess read;
        read.start(pdftotext, {"-layout", data.filePath("lang.pdf"), "-"});
        QVERIFY(read.waitForFinished(30000));
        const QString text = QString::fromUtf8(read.readAllStandardOutput());
        QVERIFY2(text.contains("Tag 60"), qPrintable(text));
        QVERIFY2(!text.contains("Tag 1 "), qPrintable(text));
        static const QRegularExpression said(QStringLiteral("(\\d+) ältere Proben stehen nicht auf dieser Seite"));
        const QRegularExpressionMatch match = said.match(text);
        QVERIFY2(match.hasMatch(), qPrintable(text));
        const int leftOut = match.captured(1).toInt();
        QVERIFY2(text.contains(QStringLiteral("Tag %1 ").arg(leftOut + 1)), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("Tag %1 ").arg(leftOut)), qPrintable(text));
        QCOMPARE(text.count(QStringLiteral("Trockenmasse")), 60 - leftOut);
    }
};

QTEST_MAIN(FieldsTest)
#include "fields_test.moc"
