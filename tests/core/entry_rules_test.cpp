#include "entry/entry_rules.h"

#include <gtest/gtest.h>

namespace talvenor {
namespace {

struct RuleCase {
    const char* edited;
    const char* integer;
    const char* decimal;
};

// The text right after an edit and what each rule leaves in the field.
const RuleCase ruleCases[] = {
    {"", "0", "0"},
    {"05", "5", "05"},
    {"007", "7", "007"},
    {"00", "0", "00"},
    {"1a2", "12", "12"},
    {"1,2,3", "123", "1,23"},
    {"0,75", "75", "0,75"},
    {"0.75", "75", "0,75"},  // a phone's keypad offers only '.'
    {"0,7.5", "75", "0,75"},  // a point after the comma goes like a second comma
    {".", "0", "0,"},
    {".75", "75", "0,75"},
    {"1.2.3", "123", "1,23"},
    {"12.", "12", "12,"},
    {",.5", "5", ",5"},
    {"-5", "5", "5"},
    {" 12 ", "12", "12"},
    {",", "0", ","},
    {"12,3,45", "12345", "12,345"},
    {"07", "7", "07"},  // typing 7 after the "0" of a cleared field
    {"\xC3\xA4"
     "5\xE2\x82\xAC",
     "5", "5"},  // "ä5€": every byte of a non-ASCII character goes
    {"0,,7", "7", "0,7"},
};

class EntryRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(EntryRules, CleanTheEditedText)
{
    const RuleCase& c = GetParam();
    EXPECT_EQ(integerEntryRule(c.edited), c.integer);
    EXPECT_EQ(decimalEntryRule(c.edited), c.decimal);
}

TEST_P(EntryRules, FindNothingToDoOnTheirOwnResult)
{
    const RuleCase& c = GetParam();
    EXPECT_EQ(integerEntryRule(c.integer), c.integer);
    EXPECT_EQ(decimalEntryRule(c.decimal), c.decimal);
}

INSTANTIATE_TEST_SUITE_P(Table, EntryRules, ::testing::ValuesIn(ruleCases));

// The caret after a keystroke: after the characters before it that stayed.
TEST(EntryRules, CarryTheCaretThroughTheClean)
{
    struct Case {
        const char* edited;
        std::size_t caret;  // bytes before it
        CleanEntry integer;
        CleanEntry decimal;
    };
    const Case cases[] = {
        {"07", 2, {"7", 1}, {"07", 2}},
        {"6520", 2, {"6520", 2}, {"6520", 2}},
        {"1a2", 2, {"12", 1}, {"12", 1}},
        {"012", 1, {"12", 0}, {"012", 1}},  // a zero typed before the digits
        {"000", 3, {"0", 1}, {"000", 3}},
        {"", 0, {"0", 1}, {"0", 1}},
        {".5", 1, {"5", 0}, {"0,5", 2}},  // the point that stands for "0,"
        {"1,2,3", 4, {"123", 2}, {"1,23", 3}},
        {"\xC3\xA4"
         "5",
         2,
         {"5", 0},
         {"5", 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(integerEntryRule(c.edited, c.caret), c.integer) << c.edited;
        EXPECT_EQ(decimalEntryRule(c.edited, c.caret), c.decimal) << c.edited;
    }
}

// A caret the toolkits count in UTF-16 units, as a byte offset, and the
// units before that offset: a byte that starts no valid UTF-8 sequence (a
// stray byte, an overlong form, a surrogate, a sequence cut short) is one
// unit of its own, as a toolkit shows it, and never takes the bytes after
// it along.
TEST(EntryRules, CountTheCaretInUtf16Units)
{
    struct Case {
        std::string_view text;
        std::size_t units;
        std::size_t offset;
        std::size_t unitsBefore;  // of the first offset bytes
    };
    const Case cases[] = {
        {"5\xC3\xA4"
         "5",
         2, 3, 2},  // "5ä5": ä is two bytes, one unit
        {"\xE2\x82\xAC"
         "5",
         1, 3, 1},  // €
        {"\xF0\x9F\x8C\xBD"
         "5",
         2, 4, 2},  // a maize cob past U+FFFF: two units
        {"\xF0\x9F\x8C\xBD"
         "5",
         1, 4, 2},  // a caret between its two units goes after it
        {"55", 5, 2, 2},  // past the end: the end
        {"\xC0"
         "55",
         1, 1, 1},
        {"\xC1\xBF"
         "5",
         2, 2, 2},
        {"\xF5"
         "555",
         1, 1, 1},
        {"\xF7\xBF\xBF\xBF"
         "5",
         4, 4, 4},
        {"\xF8"
         "55",
         1, 1, 1},
        {"\x80"
         "5",
         1, 1, 1},
        {"\xE2"
         "55",
         1, 1, 1},  // cut short: the digits after it stay digits
        {"\xE2\x82"
         "5",
         2, 2, 2},
        {"\xF0\x9F\x8C"
         "5",
         3, 3, 3},
        {"5\xE2\x82", 5, 3, 3},  // cut short at the end
        {"\xE0\x80\x80"
         "5",
         1, 1, 1},  // overlong
        {"\xED\xA0\x80"
         "5",
         3, 3, 3},  // a surrogate
        {"\xF4\x90\x80\x80"
         "5",
         4, 4, 4},  // past U+10FFFF
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8OffsetOfUtf16(c.text, c.units), c.offset) << c.text << " at " << c.units;
        EXPECT_EQ(utf16UnitsOfUtf8(c.text, c.offset), c.unitsBefore) << c.text << " at " << c.offset;
    }
}

}  // namespace
}  // namespace talvenor
