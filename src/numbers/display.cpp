#include "numbers/display.h"

#include "numbers/extended_decimal.h"
#include "numbers/rounding.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace talvenor {

std::string integerDisplay(std::int64_t value)
{
    return std::to_string(value);
}

std::string withOneDecimal(double x, char decimalSeparator)
{
    if (std::isnan(x))
        return "–";
    if (std::isinf(x))
        return x < 0 ? "-∞" : "∞";
    std::string digits;
    // Within this the tenths fit a 64-bit integer with room to spare, and
    // the rounding is the calculators' own; beyond it a double has no
    // tenths left to round, and its exact value is written out instead.
    if (std::fabs(x) < 1e15) {
        const long long tenths = std::llround(roundToOneDecimal(x) * 10.0);
        const unsigned long long magnitude =
            tenths < 0 ? 0ULL - static_cast<unsigned long long>(tenths) : static_cast<unsigned long long>(tenths);
        digits = (tenths < 0 ? "-" : "") + std::to_string(magnitude / 10) + "." + std::to_string(magnitude % 10);
    } else {
        std::vector<char> text(static_cast<std::size_t>(std::snprintf(nullptr, 0, "%.1f", x)) + 1);
        std::snprintf(text.data(), text.size(), "%.1f", x);
        digits = text.data();
    }
    digits[digits.size() - 2] = decimalSeparator;
    return digits;
}

std::string numberDisplay(Extended x, char decimalSeparator)
{
    // Zero goes first because significantDigits needs a nonzero value; -0 thus also prints as "0".
    if (x.isZero())
        return "0";

    // 18 significant digits, correctly rounded with ties to even:
    // |x| = 0.d1d2d3... * 10^exponent
    const DecimalDigits eighteen = significantDigits(x, 18);
    std::string digits = eighteen.digits;
    int exponent = eighteen.exponent;

    // Then 15 digits, a 5 or more in the 16th rounding up in magnitude.
    const bool roundUp = digits[15] >= '5';
    digits.resize(15);
    if (roundUp) {
        int i = 14;
        while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9')
            digits[static_cast<std::size_t>(i--)] = '0';
        // All 15 digits were nines and are now zeros: 0.999... becomes 0.1 * 10^1, so the exponent
        // grows by one and the length stays 15.
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        } else {
            ++digits[static_cast<std::size_t>(i)];
        }
    }
    digits.erase(digits.find_last_not_of('0') + 1);

    std::string out = x.negative() ? "-" : "";
    // 1234.5 arrives as 12345 with exponent 4 and splits after four digits; 0.00012 is 12 with
    // exponent -3, giving three zeros after the separator.
    if (exponent >= -3 && exponent <= 15) {
        if (exponent <= 0) {
            out += '0';
            out += decimalSeparator;
            out.append(static_cast<std::size_t>(-exponent), '0');
            out += digits;
        } else {
            const auto whole = static_cast<std::size_t>(exponent);
            if (digits.size() <= whole) {
                out += digits;
                out.append(whole - digits.size(), '0');
            } else {
                out += digits.substr(0, whole);
                out += decimalSeparator;
                out += digits.substr(whole);
            }
        }
    } else {
        out += digits[0];
        if (digits.size() > 1) {
            out += decimalSeparator;
            out += digits.substr(1);
        }
        out += 'E';
        // The stored exponent belongs to 0.d1d2..., the printed one to d1.d2..., hence one less.
        out += std::to_string(exponent - 1);
    }
    return out;
}

namespace {
std::string padded(std::int64_t value, std::size_t width)
{
    std::string s = std::to_string(value < 0 ? -value : value);
    if (s.size() < width)
        s.insert(0, width - s.size(), '0');
    return value < 0 ? "-" + s : s;
}
}  // namespace

std::string dateDisplay(const CivilDate& date, const std::string& format)
{
    std::string out;
    for (std::size_t i = 0; i < format.size();) {
        const char c = format[i];
        std::size_t run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        // A run of any other length, such as ddd or yyy, is no token and is copied whole.
        if (c == 'd' && run <= 2)
            out += padded(date.day, run);
        else if (c == 'M' && run <= 2)
            out += padded(date.month, run);
        else if (c == 'y' && run == 2)
            out += padded(std::abs(date.year % 100), 2);
        else if (c == 'y' && run == 4)
            out += padded(date.year, 4);
        else
            out.append(format, i, run);
        i += run;
    }
    return out;
}

}  // namespace talvenor
