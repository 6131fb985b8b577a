#include "records/archive.h"
#include "records/field_details.h"

#include "numbers/failure.h"
#include "support/detail_edges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <random>

namespace talvenor {
namespace {

RandomWords seeded(std::uint64_t seed)
{
    return [engine = std::mt19937_64(seed)]() mutable { return engine(); };
}

}  // namespace

void PrintTo(const BoxRefusal& r, std::ostream* out)
{
    *out << fieldBoxKey(r.box) << ": " << r.message;
}

void PrintTo(const FieldBoxes& b, std::ostream* out)
{
    *out << "{" << b.name << " | " << b.variety << " | " << b.maturity << " | " << b.sown << " | " << b.area << " | "
         << b.latitude << " | " << b.longitude << " | " << b.notes << "}";
}

namespace {

FieldBoxes named(std::string name)
{
    return {.name = std::move(name)};
}

BoxRefusal refused(FieldBox box, std::string message)
{
    return {box, std::move(message)};
}

std::string shown(const std::variant<Field, BoxRefusal>& got)
{
    const auto* refusal = std::get_if<BoxRefusal>(&got);
    return refusal ? std::string(fieldBoxKey(refusal->box)) + ": " + refusal->message : "taken";
}

// The boxes as a user fills them in, and the field or the message they give.
TEST(FieldBoxes, GiveTheFieldOrNameTheBoxAndWhatIsWrong)
{
    const auto with = [](auto set) {
        FieldBoxes b = named("Nordschlag");
        set(b);
        return b;
    };
    const Field full{.name = "Nordschlag",
                     .variety = "LG 31.207",
                     .sown = CivilDate{2026, 5, 1},
                     .areaHectares = 12.5,
                     .latitude = 52.1234,
                     .longitude = -9.8765,
                     .notes = "Südrand nass\nZeile 2",
                     .maturity = 240};
    const struct {
        const char* what;
        FieldBoxes boxes;
        std::variant<Field, BoxRefusal> expected;
    } cases[] = {
        {"only the name", named("Nordschlag"), Field{.name = "Nordschlag"}},
        {"every box",
         {"Nordschlag", "LG 31.207", "240", "01.05.2026", "12,5", "52,1234", "-9,8765", "Südrand nass\nZeile 2"},
         full},
        {"spaces around",
         {" Nordschlag ", " LG 31.207 ", " 240 ", " 1.5.2026 ", " 12,5 ", "52.1234", "-9.8765",
          "Südrand nass\nZeile 2"},
         full},
        {"blank name", named("  "), refused(FieldBox::Name, "Das Feld braucht einen Namen.")},
        {"name with a tab", named("Nord\tschlag"),
         refused(FieldBox::Name, "Der Name des Felds darf keine Steuerzeichen enthalten.")},
        {"variety with a tab", with([](FieldBoxes& b) { b.variety = "LG\t31"; }),
         refused(FieldBox::Variety, "„Sorte“ darf keine Steuerzeichen enthalten.")},
        {"notes with a bell", with([](FieldBoxes& b) { b.notes = "nass\a"; }),
         refused(FieldBox::Notes,
                 "„Notizen“ darf außer Tabulatoren und Zeilenumbrüchen keine Steuerzeichen enthalten.")},
        {"lowest maturity", with([](FieldBoxes& b) { b.maturity = "100"; }),
         Field{.name = "Nordschlag", .maturity = 100}},
        {"highest maturity", with([](FieldBoxes& b) { b.maturity = "999"; }),
         Field{.name = "Nordschlag", .maturity = 999}},
        {"maturity too low", with([](FieldBoxes& b) { b.maturity = "99"; }),
         refused(FieldBox::Maturity, "„Reifezahl (FAO/S)“ muss eine ganze Zahl von 100 bis 999 sein.")},
        {"maturity too high", with([](FieldBoxes& b) { b.maturity = "2400"; }),
         refused(FieldBox::Maturity, "„Reifezahl (FAO/S)“ muss eine ganze Zahl von 100 bis 999 sein.")},
        {"maturity with a comma", with([](FieldBoxes& b) { b.maturity = "240,5"; }),
         refused(FieldBox::Maturity, "„Reifezahl (FAO/S)“: „240,5“ ist keine ganze Zahl.")},
        {"maturity with its letter", with([](FieldBoxes& b) { b.maturity = "S 240"; }),
         refused(FieldBox::Maturity, "„Reifezahl (FAO/S)“: „S 240“ ist keine ganze Zahl.")},
        {"maturity of many digits", with([](FieldBoxes& b) { b.maturity = "99999999999999999999"; }),
         refused(FieldBox::Maturity, "„Reifezahl (FAO/S)“: „99999999999999999999“ ist keine ganze Zahl.")},
        {"a day that does not exist", with([](FieldBoxes& b) { b.sown = "29.02.2026"; }),
         refused(FieldBox::Sown,
                 "„Aussaat“: „29.02.2026“ ist kein Datum; bitte Tag, Monat und Jahr wie 01.05.2026 eingeben.")},
        {"a leap day", with([](FieldBoxes& b) { b.sown = "29.2.2028"; }),
         Field{.name = "Nordschlag", .sown = CivilDate{2028, 2, 29}}},
        {"an ISO date", with([](FieldBoxes& b) { b.sown = "2026-05-01"; }),
         refused(FieldBox::Sown,
                 "„Aussaat“: „2026-05-01“ ist kein Datum; bitte Tag, Monat und Jahr wie 01.05.2026 eingeben.")},
        {"a two-digit year", with([](FieldBoxes& b) { b.sown = "01.05.26"; }),
         refused(FieldBox::Sown,
                 "„Aussaat“: „01.05.26“ ist kein Datum; bitte Tag, Monat und Jahr wie 01.05.2026 eingeben.")},
        {"an area with a point", with([](FieldBoxes& b) { b.area = "12.5"; }),
         refused(FieldBox::Area,
                 "„Fläche (ha)“: „12.5“ ist keine Zahl; bitte das Komma als Dezimalzeichen schreiben, wie 12,5.")},
        {"an area grouped", with([](FieldBoxes& b) { b.area = "1.200"; }),
         refused(FieldBox::Area,
                 "„Fläche (ha)“: „1.200“ ist keine Zahl; bitte das Komma als Dezimalzeichen schreiben, wie 12,5.")},
        {"no area", with([](FieldBoxes& b) { b.area = "0"; }),
         refused(FieldBox::Area, "„Fläche (ha)“ muss mehr als 0 und höchstens 100000 sein.")},
        {"a negative area", with([](FieldBoxes& b) { b.area = "-3"; }),
         refused(FieldBox::Area, "„Fläche (ha)“ muss mehr als 0 und höchstens 100000 sein.")},
        {"the largest area", with([](FieldBoxes& b) { b.area = "100000"; }),
         Field{.name = "Nordschlag", .areaHectares = 100000}},
        {"an area too large", with([](FieldBoxes& b) { b.area = "100000,01"; }),
         refused(FieldBox::Area, "„Fläche (ha)“ muss mehr als 0 und höchstens 100000 sein.")},
        {"the smallest area shown", with([](FieldBoxes& b) { b.area = "0,001"; }),
         Field{.name = "Nordschlag", .areaHectares = 0.001}},
        {"a latitude past the pole", with([](FieldBoxes& b) { b.latitude = "90,5"; }),
         refused(FieldBox::Latitude, "„Breite (°)“ muss zwischen -90 und 90 liegen.")},
        {"the poles and the date line", with([](FieldBoxes& b) {
             b.latitude = "-90";
             b.longitude = "180";
         }),
         Field{.name = "Nordschlag", .latitude = -90, .longitude = 180}},
        {"a longitude past the date line", with([](FieldBoxes& b) { b.longitude = "-180,0001"; }),
         refused(FieldBox::Longitude, "„Länge (°)“ muss zwischen -180 und 180 liegen.")},
        {"a letter in a number", with([](FieldBoxes& b) { b.latitude = "52,1x"; }),
         refused(FieldBox::Latitude, "„Breite (°)“: „52,1x“ ist keine Zahl.")},
        {"two decimal marks", with([](FieldBoxes& b) { b.latitude = "52,1.2"; }),
         refused(FieldBox::Latitude, "„Breite (°)“: „52,1.2“ ist keine Zahl.")},
        {"a sign alone", with([](FieldBoxes& b) { b.longitude = "-"; }),
         refused(FieldBox::Longitude, "„Länge (°)“: „-“ ist keine Zahl.")},
        {"sixteen digits", with([](FieldBoxes& b) { b.latitude = "52,12345678901234"; }),
         refused(FieldBox::Latitude, "„Breite (°)“: „52,12345678901234“ ist keine Zahl.")},
        {"fifteen digits", with([](FieldBoxes& b) { b.latitude = "52,1234567890123"; }),
         Field{.name = "Nordschlag", .latitude = 52.1234567890123}},
        {"no-break spaces around",
         {"\u00A0Nordschlag\u202F", "LG 31.207\u00A0", "\u00A0240", "", "12,5\u00A0"},
         Field{.name = "Nordschlag", .variety = "LG 31.207", .areaHectares = 12.5, .maturity = 240}},
        {"a narrow no-break space before the number", with([](FieldBoxes& b) { b.longitude = "\u202F-9,8765"; }),
         Field{.name = "Nordschlag", .longitude = -9.8765}},
        {"no-break spaces within", with([](FieldBoxes& b) { b.area = "1\u00A0200"; }),
         refused(FieldBox::Area, "„Fläche (ha)“: „1\u00A0200“ ist keine Zahl.")},
        {"a name of no-break spaces", named("\u00A0\u202F\u00A0"),
         refused(FieldBox::Name, "Das Feld braucht einen Namen.")},
        {"a name that is no UTF-8", named("N\xFF"),
         refused(FieldBox::Name, "Der Name des Felds enthält ungültige Zeichen.")},
        {"a variety that is no UTF-8", with([](FieldBoxes& b) { b.variety = "LG \xC3"; }),
         refused(FieldBox::Variety, "„Sorte“ enthält ungültige Zeichen.")},
        {"notes that are no UTF-8", with([](FieldBoxes& b) { b.notes = "nass\xED\xA0\x80"; }),
         refused(FieldBox::Notes, "„Notizen“ enthält ungültige Zeichen.")},
        // Several boxes wrong: the topmost, whichever check finds it.
        {"the name and the maturity", {" ", "", "2400"}, refused(FieldBox::Name, "Das Feld braucht einen Namen.")},
        {"the maturity, the date and the area",
         {"Nord", "", "2400", "31.02.2026", "abc"},
         refused(FieldBox::Maturity, "„Reifezahl (FAO/S)“ muss eine ganze Zahl von 100 bis 999 sein.")},
        {"the date and the area",
         {"Nord", "", "", "31.02.2026", "0"},
         refused(FieldBox::Sown,
                 "„Aussaat“: „31.02.2026“ ist kein Datum; bitte Tag, Monat und Jahr wie 01.05.2026 eingeben.")},
        {"the longitude and the notes",
         {"Nord", "", "", "", "", "", "181", "nass\a"},
         refused(FieldBox::Longitude, "„Länge (°)“ muss zwischen -180 und 180 liegen.")},
        {"the variety and the latitude",
         {"Nord", "LG\t31", "", "", "", "x"},
         refused(FieldBox::Variety, "„Sorte“ darf keine Steuerzeichen enthalten.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = fieldFromBoxes(c.boxes);
        if (const auto* refusal = std::get_if<BoxRefusal>(&c.expected)) {
            ASSERT_TRUE(std::holds_alternative<BoxRefusal>(got)) << "no refusal";
            EXPECT_EQ(std::get<BoxRefusal>(got), *refusal) << shown(got);
        } else {
            ASSERT_TRUE(std::holds_alternative<Field>(got)) << shown(got);
            EXPECT_EQ(std::get<Field>(got), std::get<Field>(c.expected));
        }
    }
}

// "-0" is zero, not a position west of Greenwich or south of the equator:
// stored as +0, so that the report and the store show no sign.
TEST(FieldBoxes, TakeMinusZeroAsZero)
{
    for (const char* typed : {"-0", "-0,0", "-0,000", "-,0", "-0."}) {
        SCOPED_TRACE(typed);
        const auto got = fieldFromBoxes({.name = "N", .latitude = typed, .longitude = typed});
        ASSERT_TRUE(std::holds_alternative<Field>(got)) << shown(got);
        const Field& f = std::get<Field>(got);
        ASSERT_TRUE(f.latitude && f.longitude);
        EXPECT_FALSE(std::signbit(*f.latitude));
        EXPECT_FALSE(std::signbit(*f.longitude));
        EXPECT_EQ(fieldBoxes(f).latitude, "0");
    }
}

// A text box that still shows the stored text keeps that text to the byte:
// an archive may hold names and varieties with spaces around them, and texts
// of earlier versions with a tab or a C1 control no box lets one type. An
// edit of another box neither changes nor refuses them; a changed box is
// trimmed and checked.
TEST(FieldBoxes, KeepAStoredTextUntilItsBoxIsChanged)
{
    Records records{seeded(9)};
    const std::string spaced = "00000000-0000-4000-8000-000000000001";
    const std::string plain = "00000000-0000-4000-8000-000000000002";
    const Field stored{.id = spaced, .name = "Nord ", .variety = " LG\t31", .notes = "alt\u0085"};
    ASSERT_TRUE(records.insertField(stored));
    ASSERT_TRUE(records.insertField({.id = plain, .name = "Nord"}));

    FieldBoxes boxes = fieldBoxes(stored);
    boxes.area = "3";
    const auto edited = fieldFromBoxes(boxes, stored);
    ASSERT_TRUE(std::holds_alternative<Field>(edited)) << shown(edited);
    Field expected = stored;
    expected.areaHectares = 3;
    EXPECT_EQ(std::get<Field>(edited), expected);
    records.updateField(std::get<Field>(edited));
    EXPECT_EQ(*records.field(spaced), expected);

    const struct {
        const char* what;
        void (*change)(FieldBoxes&);
        std::variant<Field, BoxRefusal> expected;
    } cases[] = {
        {"the name typed anew", [](FieldBoxes& b) { b.name = " Süd "; },
         Field{.id = spaced, .name = "Süd", .variety = " LG\t31", .notes = "alt\u0085"}},
        {"the name made the other's", [](FieldBoxes& b) { b.name = "Nord"; },
         refused(FieldBox::Name, "Ein Feld namens „Nord“ gibt es schon.")},
        {"the variety typed anew", [](FieldBoxes& b) { b.variety = " LG 31 "; },
         Field{.id = spaced, .name = "Nord ", .variety = "LG 31", .notes = "alt\u0085"}},
        {"the variety changed but keeping its tab", [](FieldBoxes& b) { b.variety = " LG\t32"; },
         refused(FieldBox::Variety, "„Sorte“ darf keine Steuerzeichen enthalten.")},
        {"the notes changed but keeping their control", [](FieldBoxes& b) { b.notes = "alt\u0085 und neu"; },
         refused(FieldBox::Notes,
                 "„Notizen“ darf außer Tabulatoren und Zeilenumbrüchen keine Steuerzeichen enthalten.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FieldBoxes changed = fieldBoxes(expected);
        c.change(changed);
        std::variant<Field, BoxRefusal> got = fieldFromBoxes(changed, expected);
        if (const Field* f = std::get_if<Field>(&got)) {
            Records copy = records;
            try {
                copy.updateField(*f);
            } catch (const Failure& failure) {
                // The only check left to the records is the name's.
                got = BoxRefusal{FieldBox::Name, failure.message};
            }
        }
        if (const auto* refusal = std::get_if<BoxRefusal>(&c.expected)) {
            ASSERT_TRUE(std::holds_alternative<BoxRefusal>(got)) << "no refusal";
            EXPECT_EQ(std::get<BoxRefusal>(got), *refusal) << shown(got);
        } else {
            ASSERT_TRUE(std::holds_alternative<Field>(got)) << shown(got);
            Field want = std::get<Field>(c.expected);
            want.areaHectares = 3;
            EXPECT_EQ(std::get<Field>(got), want);
        }
    }
}

// Records takes a new field only with details every later step takes: the
// archive written from it must read back.
TEST(FieldDetails, AddingAFieldChecksItsDetails)
{
    const struct {
        const char* what;
        Field field;
        const char* refusal;  // none where taken
    } cases[] = {
        {"every detail",
         {.name = "Nord", .variety = "LG", .sown = CivilDate{2026, 5, 1}, .areaHectares = 3, .maturity = 240},
         nullptr},
        {"a maturity too high",
         {.name = "Nord", .maturity = 1000},
         "„Reifezahl (FAO/S)“ muss eine ganze Zahl von 100 bis 999 sein."},
        {"a negative area",
         {.name = "Nord", .areaHectares = -5},
         "„Fläche (ha)“ muss mehr als 0 und höchstens 100000 sein."},
        {"an area that is no number",
         {.name = "Nord", .areaHectares = NAN},
         "„Fläche (ha)“ muss mehr als 0 und höchstens 100000 sein."},
        {"a sowing year of five digits",
         {.name = "Nord", .sown = CivilDate{10000, 5, 1}},
         "„Aussaat“ ist kein gültiges Datum."},
        {"a day that does not exist",
         {.name = "Nord", .sown = CivilDate{2026, 2, 30}},
         "„Aussaat“ ist kein gültiges Datum."},
        {"a name that is no UTF-8", {.name = "N\xFF"}, "Der Name des Felds enthält ungültige Zeichen."},
        {"a variety with NUL",
         {.name = "Nord", .variety = std::string("L\0G", 3)},
         "„Sorte“ enthält ungültige Zeichen."},
        {"a name of no-break spaces", {.name = "\u00A0"}, "Das Feld braucht einen Namen."},
        {"a name with a tab", {.name = "No\trd"}, "Der Name des Felds darf keine Steuerzeichen enthalten."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Records records{seeded(4)};
        try {
            const std::string id = records.addField(c.field);
            EXPECT_EQ(c.refusal, nullptr) << "taken";
            Field added = c.field;
            added.id = id;
            const auto read = readArchive(writeArchive(records));
            ASSERT_TRUE(std::holds_alternative<Archive>(read)) << std::get<std::string>(read);
            EXPECT_EQ(std::get<Archive>(read).fields, std::vector<Field>{added});
        } catch (const Failure& f) {
            ASSERT_NE(c.refusal, nullptr) << f.message;
            EXPECT_EQ(f.message, c.refusal);
            EXPECT_EQ(records.fieldCount(), 0u);
        }
    }
}

// A stored field's boxes read back as the same field, and a box not touched
// keeps its value to the last bit, though it shows fewer digits.
TEST(FieldBoxes, ShowAStoredFieldAsItReadsBack)
{
    const Field typed{.id = "kept",
                      .name = "Südhang",
                      .variety = "P 8000",
                      .sown = CivilDate{2026, 4, 28},
                      .areaHectares = 0.1 + 0.2,
                      .latitude = -33.5,
                      .longitude = 151.2093,
                      .notes = "Zeile 1\n\tZeile 2",
                      .maturity = 320};
    const FieldBoxes shown = fieldBoxes(typed);
    EXPECT_EQ(shown, (FieldBoxes{"Südhang", "P 8000", "320", "28.04.2026", "0,30000000000000004", "-33,5", "151,2093",
                                 "Zeile 1\n\tZeile 2"}));
    EXPECT_EQ(std::get<Field>(fieldFromBoxes(shown, typed)), typed);
    EXPECT_EQ(fieldBoxes(Field{.name = "Nord"}), named("Nord"));

    // From another program: more digits than a box takes.
    Field precise = typed;
    precise.latitude = 52.123456789012345678;
    const FieldBoxes boxes = fieldBoxes(precise);
    EXPECT_EQ(boxes.latitude, "52,123456789012344");
    FieldBoxes renamed = boxes;
    renamed.name = "Südhang 2";
    const Field after = std::get<Field>(fieldFromBoxes(renamed, precise));
    EXPECT_EQ(after.latitude, precise.latitude);
    EXPECT_EQ(after.id, "kept");
    EXPECT_EQ(after.name, "Südhang 2");
    // Emptied, a box gives the detail up.
    renamed.latitude.clear();
    EXPECT_EQ(std::get<Field>(fieldFromBoxes(renamed, precise)).latitude, std::nullopt);
}

// Fixed notation with the fewest digits, never an exponent a box cannot take.
TEST(FieldBoxes, ShowNumbersInFullWithTheFewestDigits)
{
    const struct {
        double x;
        std::string shown;
    } cases[] = {
        {100000, "100000"},
        {12.5, "12,5"},
        {0.00001, "0,00001"},
        {1e-7, "0,0000001"},
        {-0.000123, "-0,000123"},
        {-180, "-180"},
        {52.1234, "52,1234"},
        {-0.0, "-0"},
        {1e21, "1000000000000000000000"},
        {123456.789, "123456,789"},
        // Where the JSON writer gives a digit too many.
        {0.960424, "0,960424"},
        {47.7613588, "47,7613588"},
        {-8.2838851, "-8,2838851"},
        {5e-324, "0," + std::string(323, '0') + "5"},
        {1.7976931348623157e308, "17976931348623157" + std::string(292, '0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.substr(0, 40));
        EXPECT_EQ(fieldBoxes(Field{.name = "N", .latitude = c.x}).latitude, c.shown);
    }
}

// Any number a user can type (up to 15 digits, a comma anywhere) shows again
// as typed, without the zeros that carry no digit, and reads back as itself.
TEST(FieldBoxes, ShowWhatWasTypedAsItWasTyped)
{
    std::mt19937_64 engine(20260501);
    const auto below = [&](unsigned n) { return static_cast<unsigned>(engine() % n); };
    for (int i = 0; i < 100000; ++i) {
        const unsigned count = 1 + below(15);
        std::string digits(1, static_cast<char>('1' + below(9)));
        while (digits.size() < count)
            digits += static_cast<char>('0' + below(10));
        const unsigned after = below(16);  // digits after the comma, zeros before the value's too
        std::string typed = after >= count ? "0," + std::string(after - count, '0') + digits
                            : after > 0    ? digits.substr(0, count - after) + "," + digits.substr(count - after)
                                           : digits;
        if (typed.find(',') != std::string::npos) {
            typed.erase(typed.find_last_not_of('0') + 1);
            if (typed.back() == ',')
                typed.pop_back();
        }
        if (below(2))
            typed.insert(0, "-");
        SCOPED_TRACE(typed);
        std::string point = typed;
        std::replace(point.begin(), point.end(), ',', '.');
        const double x = std::strtod(point.c_str(), nullptr);
        ASSERT_EQ(fieldBoxes(Field{.name = "N", .longitude = x}).longitude, typed);
        if (std::fabs(x) <= 180) {
            const auto read = fieldFromBoxes({.name = "N", .longitude = typed});
            ASSERT_TRUE(std::holds_alternative<Field>(read)) << shown(read);
            ASSERT_EQ(std::get<Field>(read).longitude, x);
        }
    }
}

// One range for each detail: what a user may type is what Records, the
// archive and the stores take, at both ends (the store's reader runs over
// the same edges in sqlite_store_test.cpp).
TEST(FieldDetails, TheBoxesAndTheArchiveKeepTheSameRanges)
{
    for (const DetailRange& r : detailRanges()) {
        SCOPED_TRACE(r.archiveKey);
        for (const double x : testing::detailEdges(r)) {
            SCOPED_TRACE(x);
            const auto field =
                testing::withDetail({.id = "00000000-0000-4000-8000-000000000001", .name = "Nord"}, r.detail, x);
            if (!field)
                continue;
            const bool taken = !detailProblem(r.detail, x);
            EXPECT_EQ(taken, !fieldDetailsProblem(*field));
            EXPECT_EQ(taken, !fieldProblem(*field));
            EXPECT_EQ(taken, detailAllows(r, x));
            // Typed into a new field's box as the box would show it; a box
            // takes at most 15 digits.
            const FieldBoxes boxes = fieldBoxes(*field);
            const std::string shown = boxes.area + boxes.latitude + boxes.longitude + boxes.maturity;
            const bool typable =
                std::count_if(shown.begin(), shown.end(), [](char c) { return c >= '0' && c <= '9'; }) -
                    (shown.starts_with("0,") || shown.starts_with("-0,")) <=
                15;
            const auto typed = fieldFromBoxes(boxes);
            EXPECT_EQ(taken && typable, std::holds_alternative<Field>(typed));
            if (taken && typable) {
                EXPECT_EQ(detailValue(std::get<Field>(typed), r.detail), x);
            }
            Records records{seeded(3)};
            Field added = *field;
            EXPECT_EQ(taken, [&] {
                try {
                    records.addField(added);
                    return true;
                } catch (const Failure&) {
                    return false;
                }
            }());
        }
    }
}

TEST(FieldDetails, UpdatingAFieldChecksItsDetailsAndChangesNothingWhenRefused)
{
    Records records{seeded(7)};
    const std::string north = records.addField({.name = "Nordschlag"});
    records.addField({.name = "Südhang"});
    Field changed = *records.field(north);
    changed.variety = "LG 31.207";
    changed.maturity = 240;
    changed.sown = CivilDate{2026, 5, 1};
    records.updateField(changed);
    EXPECT_EQ(*records.field(north), changed);

    const auto refused = [&](Field field) {
        try {
            records.updateField(field);
        } catch (const Failure& f) {
            EXPECT_EQ(*records.field(north), changed);
            return f.message;
        }
        return std::string("taken");
    };
    Field bad = changed;
    bad.maturity = 1000;
    EXPECT_EQ(refused(bad), "„Reifezahl (FAO/S)“ muss eine ganze Zahl von 100 bis 999 sein.");
    bad = changed;
    bad.sown = CivilDate{2026, 2, 30};
    EXPECT_EQ(refused(bad), "„Aussaat“ ist kein gültiges Datum.");
    bad = changed;
    bad.areaHectares = -1;
    EXPECT_EQ(refused(bad), "„Fläche (ha)“ muss mehr als 0 und höchstens 100000 sein.");
    bad = changed;
    bad.name = "Südhang";
    EXPECT_EQ(refused(bad), "Ein Feld namens „Südhang“ gibt es schon.");
    bad = changed;
    bad.name = " ";
    EXPECT_EQ(refused(bad), "Das Feld braucht einen Namen.");
    bad = changed;
    bad.id = "00000000-0000-4000-8000-000000000009";
    EXPECT_EQ(refused(bad), "Das Feld gibt es nicht.");
}

}  // namespace
}  // namespace talvenor
