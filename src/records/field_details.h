#pragma once

#include "fields/field_texts.h"
#include "records/records.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace talvenor {

// A field's details as the user gives them, and the one place of their
// bounds: the boxes a user types in, Records::updateField, the archive's
// reader and the stores' readers all check against detailRanges().

// The maturity number of a maize variety (its FAO number; for silage maize
// in Germany the S-Zahl): three digits, from FAO 100, the earliest class, to
// the 900s of the latest. Varieties sold in Germany lie between about 150
// and 350, the world's within the classes 100 to 900; every three-digit
// number is taken, so that no variety sold anywhere is refused, and a typing
// slip of a digit too many or too few is.
inline constexpr std::int32_t lowestMaturity = 100;
inline constexpr std::int32_t highestMaturity = 999;
// No field is larger than 100 000 ha (1000 km²).
inline constexpr double largestAreaHectares = 100000;

enum class FieldDetail { Area, Latitude, Longitude, Maturity };

struct DetailRange {
    FieldDetail detail;
    const char* archiveKey;  // the archive's key, which its messages name
    FieldText box;  // the box's label, which the messages of typed values name
    double low, high;
    bool lowIncluded;  // the high end is always included
    bool whole;  // whole numbers only
};
std::span<const DetailRange> detailRanges();
const DetailRange& detailRange(FieldDetail detail);
bool detailAllows(const DetailRange& range, double x);
std::optional<double> detailValue(const Field& field, FieldDetail detail);

// The boxes of a field's details, one for each member of FieldBoxes. A
// refusal of typed details names the one it is about, so that a shell marks
// that box, says why beside it and puts the focus there.
enum class FieldBox { Name, Variety, Maturity, Sown, Area, Latitude, Longitude, Notes };
inline constexpr FieldBox fieldBoxesInOrder[] = {FieldBox::Name,      FieldBox::Variety, FieldBox::Maturity,
                                                 FieldBox::Sown,      FieldBox::Area,    FieldBox::Latitude,
                                                 FieldBox::Longitude, FieldBox::Notes};
// The box's key as the page names it, FieldBoxes' member: "maturity".
std::string_view fieldBoxKey(FieldBox box);

// Typed details refused: the German message, naming the box in words, and
// the box itself.
struct BoxRefusal {
    FieldBox box;
    std::string message;
    bool operator==(const BoxRefusal&) const = default;
};

// The texts of the boxes of a field's details. An empty box is a detail not
// given; the name must be given.
struct FieldBoxes {
    std::string name = {};
    std::string variety = {};
    std::string maturity = {};  // "240"
    std::string sown = {};  // "01.05.2026"
    std::string area = {};  // "12,5"
    std::string latitude = {};  // "52,1234"
    std::string longitude = {};  // "-9,87654"
    std::string notes = {};  // may hold line breaks
    bool operator==(const FieldBoxes&) const = default;
};

// What the boxes show for a stored field: the German forms, a decimal comma
// and the day first, with the fewest digits that read back as the same value.
FieldBoxes fieldBoxes(const Field& field);

// The field the boxes give, `before` with its id and the boxes' values in
// place of its details; or a German message naming the box and what is
// wrong with it. A number box that still shows before's value (fieldBoxes)
// keeps the value exactly, so that changing the name never moves a position
// given with more digits than a box shows; a text box that still shows
// before's text keeps it untrimmed, others are trimmed of spaces, tabs, line
// breaks and no-break spaces. The name's uniqueness is the records' to check.
// The boxes are read in their order: a refusal is about the first box wrong.
//
// Numbers take a decimal comma; latitude and longitude take a decimal point
// too, as maps write them (a point can be no thousands separator there, as
// no position is a thousand degrees), the area does not ("1.200" may mean
// 1200 ha). No thousands separators; at most 15 digits. The date is day,
// month and a four-digit year, "1.5.2026" or "01.05.2026".
std::variant<Field, BoxRefusal> fieldFromBoxes(const FieldBoxes& boxes, const Field& before = {});

// Why a field's details are not ones a user may give, naming the box; none
// where they are sound. The name must be not blank (spaces, tabs, line
// breaks and no-break spaces alone are blank) and free of control
// characters, the variety free of them, the notes too except tabs and line
// breaks; each text well-formed UTF-8 without NUL; the sowing date must
// exist; the numbers must lie in detailRanges(). A text equal to `stored`'s
// (the field as the records hold it) is not checked for blankness or control
// characters: it came through a reader that takes what earlier versions
// wrote, and an edit of another detail must not be refused for it.
std::optional<std::string> fieldDetailsProblem(const Field& field, const Field* stored = nullptr);
// The name's part of it, also for a name given on its own.
std::optional<std::string> typedNameProblem(std::string_view name);

}  // namespace talvenor
