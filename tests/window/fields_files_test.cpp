// The field's view's files in the window: the archive out and in, the
// season's file of the fields ticked, and the printed report.

#include "app/field_details_dialog.h"
#include "app/field_report_pdf.h"
#include "app/season_fields_dialog.h"
#include "fields_fixture.h"
#include "records/archive.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sqlite3.h>

using namespace talvenor;
using namespace talvenor::testing;

class FieldsFilesTest : public QObject {
    Q_OBJECT

private slots:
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
            QCOMPARE(w.dialog.suggestions.constLast(), QStringLiteral("Talvenor-Archiv.json"));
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

    // Archives with values the program never writes: each is refused whole
    // with the German reason naming the sample or field and the value; the
    // file and the list stay as they were, and the list still opens.
    void hostileArchivesAreRefusedAndTheListStillOpens()
    {
        QTemporaryDir data;
        QString archive;
        {
            FieldsFixture w(data.filePath("eins.sqlite"));
            w.calculateDryMatter("700", "350");
            w.saveAs(QStringLiteral("Nord"));
            FieldsWindow* fields = w.openFields();
            w.dialog.answer = data.filePath("archiv.json");
            QTest::mouseClick(button(fields, "FL_ArchivExport"), Qt::LeftButton);
            archive = *w.dialog.answer;
        }
        const QByteArray good = readFile(archive);
        const QByteArray key = "\"tm_prozent\": ";
        const qsizetype at = good.indexOf(key);
        QVERIFY2(at > 0, good.constData());
        const QByteArray dryMatter = good.mid(at, good.indexOf('\n', at) - at);  // "tm_prozent": 28.6
        const QString file = data.filePath("zwei.sqlite");
        const QString damaged = QStringLiteral("Die Archivdatei ist beschädigt und wurde nicht übernommen: ");
        const struct {
            QByteArray from, to;
            QString message;
        } cases[] = {
            {dryMatter, key + "1e300",
             damaged + "Probe 1 vom 20.08.2026 im Feld „Nord“: „tm_prozent“ ist 1e+300, erlaubt sind 0 bis 100."},
            {dryMatter, key + "1E999",
             damaged + "Probe 1 vom 20.08.2026 im Feld „Nord“: „tm_prozent“ ist 1E999 und damit zu groß."},
            {"\"notizen\"", "\"flaeche_ha\": -5, \"notizen\"",
             damaged + "Feld 1 („Nord“): „flaeche_ha“ ist -5, erlaubt ist mehr als 0 und höchstens 100000."},
        };
        FieldsFixture w(file, 9);
        w.enterFreshMassExample();
        w.saveAs(QStringLiteral("Süd"));
        for (const auto& c : cases) {
            QByteArray hostile = good;
            hostile.replace(c.from, c.to);
            writeFile(data.filePath("feindlich.json"), hostile);
            FieldsWindow* fields = w.openFields();
            w.reporter.messages.clear();
            w.fieldDialogs.archive = data.filePath("feindlich.json");
            QTest::mouseClick(button(fields, "FL_ArchivImport"), Qt::LeftButton);
            QCOMPARE(w.reporter.messages, QStringList{c.message});
            QCOMPARE(fieldNames(fromFile(file)), QStringList{"Süd"});
            QCOMPARE(fromFile(file).sampleCount(), std::size_t{1});
            fields->close();
            fields = w.openFields();
            QCOMPARE(column(tree(fields, "FL_Felder"), 0), QStringList{"Süd"});
            fields->close();
        }
    }

    // A row of the file that the program cannot have written (another tool,
    // an older version): the rest opens, a note says so, and the archive
    // carries the row as it is.
    void anUnreadableRowLeavesTheRestAndGoesIntoTheArchive()
    {
        QTemporaryDir data;
        const QString file = data.filePath("felder.sqlite");
        {
            FieldsFixture w(file);
            w.calculateDryMatter("700", "350");
            w.saveAs(QStringLiteral("Nord"));
            w.calculateDryMatter("700", "360");
            w.saveAs(QStringLiteral("Nord"));
            // A backup made while both rows could still be read.
            w.dialog.answer = data.filePath("vorher.json");
            QTest::mouseClick(button(w.openFields(), "FL_ArchivExport"), Qt::LeftButton);
        }
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "UPDATE samples SET dry_matter = 1e300 WHERE rowid = 1", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);

        FieldsFixture w(file, 9);
        FieldsWindow* fields = w.openFields();
        QCOMPARE(column(tree(fields, "FL_Felder"), 0), QStringList{"Nord"});
        auto* note = fields->findChild<QLabel*>("FL_Hinweis");
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(),
                 QStringLiteral("1 Probe kann nicht gelesen werden; sie bleibt gespeichert und geht ins Archiv."));
        QVERIFY(w.reporter.messages.isEmpty());
        w.dialog.answer = data.filePath("archiv.json");
        QTest::mouseClick(button(fields, "FL_ArchivExport"), Qt::LeftButton);
        const auto read = readArchive(readFile(*w.dialog.answer).toStdString());
        QVERIFY(std::holds_alternative<Archive>(read));
        const Archive& archive = std::get<Archive>(read);
        QCOMPARE(archive.samples.size(), std::size_t{1});
        QCOMPARE(archive.unreadable.size(), std::size_t{1});
        QVERIFY(archive.unreadable[0].isSample);
        QVERIFY2(QByteArray::fromStdString(archive.unreadable[0].text).contains("\"dry_matter\":1e+300"),
                 archive.unreadable[0].text.c_str());
        QCOMPARE(fromFile(file).sampleCount(), std::size_t{1});  // the row stays in the file

        // The backup holds that row's sample under its id, readable: it is
        // not taken, so the unreadable row is never overwritten unseen.
        w.fieldDialogs.archive = data.filePath("vorher.json");
        QTest::mouseClick(button(fields, "FL_ArchivImport"), Qt::LeftButton);
        QCOMPARE(note->text(), QStringLiteral("0 Felder und 0 Proben übernommen. 1 Eintrag wurde nicht übernommen, "
                                              "weil das Gerät unter derselben Kennung einen unlesbaren Eintrag hält."));
        QCOMPARE(fromFile(file).sampleCount(), std::size_t{1});
        QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
        sqlite3_stmt* row = nullptr;
        sqlite3_prepare_v2(db, "SELECT dry_matter FROM samples WHERE rowid = 1", -1, &row, nullptr);
        QCOMPARE(sqlite3_step(row), SQLITE_ROW);
        QCOMPARE(sqlite3_column_double(row, 0), 1e300);
        sqlite3_finalize(row);
        sqlite3_close(db);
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
        // No row has been selected before this, so the result also shows that the list starts with
        // its first row as the current one: Space takes away index 0.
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
        // A three-state QCheckBox would by default step from unchecked to partly checked. Here one
        // click has to go straight to everything ticked.
        QTest::mouseClick(all, Qt::LeftButton, Qt::NoModifier, box);
        QCOMPARE(dialog.chosen(), (QList<int>{0, 1}));
        QCOMPARE(all->checkState(), Qt::Checked);
        QTest::mouseClick(all, Qt::LeftButton, Qt::NoModifier, box);
        QVERIFY(dialog.chosen().isEmpty());
        QCOMPARE(all->checkState(), Qt::Unchecked);
        QVERIFY(!ok->isEnabled());
        // The current row is still the second one, so this ticks Süd alone and brings about the
        // part-ticked state for the next click.
        QTest::keyClick(list, Qt::Key_Space);
        QTest::mouseClick(all, Qt::LeftButton, Qt::NoModifier, box);  // from part-ticked: all
        QCOMPARE(dialog.chosen(), (QList<int>{0, 1}));
        QVERIFY(ok->isEnabled());
    }

    // Two weeks of dry matter and a fresh mass in one field of 4,2 ha,
    // printed: the PDF, one A4 page, read back as text has the field, the
    // heading, the latest yield with its margin and the field's tonnes, the
    // target and the chart's legend, and the forecast with its method.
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
        w.enterFreshMassExample();
        w.saveAs(QStringLiteral("Nordschlag"));
        FieldsWindow* fields = w.openFields();
        QTest::mouseClick(button(fields, "FL_Bearbeiten"), Qt::LeftButton);
        auto* details = fields->findChild<FieldDetailsDialog*>();
        QVERIFY(details && QTest::qWaitForWindowExposed(details));
        auto* area = details->findChild<QLineEdit*>("FD_Flaeche");
        QTest::mouseClick(area, Qt::LeftButton);
        QTest::keyClicks(area, "4,2");
        QTest::mouseClick(details->findChild<QPushButton*>("FD_Speichern"), Qt::LeftButton);
        QVERIFY(!details->isVisible());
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
        for (const char* line :
             {"Fläche: 4,2 ha", "Letzte Erträge", "Frischmasse: 597,3 dt/ha (Probe vom 27.08.2026)",
              "± 30,3 dt/ha (95 %) · für ±5 %: 15 Pflanzen", "Frischmasse des Feldes: 250,9 t auf 4,2 ha",
              "Ziel: 32 % Trockenmasse (TM). Gehäckselt werden sollte bei 30–35 % TM.",
              "Grüner Bereich: 30–35 % TM, in dem gehäckselt werden sollte",
              "Gestrichelte Linie: der Anstieg der Proben, bis zum Ziel fortgeschrieben",
              "Punkte: die Trockenmasse der Proben", "Verfahren: ", "Erntefenster "})
            QVERIFY2(text.contains(QString::fromUtf8(line)), line);
        QProcess info;
        info.start(QStandardPaths::findExecutable("pdfinfo"), {*w.dialog.answer});
        QVERIFY(info.waitForFinished(30000));
        const QString pages = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(pages.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(pages));
        QVERIFY2(pages.contains(QRegularExpression(QStringLiteral("Page size:.*\\(A4\\)"))), qPrintable(pages));
    }

    // More samples than one page holds: every one is there, once and in
    // order, the table going on to further pages, the forecast after it.
    void aLongReportGoesOnToFurtherPages()
    {
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed: the report's text is not checked");
        FieldReport report;
        report.title = "Erntebericht: Nordschlag";
        report.forecast = "32 % TM am 09.09.2026";
        for (int day = 1; day <= 130; ++day)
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
        const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QVERIFY2(pages.size() >= 3, qPrintable(text));
        QCOMPARE(text.count(QStringLiteral("Trockenmasse")), 130);
        qsizetype at = 0;
        for (int day = 1; day <= 130; ++day) {
            const qsizetype found = text.indexOf(QRegularExpression(QStringLiteral("Tag %1\\b").arg(day)), at);
            QVERIFY2(found > at || (day == 1 && found >= 0), qPrintable(QStringLiteral("Tag %1").arg(day)));
            at = found;
        }
        for (const QString& page : pages.first(pages.size() - 1))
            QVERIFY2(page.contains(QStringLiteral("Datum")), qPrintable(page));  // each page's table has its head
        QVERIFY(text.indexOf(QStringLiteral("09.09.2026")) > at);
        QVERIFY(!text.contains(QStringLiteral("nicht auf dieser Seite")));
    }

    // The field's lines, as many and as long as they were typed, are all on
    // paper: wrapped within the width, going on to further pages, and the
    // table's head stands on each page where its rows are.
    void manyLongNoteLinesAreWrappedAndGoOnToFurtherPages()
    {
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed: the report's text is not checked");
        FieldReport report;
        report.title = "Erntebericht: Nordschlag";
        report.forecast = "32 % TM am 09.09.2026";
        for (int n = 1; n <= 70; ++n)
            report.about.push_back("Notiz " + std::to_string(n));
        std::string longLine = "Anfang";
        while (longLine.size() < 300)
            longLine += " Wort";
        report.about.push_back(longLine + " Schluss");
        report.about.push_back(std::string(200, 'x') + "Ende");  // one word wider than the page
        for (int day = 1; day <= 30; ++day)
            report.samples.push_back({.sampleId = std::to_string(day),
                                      .date = "Tag " + std::to_string(day),
                                      .panel = "Trockenmasse",
                                      .figures = "30,0 % TM"});
        QTemporaryDir data;
        writeFile(data.filePath("notizen.pdf"), fieldReportPdf(report, ChartDrawing{}));
        QProcess read;
        read.start(pdftotext, {"-layout", data.filePath("notizen.pdf"), "-"});
        QVERIFY(read.waitForFinished(30000));
        const QString text = QString::fromUtf8(read.readAllStandardOutput());
        qsizetype at = -1;
        for (int n = 1; n <= 70; ++n) {
            const qsizetype found = text.indexOf(QRegularExpression(QStringLiteral("Notiz %1\\b").arg(n)), at + 1);
            QVERIFY2(found > at, qPrintable(QStringLiteral("Notiz %1").arg(n)));
            at = found;
        }
        const QStringList lines = text.split(QLatin1Char('\n'));
        const auto lineOf = [&](const QString& word) {
            for (qsizetype i = 0; i < lines.size(); ++i)
                if (lines[i].contains(word))
                    return i;
            return qsizetype(-1);
        };
        QVERIFY(lineOf(QStringLiteral("Anfang")) >= 0);
        QVERIFY(lineOf(QStringLiteral("Schluss")) > lineOf(QStringLiteral("Anfang")));
        QVERIFY(lineOf(QStringLiteral("xEnde")) > lineOf(QStringLiteral("Schluss")));
        QCOMPARE(text.count(QStringLiteral("Trockenmasse")), 30);
        for (const QString& page : text.split(QLatin1Char('\f'), Qt::SkipEmptyParts))
            if (page.contains(QStringLiteral("Trockenmasse")))
                QVERIFY2(page.indexOf(QStringLiteral("Datum")) >= 0 &&
                             page.indexOf(QStringLiteral("Datum")) < page.indexOf(QStringLiteral("Trockenmasse")),
                         qPrintable(page));
        QVERIFY(text.indexOf(QStringLiteral("09.09.2026")) > text.indexOf(QStringLiteral("Tag 30")));
    }
};

QTEST_MAIN(FieldsFilesTest)
#include "fields_files_test.moc"
