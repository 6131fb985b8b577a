/*
 * Converts typed text to a 32-bit integer or an extended-precision number, and throws a failure
 * carrying the whole text when it cannot. toInteger() accumulates the digits itself, decimal or
 * hexadecimal. toDecimal() checks the notation, rewrites it in one plain form and leaves the
 * arithmetic to std::from_chars. Both skip leading spaces, but only toDecimal() skips trailing
 * ones.
 */
#include "entry/conversions.h"

#include "entry/failure.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace talvenor {

namespace {

// Unlike std::isdigit, this takes negative char values as well, such as the bytes of a UTF-8
// umlaut.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Lies outside 0 to 15, so callers can tell a wrong character by its sign.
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

// For a number that from_chars found out of range: whether it lies below the
// extended range rather than above it. plain is [-]digits.digits[e[+-]digits].
bool underflows(std::string_view plain)
{
    if (plain.starts_with('-'))
        plain.remove_prefix(1);
    // Lower case is enough, as toDecimal() writes every exponent mark as 'e'.
    const std::size_t ePos = plain.find('e');
    const std::string_view mantissa = plain.substr(0, ePos);
    long long exponent = 0;
    if (ePos != std::string_view::npos) {
        std::string_view digits = plain.substr(ePos + 1);
        const bool negative = digits.starts_with('-');
        if (negative || digits.starts_with('+'))
            digits.remove_prefix(1);
        // The cap keeps an exponent of very many digits from overflowing long long; its sign still
        // decides.
        for (char c : digits)
            exponent = std::min(exponent * 10 + (c - '0'), 1'000'000'000LL);
        if (negative)
            exponent = -exponent;
    }
    // Decimal position of the leading significant digit.
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t lead = mantissa.find_first_not_of("0.");
    if (lead == std::string_view::npos)
        return true;
    // "123.4" gives 3 and "0.001" gives -2. With e-5000 the latter sums to -5002, hence an
    // underflow; "1e5000" gives 5001. Numbers out of range lie so far from 1 that the sign of the
    // sum settles it.
    const long long position = lead < point ? static_cast<long long>(point - lead)
                                            : -static_cast<long long>(lead - point - 1);
    return position + exponent < 0;
}

}  // namespace

// Accepts spaces, one optional sign, then decimal digits or a prefixed hexadecimal number: "-$10"
// gives -16. A second sign or a trailing space is refused as a non-digit.
std::int32_t toInteger(std::string_view text)
{
    const auto refuse = [&] { return integerConversionFailure(std::string(text)); };
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::string_view rest = text.substr(i);

    if (const std::size_t prefix = hexPrefix(rest)) {
        const std::string_view digits = rest.substr(prefix);
        // Eight digits fill the 32 bits exactly. Leading zeros count too, so "$000000001" is
        // refused.
        if (digits.empty() || digits.size() > 8)
            throw refuse();
        std::uint32_t bits = 0;
        for (char c : digits) {
            const int v = hexValue(c);
            if (v < 0)
                throw refuse();
            // "$FFFFFFFF" thus ends as -1, and "-$FFFFFFFF" as 1.
            bits = bits << 4 | static_cast<std::uint32_t>(v);
        }
        // The bit pattern is the value; a sign negates it modulo 2^32.
        return static_cast<std::int32_t>(negative ? 0u - bits : bits);
    }

    if (rest.empty())
        throw refuse();
    // The negative side reaches one further, so "-2147483648" is accepted and "2147483648" is not.
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    std::uint64_t value = 0;
    for (char c : rest) {
        if (!isDigit(c))
            throw refuse();
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
        if (value > limit)
            throw refuse();
    }
    // Negated as unsigned, because 2147483648 has no positive counterpart in int32_t.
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

    // Rebuild the number in the one form from_chars reads: [-]digits.digits[e[-]digits]
    std::string plain;
    plain.reserve(end - i + 3);
    // A plus sign is dropped, since from_chars does not accept one in front of the number.
    if (i < end && (text[i] == '+' || text[i] == '-'))
        if (text[i++] == '-')
            plain += '-';
    std::size_t mantissaDigits = 0;
    while (i < end && isDigit(text[i])) {
        plain += text[i++];
        ++mantissaDigits;
    }
    bool haveMark = false;
    // The comma is accepted beside the regional separator, and either becomes a point: "1,5" is
    // read as 1.5.
    if (i < end && (text[i] == settings.decimalSeparator || text[i] == ',')) {
        haveMark = true;
        ++i;
        plain += '.';
        while (i < end && isDigit(text[i])) {
            plain += text[i++];
            ++mantissaDigits;
        }
    }
    // A mark without digits passes and counts as zero: "," becomes ".0". Text with neither, such
    // as an empty one, is refused.
    if (mantissaDigits == 0 && !haveMark)
        throw refuse();
    if (mantissaDigits == 0)
        plain += '0';
    if (i < end && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        plain += 'e';
        if (i < end && (text[i] == '+' || text[i] == '-'))
            plain += text[i++];
        std::size_t exponentDigits = 0;
        while (i < end && isDigit(text[i])) {
            plain += text[i++];
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            throw refuse();
    }
    // Catches whatever the steps above did not consume, such as the second mark in "1.234,5".
    if (i != end)
        throw refuse();

    Extended value = 0;
    const char* first = plain.data();
    const auto [ptr, ec] = std::from_chars(first, first + plain.size(), value);
    if (ptr != first + plain.size())
        throw refuse();
    // from_chars reports too large and too small with this same code and leaves value untouched,
    // so the text itself must tell which it was. "-1e-9999" returns negative zero, while "1e9999"
    // is refused.
    if (ec == std::errc::result_out_of_range) {
        // Too small for the extended range is an underflow, not an error;
        // such a value is taken as zero.
        if (underflows(plain))
            return plain.starts_with('-') ? -0.0L : 0.0L;
        throw refuse();
    }
    if (ec != std::errc())
        throw refuse();
    return value;
}

}  // namespace talvenor
