#include "records/archive.h"
#include "records/field_details.h"

#include "numbers/failure.h"

#include <gtest/gtest.h>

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
        std::variant<Field, std::string> expected;
    } cases[] = {
        {"only the name", named("Nordschlag"), Field{.name = "Nordschlag"}},
        {"every box",
         {"Nordschlag", "LG 31.207", "240", "01.05.2026", "12,5", "52,1234", "-9,8765", "Südrand nass\nZeile 2"},
         full},
        {"spaces around",
         {" Nordschlag ", " LG 31.207 ", " 240 ", " 1.5.2026 ", " 12,5 ", "52.1234", "-9.8765",
          "Südrand nass\nZeile 2"},
         full},
        {"blank name", named("  "), "Das Feld braucht einen Namen."},
        {"name with a tab", named("Nord\tschlag"), "Der Name des Felds darf keine Steuerzeichen enthalten."},
        {"variety with a tab", with([](FieldBoxes& b) { b.variety = "LG\t31"; }),
         "„Sorte“ darf keine Steuerzeichen enthalten."},
        {"notes with a bell", with([](FieldBoxes& b) { b.notes = "nass\a"; }),
         "„Notizen“ darf außer Tabulatoren und Zeilenumbrüchen keine Steuerzeichen enthalten."},
        {"lowest maturity", with([](FieldBoxes& b) { b.maturity = "100"; }),
         Field{.name = "Nordschlag", .maturity = 100}},
        {"highest maturity", with([](FieldBoxes& b) { b.maturity = "999"; }),
         Field{.name = "Nordschlag", .maturity = 999}},
        {"maturity too low", with([](FieldBoxes& b) { b.maturity = "99"; }),
         "„Reifezahl (FAO/S)“ muss eine ganze Zahl von 100 bis 999 sein."},
        {"maturity too high", with([](FieldBoxes& b) { b.maturity = "2400"; }),
         "„Reifezahl (FAO/S)“ muss eine ganze Zahl von 100 bis 999 sein."},
        {"maturity with a comma", with([](FieldBoxes& b) { b.maturity = "240,5"; }),
         "„Reifezahl (FAO/S)“: „240,5“ ist keine ganze Zahl."},
        {"maturity with its letter", with([](FieldBoxes& b) { b.maturity = "S 240"; }),
         "„Reifezahl (FAO/S)“: „S 240“ ist keine ganze Zahl."},
        {"maturity of many digits", with([](FieldBoxes& b) { b.maturity = "99999999999999999999"; }),
         "„Reifezahl (FAO/S)“: „99999999999999999999“ ist keine ganze Zahl."},
        {"a day that does not exist", with([](FieldBoxes& b) { b.sown = "29.02.2026"; }),
         "„Aussaat“: „29.02.2026“ ist kein Datum; bitte Tag, Monat und Jahr wie 01.05.2026 eingeben."},
        {"a leap day", with([](FieldBoxes& b) { b.sown = "29.2.2028"; }),
         Field{.name = "Nordschlag", .sown = CivilDate{2028, 2, 29}}},
        {"an ISO date", with([](FieldBoxes& b) { b.sown = "2026-05-01"; }),
         "„Aussaat“: „2026-05-01“ ist kein Datum; bitte Tag, Monat und Jahr wie 01.05.2026 eingeben."},
        {"a two-digit year", with([](FieldBoxes& b) { b.sown = "01.05.26"; }),
         "„Aussaat“: „01.05.26“ ist kein Datum; bitte Tag, Monat und Jahr wie 01.05.2026 eingeben."},
        {"an area with a point", with([](FieldBoxes& b) { b.area = "12.5"; }),
         "„Fläche (ha)“: „12.5“ ist keine Zahl; bitte das Komma als Dezimalzeichen schreiben, wie 12,5."},
        {"an area grouped", with([](FieldBoxes& b) { b.area = "1.200"; }),
         "„Fläche (ha)“: „1.200“ ist keine Zahl; bitte das Komma als Dezimalzeichen schreiben, wie 12,5."},
        {"no area", with([](FieldBoxes& b) { b.area = "0"; }),
         "„Fläche (ha)“ muss mehr als 0 und höchstens 100000 sein."},
        {"a negative area", with([](FieldBoxes& b) { b.area = "-3"; }),
         "„Fläche (ha)“ muss mehr als 0 und höchstens 100000 sein."},
        {"the largest area", with([](FieldBoxes& b) { b.area = "100000"; }),
         Field{.name = "Nordschlag", .areaHectares = 100000}},
        {"an area too large", with([](FieldBoxes& b) { b.area = "100000,01"; }),
         "„Fläche (ha)“ muss mehr als 0 und höchstens 100000 sein."},
        {"the smallest area shown", with([](FieldBoxes& b) { b.area = "0,001"; }),
         Field{.name = "Nordschlag", .areaHectares = 0.001}},
        {"a latitude past the pole", with([](FieldBoxes& b) { b.latitude = "90,5"; }),
         "„Breite (°)“ muss zwischen -90 und 90 liegen."},
        {"the poles and the date line", with([](FieldBoxes& b) {
             b.latitude = "-90";
             b.longitude = "180";
         }),
         Field{.name = "Nordschlag", .latitude = -90, .longitude = 180}},
        {"a longitude past the date line", with([](FieldBoxes& b) { b.longitude = "-180,0001"; }),
         "„Länge (°)“ muss zwischen -180 und 180 liegen."},
        {"a letter in a number", with([](FieldBoxes& b) { b.latitude = "52,1x"; }),
         "„Breite (°)“: „52,1x“ ist keine Zahl."},
        {"two decimal marks", with([](FieldBoxes& b) { b.latitude = "52,1.2"; }),
         "„Breite (°)“: „52,1.2“ ist keine Zahl."},
        {"a sign alone", with([](FieldBoxes& b) { b.longitude = "-"; }), "„Länge (°)“: „-“ ist keine Zahl."},
        {"sixteen digits", with([](FieldBoxes& b) { b.latitude = "52,12345678901234"; }),
         "„Breite (°)“: „52,12345678901234“ ist keine Zahl."},
        {"fifteen digits", with([](FieldBoxes& b) { b.latitude = "52,1234567890123"; }),
         Field{.name = "Nordschlag", .latitude = 52.1234567890123}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = fieldFromBoxes(c.boxes);
        if (const auto* message = std::get_if<std::string>(&c.expected)) {
            ASSERT_TRUE(std::holds_alternative<std::string>(got)) << "no refusal";
            EXPECT_EQ(std::get<std::string>(got), *message);
        } else {
            ASSERT_TRUE(std::holds_alternative<Field>(got)) << std::get<std::string>(got);
            EXPECT_EQ(std::get<Field>(got), std::get<Field>(c.expected));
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
        const char* shown;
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(fieldBoxes(Field{.name = "N", .latitude = c.x}).latitude, c.shown);
    }
}

// One range for each detail: what a user may type is what the archive and
// the stores take, at both ends.
TEST(FieldDetails, TheBoxesAndTheArchiveKeepTheSameRanges)
{
    for (const DetailRange& r : detailRanges()) {
        SCOPED_TRACE(r.archiveKey);
        const double values[] = {r.low,
                                 r.high,
                                 std::nextafter(r.low, -1e9),
                                 std::nextafter(r.high, 1e9),
                                 r.whole ? r.low + 0.5 : std::nextafter(r.low, 1e9),
                                 NAN,
                                 INFINITY};
        for (const double x : values) {
            Field field{.id = "00000000-0000-4000-8000-000000000001", .name = "Nord"};
            switch (r.detail) {
            case FieldDetail::Area:
                field.areaHectares = x;
                break;
            case FieldDetail::Latitude:
                field.latitude = x;
                break;
            case FieldDetail::Longitude:
                field.longitude = x;
                break;
            case FieldDetail::Maturity:
                // A whole number only: the readers refuse others before.
                if (!(x == std::floor(x) && std::fabs(x) < 1e9))
                    continue;
                field.maturity = static_cast<std::int32_t>(x);
                break;
            }
            const bool taken = !detailProblem(r.detail, x);
            EXPECT_EQ(taken, !fieldDetailsProblem(field)) << x;
            EXPECT_EQ(taken, !fieldProblem(field)) << x;
            EXPECT_EQ(taken, detailAllows(r, x)) << x;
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
