// The weather and the harvest plan in the fields' window, by real clicks:
// a DWD zip written here with libzip is loaded and the field's method
// changes; damaged and foreign files are refused in German with nothing
// kept; the weather is there again in a window opened anew over the file;
// the plan of three fields is refused a capacity of 0, planned anew at
// another, and saved as CSV and PDF.

#include "app/field_book.h"
#include "app/harvest_plan_dialog.h"
#include "fields_fixture.h"
#include "numbers/civil_date.h"
#include "support/sample_examples.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <zip.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace talvenor;
using namespace talvenor::testing;

namespace {

struct ZipEntry {
    std::string name;
    std::string bytes;
    bool encrypted = false;
};

// The zip libzip writes of these entries, deflated; empty where it cannot
// (an encryption this libzip was built without).
std::string zipOf(const std::vector<ZipEntry>& entries)
{
    QTemporaryDir folder;
    const std::string path = folder.filePath("a.zip").toStdString();
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return {};
    for (const ZipEntry& e : entries) {
        zip_source_t* source = zip_source_buffer(archive, e.bytes.data(), e.bytes.size(), 0);
        const zip_int64_t index = source ? zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0 || zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9) != 0 ||
            (e.encrypted &&
             zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, "geheim") != 0)) {
            zip_source_free(source);
            zip_discard(archive);
            return {};
        }
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return {};
    }
    return readFile(QString::fromStdString(path)).toStdString();
}

const char* const dwdHeader = "STATIONS_ID;MESS_DATUM;QN_3;  FX;  FM;QN_4; RSK;RSKF; SDK;SHK_TAG;  NM; VPM;  PM; "
                              "TMK; UPM; TXK; TNK; TGK;eor\n";

// DWD's daily file of station 1766 from `from` to `to`: 15 °C a day, 10 to 20.
std::string dwdDays(CivilDate from, CivilDate to)
{
    std::string text = dwdHeader;
    for (std::int64_t d = daysFromCivil(from); d <= daysFromCivil(to); ++d) {
        const CivilDate c = civilFromDays(d);
        char line[200];
        std::snprintf(line, sizeof line,
                      "       1766;%04lld%02u%02u;   10;  -999;  -999;    3;   0.0;   0;  -999;   0; -999;  12.1;"
                      " 1003.1;  15.0;  80.0;  20.0;  10.0;   8.0;eor\n",
                      static_cast<long long>(c.year), c.month, c.day);
        text += line;
    }
    return text;
}

const char* const geography = "Stations_id;Stationshoehe;Geogr.Breite;Geogr.Laenge;von_datum;bis_datum;Stationsname\n"
                              " 1766;   48;  52.1344;   7.6969;19891001;        ;Münster/Osnabrück\n";

// A season's KL zip as DWD gives it: the product file and the station's place.
std::string dwdZip()
{
    return zipOf({{"produkt_klima_tag_20250401_20260831_01766.txt", dwdDays({2025, 4, 1}, {2026, 8, 31})},
                  {"Metadaten_Geographie_01766.txt", geography}});
}

// The sizes a zip declares of its entry `name` rewritten, in its local
// header and its central directory alike, so that it lies consistently.
std::string withDeclaredSize(std::string zip, const std::string& name, std::uint32_t size)
{
    const auto put = [&](std::size_t at) {
        for (int i = 0; i < 4; ++i)
            zip[at + static_cast<std::size_t>(i)] = static_cast<char>((size >> (8 * i)) & 0xFF);
    };
    for (std::size_t at = zip.find("PK\x03\x04"); at != std::string::npos; at = zip.find("PK\x03\x04", at + 4))
        if (zip.compare(at + 30, name.size(), name) == 0)
            put(at + 22);
    for (std::size_t at = zip.find("PK\x01\x02"); at != std::string::npos; at = zip.find("PK\x01\x02", at + 4))
        if (zip.compare(at + 46, name.size(), name) == 0)
            put(at + 24);
    return zip;
}

void putLittle(std::string& bytes, std::size_t at, std::uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The zip with its end record's counts of entries (this disk's and all)
// and its central directory's size (0: as it is) rewritten; where zip64 is
// true, the end record gives way to a zip64 end record and its locator that
// claim them, as a zip of more than 65,535 entries has them.
std::string withClaimedEntries(std::string zip, std::uint64_t entries, std::uint64_t directorySize, bool zip64)
{
    const std::size_t end = zip.rfind("PK\x05\x06");
    const auto little = [&](std::size_t at) {
        std::uint64_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= std::uint64_t{static_cast<unsigned char>(zip[at + static_cast<std::size_t>(i)])} << (8 * i);
        return value;
    };
    if (directorySize == 0)
        directorySize = little(end + 12);
    if (!zip64) {
        putLittle(zip, end + 8, entries, 2);
        putLittle(zip, end + 10, entries, 2);
        putLittle(zip, end + 12, directorySize, 4);
        return zip;
    }
    std::string record("PK\x06\x06", 4);
    record.resize(56, '\0');
    putLittle(record, 4, 44, 8);  // the record's size after this field
    putLittle(record, 12, 45, 2);
    putLittle(record, 14, 45, 2);
    putLittle(record, 24, entries, 8);
    putLittle(record, 32, entries, 8);
    putLittle(record, 40, directorySize, 8);
    putLittle(record, 48, little(end + 16), 8);
    std::string locator("PK\x06\x07", 4);
    locator.resize(20, '\0');
    putLittle(locator, 8, end, 8);
    putLittle(locator, 16, 1, 4);
    std::string tail = zip.substr(end, 22);
    putLittle(tail, 8, 0xFFFF, 2);
    putLittle(tail, 10, 0xFFFF, 2);
    putLittle(tail, 12, 0xFFFFFFFF, 4);
    putLittle(tail, 16, 0xFFFFFFFF, 4);
    return zip.substr(0, end) + record + locator + tail;
}

// The zip with comment as its end record's comment.
std::string withComment(std::string zip, const std::string& comment)
{
    putLittle(zip, zip.rfind("PK\x05\x06") + 20, comment.size(), 2);
    return zip + comment;
}

// Three fields with areas and samples, in a records' file made here.
void threeFields(Records& records)
{
    const struct {
        const char* name;
        double area;
        double first, second;
    } fields[] = {{"Nordschlag", 4, 27, 30}, {"Südhang", 2.5, 29, 31.5}, {"Auenwiese", 6, 25, 28}};
    for (const auto& f : fields) {
        const std::string id = records.addField({.name = f.name, .areaHectares = f.area});
        records.saveSample(dryMatterSample(id, {2026, 8, 20}, f.first));
        records.saveSample(dryMatterSample(id, {2026, 8, 27}, f.second));
    }
}

// A records' file made here, and the fields' window over it on its own;
// opened anew, it reads the file again as the next start would.
struct WeatherFixture {
    QTemporaryDir data;
    QString file = data.filePath("felder.sqlite");
    CollectingReporter reporter;
    ScriptedDialog dialog;
    ScriptedFieldDialogs fieldDialogs;
    std::unique_ptr<FieldBook> book;
    std::unique_ptr<FieldsWindow> window;

    explicit WeatherFixture(const std::function<void(Records&)>& fill)
    {
        std::uint64_t next = 11;
        Records records([&next] { return next++ * 0x9E3779B97F4A7C15ull; });
        fill(records);
        SqliteStore(file.toStdString()).putAll(records.allFields(), records.allSamples());
        open();
    }
    void open()
    {
        window.reset();
        Services services{RegionalSettings::german(), &reporter, &dialog, [] { return CivilDate{2026, 8, 28}; }, {}};
        services.fieldDialogs = &fieldDialogs;
        book = std::make_unique<FieldBook>(
            file.toStdString(), [] { return std::uint64_t{5}; }, openSqliteStore);
        window = std::make_unique<FieldsWindow>(*book, services, [](const std::string&) {});
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the fields' window did not become active");
    }
    QString text(const char* name) const { return window->findChild<QLabel*>(name)->text(); }
    QString method() const { return text("FL_Verfahren"); }
    void click(const char* name) const { QTest::mouseClick(button(window.get(), name), Qt::LeftButton); }
    // The file picked in the dialog, written here first.
    void loadWeather(const QString& name, const std::string& bytes)
    {
        const QString path = data.filePath(name);
        writeFile(path, QByteArray::fromStdString(bytes));
        fieldDialogs.weather = path;
        click("FL_Wetter");
    }
    std::vector<std::string> stored() const { return SqliteStore(file.toStdString()).loadWeather(); }
};

QDialog* planDialog(QWidget* window)
{
    auto* dialog = window->findChild<QDialog*>("F_Ernteplan");
    if (dialog && !QTest::qWaitForWindowExposed(dialog))
        qWarning("the plan was not shown");
    return dialog;
}

// Clicks a control where it is on the screen and types into it.
void typeInto(QLineEdit* box, const QString& text)
{
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// The text of the PDF's pages, each only as far as it lies on its A4 page
// (595 x 842 points), not past its edge; the pages end in form feeds.
QString pdfText(const QByteArray& pdf)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("plan.pdf");
    writeFile(path, pdf);
    QProcess read;
    read.start(QStandardPaths::findExecutable("pdftotext"),
               {"-layout", "-x", "0", "-y", "0", "-W", "595", "-H", "842", path, "-"});
    if (!read.waitForFinished(30000))
        return {};
    return QString::fromUtf8(read.readAllStandardOutput());
}

QStringList columnOf(QTableWidget* table, int c)
{
    QStringList texts;
    for (int r = 0; r < table->rowCount(); ++r)
        texts << (table->item(r, c) ? table->item(r, c)->text() : QString());
    return texts;
}

}  // namespace

class FieldsWeatherTest : public QObject {
    Q_OBJECT

private slots:
    void theWeatherChangesTheMethodAndIsKept()
    {
        WeatherFixture w(threeFields);
        chooseRow(tree(w.window.get(), "FL_Felder"), "Nordschlag");
        QCOMPARE(w.method(), QStringLiteral("Verfahren: Gerade durch die Proben"));
        QVERIFY(w.text("FL_Vorhersage").startsWith("Erntevorhersage: "));
        QVERIFY(w.window->findChild<QLabel*>("FL_Vorhersagehinweise")->isHidden());

        w.loadWeather("produkt_klima_tag_01766.zip", dwdZip());
        QCOMPARE(w.reporter.messages, QStringList());
        QVERIFY2(w.text("FL_Hinweis").startsWith("Wetterdaten der DWD-Station "), qPrintable(w.text("FL_Hinweis")));
        QVERIFY2(w.text("FL_Hinweis").contains("1766"), qPrintable(w.text("FL_Hinweis")));
        const QString method = w.method();
        QVERIFY2(method.startsWith("Verfahren: Temperatursumme, Ausgleichsgerade der Proben – DWD-Station "),
                 qPrintable(method));
        QVERIFY2(method.contains("1766"), qPrintable(method));
        const QString notes = w.text("FL_Vorhersagehinweise");
        QVERIFY2(notes.contains("Erntefenster 32–35 % TM: "), qPrintable(notes));
        QVERIFY2(notes.contains("Wetterdaten: Deutscher Wetterdienst (DWD), Lizenz CC BY 4.0"), qPrintable(notes));
        QCOMPARE(w.stored().size(), std::size_t{1});

        // Closed and opened anew over the file: the same method, the same forecast.
        const QString forecast = w.text("FL_Vorhersage");
        w.open();
        chooseRow(tree(w.window.get(), "FL_Felder"), "Nordschlag");
        QCOMPARE(w.method(), method);
        QCOMPARE(w.text("FL_Vorhersage"), forecast);
        QCOMPARE(w.reporter.messages, QStringList());

        // The weather travels in the archive: imported over an empty file,
        // it gives the same method, and is kept there.
        w.dialog.answer = w.data.filePath("saison.json");
        w.click("FL_ArchivExport");
        QCOMPARE(w.reporter.messages, QStringList());
        WeatherFixture other([](Records&) {});
        other.fieldDialogs.archive = *w.dialog.answer;
        other.click("FL_ArchivImport");
        QCOMPARE(other.reporter.messages, QStringList());
        chooseRow(tree(other.window.get(), "FL_Felder"), "Nordschlag");
        QCOMPARE(other.method(), method);
        QCOMPARE(other.stored(), w.stored());
    }

    // DWD's daily text picked as it is, unzipped by the user: read the same,
    // and one past the reader's bound refused by the reader, not read whole.
    void aPlainDailyTextLoadsAsTheZipDoes()
    {
        WeatherFixture w(threeFields);
        chooseRow(tree(w.window.get(), "FL_Felder"), "Nordschlag");
        std::string large = dwdDays({2026, 8, 1}, {2026, 8, 2});
        large.resize((std::size_t{64} << 20) + 100, ' ');
        w.loadWeather("gross.txt", large);
        QCOMPARE(w.reporter.messages.size(), 1);
        QVERIFY2(w.reporter.messages.constFirst().startsWith("„gross.txt“ wird nicht geladen"),
                 qPrintable(w.reporter.messages.constFirst()));
        QVERIFY(w.stored().empty());
        w.reporter.messages.clear();
        w.loadWeather("tageswerte.txt", dwdDays({2025, 4, 1}, {2026, 8, 31}));
        QCOMPARE(w.reporter.messages, QStringList());
        QVERIFY2(w.method().startsWith("Verfahren: Temperatursumme, Ausgleichsgerade der Proben – DWD-Station "),
                 qPrintable(w.method()));
        QCOMPARE(w.stored().size(), std::size_t{1});
    }

    // A weather record the program cannot have written is named in the
    // notice when the window opens, and stays in the file as it is, beside
    // what is loaded later.
    void anUnreadableWeatherRecordIsNamedAndKept()
    {
        WeatherFixture w(threeFields);
        SqliteStore(w.file.toStdString()).putAll({}, {}, {{"beobachtet-5", "{\"art\": \"beobachtet\"}"}});
        w.open();
        const QString notice = w.text("FL_Hinweis");
        QVERIFY2(notice.contains("sind nicht lesbar und bleiben unverändert gespeichert"), qPrintable(notice));
        chooseRow(tree(w.window.get(), "FL_Felder"), "Nordschlag");
        QCOMPARE(w.method(), QStringLiteral("Verfahren: Gerade durch die Proben"));
        w.loadWeather("produkt_klima_tag_01766.zip", dwdZip());
        QCOMPARE(w.reporter.messages, QStringList());
        const std::vector<std::string> stored = w.stored();
        QCOMPARE(stored.size(), std::size_t{2});
        QCOMPARE(stored.front(), std::string("{\"art\": \"beobachtet\"}"));
    }

    void whatIsNoWeatherIsRefusedAndNothingKept()
    {
        const auto tooMany = [](const char* name) {
            return "„" + QString::fromUtf8(name) +
                   "“ wird nicht entpackt: Sie enthält mehr als 256 Dateien; so ist keine ZIP-Datei des DWD aufgebaut.";
        };
        const std::string good = dwdZip();
        std::string truncated = good.substr(0, good.size() / 2);
        // A byte in the middle of the deflated product file.
        std::string flipped = good;
        flipped[flipped.size() / 3] = static_cast<char>(flipped[flipped.size() / 3] ^ 0x55);
        std::vector<ZipEntry> many;
        for (int i = 0; i < 257; ++i)
            many.push_back({"produkt_klima_tag_" + std::to_string(i) + ".txt", "x"});
        // Past the bound while inflating, though it declares 100 bytes.
        const std::string large(std::size_t{65} << 20, ' ');
        const std::string lying =
            withDeclaredSize(zipOf({{"produkt_klima_tag_x.txt", large}}), "produkt_klima_tag_x.txt", 100);
        const std::string encrypted = zipOf({{"produkt_klima_tag_x.txt", dwdDays({2026, 8, 1}, {2026, 8, 3}), true}});
        QVERIFY(!lying.empty());
        const struct {
            const char* name;
            std::string bytes;
            QString message;
        } cases[] = {
            {"kaputt.zip", truncated,
             "„kaputt.zip“ lässt sich nicht entpacken: Die ZIP-Datei ist beschädigt oder keine ZIP-Datei."},
            {"gekippt.zip", flipped,
             "„gekippt.zip“ lässt sich nicht entpacken: Die ZIP-Datei ist beschädigt oder keine ZIP-Datei."},
            {"notiz.txt", "Liebe Nachbarn, bitte die Hecke schneiden.\n",
             "„notiz.txt“ enthält keine Wetterdaten des DWD: weder Tageswerte (produkt_klima_tag_….txt) noch eine "
             "MOSMIX-Vorhersage (KML)."},
            {"fotos.zip", zipOf({{"bild.txt", "kein Wetter"}}),
             "„fotos.zip“ enthält keine Wetterdaten des DWD: weder Tageswerte (produkt_klima_tag_….txt) noch eine "
             "MOSMIX-Vorhersage (KML)."},
            {"viele.zip", zipOf(many),
             "„viele.zip“ wird nicht entpackt: Sie enthält mehr als 256 Dateien; so ist keine ZIP-Datei des DWD "
             "aufgebaut."},
            {"gross.zip", lying,
             "„gross.zip“ wird nicht entpackt: Entpackt wäre eine Datei größer als 64 MiB oder alle zusammen größer "
             "als 128 MiB."},
            {"geheim.zip", encrypted, "„geheim.zip“ wird nicht entpackt: Sie ist mit einem Kennwort verschlüsselt."},
            // What the end records claim refuses before the central
            // directory is read: libzip would read all it claims first.
            {"anspruch.zip", withClaimedEntries(good, 300, 0, false), tooMany("anspruch.zip")},
            {"zip64.zip", withClaimedEntries(good, 1'300'000, 0, true), tooMany("zip64.zip")},
            {"verzeichnis.zip", withClaimedEntries(good, 2, 60'000'000, false), tooMany("verzeichnis.zip")},
            {"verzeichnis64.zip", withClaimedEntries(good, 2, std::uint64_t{1} << 40, true),
             tooMany("verzeichnis64.zip")},
            // A claim hidden in the comment, behind the true end record.
            {"kommentar.zip", withComment(good, withClaimedEntries(good, 1'300'000, 0, true).substr(good.size() - 22)),
             tooMany("kommentar.zip")},
        };
        WeatherFixture w(threeFields);
        chooseRow(tree(w.window.get(), "FL_Felder"), "Nordschlag");
        for (const auto& c : cases) {
            if (c.bytes.empty()) {
                qWarning("%s: this libzip cannot write it", c.name);
                continue;
            }
            w.reporter.messages.clear();
            w.loadWeather(QString::fromUtf8(c.name), c.bytes);
            QCOMPARE(w.reporter.messages, QStringList{c.message});
            QVERIFY(w.stored().empty());
            QCOMPARE(w.method(), QStringLiteral("Verfahren: Gerade durch die Proben"));
            QVERIFY(w.window->findChild<QLabel*>("FL_Hinweis")->isHidden());
        }
        // Cancelled, the dialog loads nothing and says nothing.
        w.reporter.messages.clear();
        w.fieldDialogs.weather.reset();
        w.click("FL_Wetter");
        QCOMPARE(w.reporter.messages, QStringList());
        QVERIFY(w.stored().empty());
    }

    // libzip writes zip64's end records only past 65,535 entries; such an
    // end that claims the true count still loads.
    void aZip64EndOfTheTrueCountLoads()
    {
        WeatherFixture w(threeFields);
        chooseRow(tree(w.window.get(), "FL_Felder"), "Nordschlag");
        w.loadWeather("produkt_klima_tag_01766.zip", withClaimedEntries(dwdZip(), 2, 0, true));
        QCOMPARE(w.reporter.messages, QStringList());
        QCOMPARE(w.stored().size(), std::size_t{1});
    }

    // A file that cannot be read is said to be so, by its name, not to be
    // without DWD's weather; a FIFO without a writer holds nothing up.
    void aFileThatCannotBeReadIsNamed()
    {
        WeatherFixture w(threeFields);
        chooseRow(tree(w.window.get(), "FL_Felder"), "Nordschlag");
        const QString fifo = w.data.filePath("rohr.zip");
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QVERIFY(QDir(w.data.path()).mkdir("ordner.zip"));
        const struct {
            QString path;
            QString message;
        } cases[] = {
            {w.data.filePath("fehlt.zip"), "Die Datei „fehlt.zip“ kann nicht gelesen werden."},
            {fifo, "„rohr.zip“ ist keine gewöhnliche Datei (etwa eine Pipe oder ein Gerät) und wird nicht gelesen."},
            {w.data.filePath("ordner.zip"), "„ordner.zip“ ist ein Ordner, keine Datei mit Wetterdaten."},
        };
        for (const auto& c : cases) {
            w.reporter.messages.clear();
            w.fieldDialogs.weather = c.path;
            w.click("FL_Wetter");
            QCOMPARE(w.reporter.messages, QStringList{c.message});
            QVERIFY(w.stored().empty());
            QCOMPARE(w.method(), QStringLiteral("Verfahren: Gerade durch die Proben"));
        }
    }

    void thePlanIsRefusedPlannedAnewAndSaved()
    {
        WeatherFixture w(threeFields);
        w.click("FL_Ernteplan");
        QDialog* plan = planDialog(w.window.get());
        QVERIFY(plan);
        auto* fields = plan->findChild<QListWidget*>("EP_Felder");
        auto* days = plan->findChild<QTableWidget*>("EP_Tage");
        auto* chopped = plan->findChild<QTableWidget*>("EP_Felderplan");
        auto* capacity = plan->findChild<QLineEdit*>("EP_Leistung");
        auto* refusal = plan->findChild<QLabel*>("EP_Fehler");
        QCOMPARE(fields->count(), 3);
        for (int i = 0; i < fields->count(); ++i)
            QCOMPARE(fields->item(i)->checkState(), Qt::Checked);
        QCOMPARE(QApplication::focusWidget(), capacity);
        QStringList planned = columnOf(chopped, 0);
        planned.sort();
        QCOMPARE(planned, (QStringList{"Auenwiese", "Nordschlag", "Südhang"}));
        const QString capacityLine = plan->findChild<QLabel*>("EP_Haecksler")->text();
        QVERIFY2(capacityLine.contains("10"), qPrintable(capacityLine));
        const QStringList dayTable = columnOf(days, 0);
        // The keyboard goes through it in the order of the eye, and back to the box.
        QStringList visited;
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, (QStringList{"EP_Planen", "EP_Felder", "EP_Tage", "EP_Felderplan", "EP_CSV", "EP_PDF",
                                       "EP_Schliessen", "EP_Leistung"}));

        // Refused beside the box, which keeps the focus; no plan is shown
        // nor saved until one is planned again.
        auto* csv = plan->findChild<QPushButton*>("EP_CSV");
        auto* pdf = plan->findChild<QPushButton*>("EP_PDF");
        const auto noPlan = [&] {
            QVERIFY(refusal->isVisible());
            QCOMPARE(days->rowCount(), 0);
            QCOMPARE(chopped->rowCount(), 0);
            QCOMPARE(plan->findChild<QLabel*>("EP_Haecksler")->text(), QString());
            QCOMPARE(plan->findChild<QLabel*>("EP_Zusammenfassung")->text(), QString());
            QVERIFY(!csv->isEnabled());
            QVERIFY(!pdf->isEnabled());
        };
        typeInto(capacity, "0");
        const auto refused = chopperCapacity("0", RegionalSettings::german());
        QVERIFY(std::holds_alternative<std::string>(refused));
        QCOMPARE(refusal->text(), QString::fromStdString(std::get<std::string>(refused)));
        QCOMPARE(capacity->accessibleDescription(), refusal->text());
        QCOMPARE(QApplication::focusWidget(), capacity);
        noPlan();
        QVERIFY(plan->isVisible());  // Enter planned, it closed nothing
        // A tick while refused leaves the focus in the list, and still no plan.
        const QRect second = fields->visualItemRect(fields->item(1));
        QTest::mouseClick(fields->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
        QCOMPARE(QApplication::focusWidget(), fields);
        for (const Qt::CheckState state : {Qt::Unchecked, Qt::Checked}) {
            QTest::keyClick(fields, Qt::Key_Space);
            QCOMPARE(fields->item(1)->checkState(), state);
            QCOMPARE(QApplication::focusWidget(), fields);
            noPlan();
        }
        // "Planen" refused again takes the focus to the box.
        QTest::mouseClick(plan->findChild<QPushButton*>("EP_Planen"), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), capacity);
        noPlan();

        typeInto(capacity, "2,5");
        QVERIFY(refusal->isHidden());
        const QString slower = plan->findChild<QLabel*>("EP_Haecksler")->text();
        QVERIFY2(slower.contains("2,5"), qPrintable(slower));
        QVERIFY(columnOf(days, 0).size() > dayTable.size());  // 12,5 ha at 2,5 ha a day

        // A field left out: the tables plan the other two.
        const QRect row = fields->visualItemRect(fields->item(0));
        QTest::mouseClick(fields->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        const QString leftOut = fields->item(0)->text();
        QTest::keyClick(fields, Qt::Key_Space);
        QCOMPARE(fields->item(0)->checkState(), Qt::Unchecked);
        QCOMPARE(chopped->rowCount(), 2);
        QVERIFY(!columnOf(chopped, 0).contains(leftOut));

        const auto* shown = qobject_cast<HarvestPlanDialog*>(plan);
        QVERIFY(shown);
        w.dialog.answer = w.data.filePath("plan.csv");
        QTest::mouseClick(plan->findChild<QPushButton*>("EP_CSV"), Qt::LeftButton);
        QCOMPARE(w.dialog.suggestions.constLast(), QStringLiteral("Ernteplan.csv"));
        QCOMPARE(w.reporter.messages, QStringList());
        QCOMPARE(readFile(*w.dialog.answer), QByteArray::fromStdString(planCsv(shown->shown())));

        w.dialog.answer = w.data.filePath("plan.pdf");
        QTest::mouseClick(plan->findChild<QPushButton*>("EP_PDF"), Qt::LeftButton);
        QCOMPARE(w.reporter.messages, QStringList());
        QVERIFY(readFile(*w.dialog.answer).startsWith("%PDF-"));
        QVERIFY(plan->isVisible());
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        if (!pdftotext.isEmpty()) {
            QProcess read;
            read.start(pdftotext, {"-layout", *w.dialog.answer, "-"});
            QVERIFY(read.waitForFinished(30000));
            const QString text = QString::fromUtf8(read.readAllStandardOutput());
            QVERIFY2(text.contains("Ernteplan"), qPrintable(text));
            QVERIFY2(text.contains(columnOf(chopped, 0).constFirst()), qPrintable(text));
            QVERIFY2(text.contains(slower), qPrintable(text));
            QVERIFY2(text.count(QLatin1Char('\f')) <= 1, "more than one page");
        }

        // Escape closes it, and the fields' window is in front again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!w.window->findChild<QDialog*>("F_Ernteplan"));
        QVERIFY(w.window->isVisible());
    }

    // Sixty fields and their sixty days go on to further pages, each table's
    // head again at a page's top; the last field, the summary and the
    // licence of the weather's source are all there, within the pages.
    void sixtyFieldsGoOnToFurtherPages()
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        std::vector<PlanCandidate> fields;
        const std::int64_t first = daysFromCivil({2026, 9, 1});
        for (int i = 1; i <= 60; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Schlag %02d am langen Graben", i);
            fields.push_back({.name = name,
                              .area = 8.0 + i % 3,
                              .targetDay = first + i,
                              .upperDay = first + i + 9,
                              .yield = 450.0 + i,
                              .weather = true});
        }
        const PlanView view = planView(fields, "10", RegionalSettings::german());
        QVERIFY(!view.refusal);
        QVERIFY(view.days.size() >= 60);
        const QString text = pdfText(harvestPlanPdf(view));
        const int pages = static_cast<int>(text.count(QLatin1Char('\f')));
        QVERIFY2(pages >= 2, qPrintable(text));
        for (const PlanCandidate& f : fields)
            QVERIFY2(text.contains(QString::fromStdString(f.name)), f.name.c_str());
        for (const PlanDayRow& d : view.days)
            QVERIFY2(text.contains(QString::fromStdString(d.day)), d.day.c_str());
        QVERIFY2(text.simplified().contains(QString::fromStdString(view.summary).simplified()), qPrintable(text));
        for (const std::string& line : view.legend)
            QVERIFY2(text.simplified().contains(QString::fromStdString(line).simplified()), line.c_str());
        QVERIFY2(text.contains("Deutscher Wetterdienst"), qPrintable(text));
        // Every page but the last begins with the head of the table it goes on with.
        const QStringList each = text.split(QLatin1Char('\f'));
        for (int p = 1; p < pages; ++p)
            QVERIFY2(each[p].contains("t Frischmasse"), qPrintable(each[p]));
    }

    // A day's fields wrap within their cell, never cut short: the
    // contractor's copy names every field of a day, in the day table as in
    // the field table.
    void aDaysFieldsAreAllNamed()
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        std::vector<PlanCandidate> fields;
        const std::int64_t first = daysFromCivil({2026, 9, 1});
        for (int i = 1; i <= 14; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Langenfelder_Graben_%02d", i);
            fields.push_back({.name = name, .area = 3.0, .targetDay = first, .upperDay = first + 9, .yield = 450.0});
        }
        const PlanView view = planView(fields, "50", RegionalSettings::german());
        QVERIFY(!view.refusal);
        const QString text = pdfText(harvestPlanPdf(view));
        QCOMPARE(text.count(QLatin1Char('\f')), 1);
        for (const PlanCandidate& f : fields)
            QVERIFY2(text.count(QString::fromStdString(f.name)) == 2, qPrintable(text));
    }

    // Thirty fields and their sixty days on one page, every one there.
    void thirtyFieldsFitTheOnePage()
    {
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        std::vector<PlanCandidate> fields;
        const std::int64_t first = daysFromCivil({2026, 9, 1});
        for (int i = 1; i <= 30; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Schlag %02d am langen Graben", i);
            fields.push_back({.name = name,
                              .area = 4.5 + i % 4,
                              .targetDay = first + 2 * i,
                              .upperDay = first + 2 * i + 9,
                              .yield = 450.0 + i});
        }
        // A field a day with a day's pause between: sixty days' rows.
        const PlanView view = planView(fields, "10", RegionalSettings::german());
        QVERIFY(!view.refusal);
        QVERIFY(view.days.size() >= 55);
        QTemporaryDir folder;
        const QString path = folder.filePath("plan.pdf");
        writeFile(path, harvestPlanPdf(view));
        QProcess read;
        // Only what lies on the A4 page (595 x 842 points), not past its edge.
        read.start(pdftotext, {"-layout", "-x", "0", "-y", "0", "-W", "595", "-H", "842", path, "-"});
        QVERIFY(read.waitForFinished(30000));
        const QString text = QString::fromUtf8(read.readAllStandardOutput());
        QCOMPARE(text.count(QLatin1Char('\f')), 1);
        for (const PlanCandidate& f : fields)
            QVERIFY2(text.contains(QString::fromStdString(f.name)), f.name.c_str());
        QVERIFY2(text.contains(QString::fromStdString(view.days.back().day)), qPrintable(text));
        QVERIFY2(text.simplified().contains(QString::fromStdString(view.summary).simplified()), qPrintable(text));
    }
};

QTEST_MAIN(FieldsWeatherTest)
#include "fields_weather_test.moc"
