/*
 * Turns text into a 32-bit integer or an extended number in one scan from left to right, and
 * throws a failure built from the whole original text when a character does not fit or the value
 * is out of range. toInteger computes the value itself in wider unsigned arithmetic. toDecimal
 * only collects digits and a power of ten; decimalToExtended makes the number, and its status
 * decides on the range.
 */
#include "numbers/conversions.h"

#include "numbers/extended_decimal.h"
#include "numbers/failure.h"

#include <algorithm>
#include <string>

namespace talvenor {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Length of a hexadecimal prefix at the start of rest, or 0.
std::size_t hexPrefix(std::string_view rest)
{
    if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X'))
        return 1;
    if (rest.starts_with("0x") || rest.starts_with("0X"))
        return 2;
    return 0;
}

}  // namespace

std::int32_t toInteger(std::string_view text)
{
    const auto refuse = [&] { return integerConversionFailure(std::string(text)); };
    std::size_t i = 0;
    // Only leading spaces are skipped; a trailing one reaches the digit loops and is refused.
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::string_view rest = text.substr(i);

    if (const std::size_t prefix = hexPrefix(rest)) {
        const std::string_view digits = rest.substr(prefix);
        // Eight digits fill the 32 bits, so the shift below loses none; leading zeros count
        // towards the eight. $FFFFFFFF gives -1, and so does -$1.
        if (digits.empty() || digits.size() > 8)
            throw refuse();
        std::uint32_t bits = 0;
        for (char c : digits) {
            const int v = hexValue(c);
            if (v < 0)
                throw refuse();
            bits = bits << 4 | static_cast<std::uint32_t>(v);
        }
        // The bit pattern is the value; a sign negates it modulo 2^32.
        return static_cast<std::int32_t>(negative ? 0u - bits : bits);
    }

    if (rest.empty())
        throw refuse();
    // The negative side reaches one further, so -2147483648 is accepted and 2147483648 is refused.
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    std::uint64_t value = 0;
    for (char c : rest) {
        if (!isDigit(c))
            throw refuse();
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked after each digit, so value stays far below the 64-bit limit however long the
        // text is.
        if (value > limit)
            throw refuse();
    }
    const auto magnitude = static_cast<std::uint32_t>(value);
    return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}

Extended toDecimal(std::string_view text, const RegionalSettings& settings)
{
    const auto refuse = [&] { return decimalConversionFailure(std::string(text)); };
    std::size_t i = 0;
    std::size_t end = text.size();
    while (i < end && text[i] == ' ')
        ++i;
    while (end > i && text[end - 1] == ' ')
        --end;

    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // The digits before and after the mark, as one integer scaled by 10^exponent.
    std::string digits;
    // Appends a run of digits and returns its length, which lowers the exponent after the mark:
    // "0,75" becomes digits "075" with exponent -2.
    const auto takeDigits = [&] {
        const std::size_t start = i;
        while (i < end && isDigit(text[i]))
            ++i;
        digits.append(text.substr(start, i - start));
        return i - start;
    };
    takeDigits();
    bool haveMark = false;
    std::int64_t exponent = 0;
    if (i < end && (text[i] == settings.decimalSeparator || text[i] == ',')) {
        haveMark = true;
        ++i;
        exponent -= static_cast<std::int64_t>(takeDigits());
    }
    // Text with neither a digit nor a mark, such as "-", stops here; a lone mark goes on with no
    // digits.
    if (digits.empty() && !haveMark)
        throw refuse();
    if (i < end && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < end && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        if (i == end || !isDigit(text[i]))
            throw refuse();
        // Far beyond any range already; the cap only keeps the sum in 64 bits.
        std::int64_t written = 0;
        while (i < end && isDigit(text[i]))
            written = std::min<std::int64_t>(written * 10 + (text[i++] - '0'), 1'000'000'000);
        // The written exponent adds to the one from the mark: "1,5e3" is 15 with exponent -1 + 3 =
        // 2.
        exponent += negativeExponent ? -written : written;
    }
    // Whatever the scan did not take is an error, such as a second mark or a unit behind the
    // number.
    if (i != end)
        throw refuse();

    // Below the smallest subnormal a value rounds to zero, which is no
    // error; only a value beyond the largest finite one is refused.
    const ExtendedResult value = decimalToExtended(negative, digits, exponent);
    if (value.status != Status::ok)
        throw refuse();
    return value.value;
}

}  // namespace talvenor
