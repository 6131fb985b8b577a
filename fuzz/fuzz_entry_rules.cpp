// The entry rules: the integer rule yields "0" or digits without a leading
// zero, the decimal rule digits with at most one ',' (the first '.' standing
// for it); both are idempotent.

#include "entry/entry_rules.h"
#include "fuzz_checks.h"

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
    return 0;
}
