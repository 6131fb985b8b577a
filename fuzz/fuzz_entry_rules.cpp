// The entry rules: the integer rule yields "0" or digits without a leading
// zero, the decimal rule digits with at most one ',' (the first '.' standing
// for it); both are idempotent. A caret counted in UTF-16 units lands on a
// character's first byte within the text, whatever the bytes, and an ASCII
// byte is always a character's.

#include "entry/entry_rules.h"
#include "fuzz_checks.h"
#include "text/utf8.h"

#include <algorithm>

using namespace talvenor;
using talvenor::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::string integer = integerEntryRule(text);
    check(!integer.empty(), "integer rule never empty");
    check(std::all_of(integer.begin(), integer.end(), fuzz::isDigit), "integer rule yields digits");
    check(integer == "0" || integer[0] != '0', "integer rule drops leading zeros");
    check(integerEntryRule(integer) == integer, "integer rule idempotent");

    const std::string decimal = decimalEntryRule(text);
    check(!decimal.empty(), "decimal rule never empty");
    check(std::count(decimal.begin(), decimal.end(), ',') <= 1, "decimal rule keeps one comma");
    check(std::all_of(decimal.begin(), decimal.end(), [](char c) { return fuzz::isDigit(c) || c == ','; }),
          "decimal rule yields digits and comma");
    check(decimalEntryRule(decimal) == decimal, "decimal rule idempotent");
    // Every digit survives the decimal rule, in order.
    std::string digits;
    std::copy_if(text.begin(), text.end(), std::back_inserter(digits), fuzz::isDigit);
    std::string kept;
    std::copy_if(decimal.begin(), decimal.end(), std::back_inserter(kept), fuzz::isDigit);
    // A point that stands for the comma before any digit brings its "0".
    const std::size_t mark = text.find_first_of(",.");
    const bool bareFirstPoint =
        mark != std::string::npos && text[mark] == '.' &&
        std::none_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(mark), fuzz::isDigit);
    if (bareFirstPoint)
        digits.insert(0, "0");
    check(kept == digits || (digits.empty() && kept == "0"), "decimal rule keeps the digits");

    // A caret between a pair's two units goes after the pair: at most one
    // unit more comes back.
    const std::size_t units = utf16UnitsOfUtf8(text, text.size());
    for (const std::size_t caret : {std::size_t{0}, std::size_t{1}, units / 2, units, units + 1}) {
        const std::size_t at = utf8OffsetOfUtf16(text, caret);
        check(at <= text.size(), "caret within the text");
        const std::size_t back = utf16UnitsOfUtf8(text, at);
        check(back >= std::min(caret, units) && back <= caret + 1, "caret keeps its units");
        check(utf8OffsetOfUtf16(text, back) == at, "caret on a character's first byte");
    }
    // An ASCII byte is a character of its own, whatever comes before it: a
    // digit after a broken sequence stays where the caret can reach it.
    std::size_t looked = 0;
    for (std::size_t i = 1; i < text.size() && looked < 8; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80 || static_cast<unsigned char>(text[i - 1]) < 0x80)
            continue;
        ++looked;
        check(utf8OffsetOfUtf16(text, utf16UnitsOfUtf8(text, i)) == i, "an ASCII byte starts a character");
    }
    // Well-formed text: a unit for each character, two past U+FFFF.
    if (validUtf8(text)) {
        std::size_t expected = 0;
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            expected += (byte & 0xC0) != 0x80 ? 1 : 0;
            expected += byte >= 0xF0 ? 1 : 0;
        }
        check(units == expected, "units of well-formed text");
    }
    return 0;
}
