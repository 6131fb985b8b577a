#pragma once

// What a result caption may look like after a calculation: the grammar of
// the number display, the days, the date and the yields. Shared by the fuzz
// targets and the soak test.

#include <string_view>

namespace talvenor::testing {

// -?digits[sep digits][E-?digits], no leading zero before other digits and no
// trailing zero after the separator.
inline bool wellFormedNumber(std::string_view s, char sep)
{
    const auto allDigits = [](std::string_view d) {
        return !d.empty() && d.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (s.starts_with('-'))
        s.remove_prefix(1);
    const auto e = s.find('E');
    const std::string_view mantissa = s.substr(0, e);
    if (e != std::string_view::npos) {
        std::string_view exponent = s.substr(e + 1);
        if (exponent.starts_with('-'))
            exponent.remove_prefix(1);
        if (!allDigits(exponent))
            return false;
    }
    const auto point = mantissa.find(sep);
    const std::string_view whole = mantissa.substr(0, point);
    if (!allDigits(whole) || (whole.size() > 1 && whole[0] == '0'))
        return false;
    if (point == std::string_view::npos)
        return true;
    const std::string_view fraction = mantissa.substr(point + 1);
    return allDigits(fraction) && fraction.back() != '0';
}

// A caption written by a calculation, for the result panel of that name.
inline bool wellFormedCaption(std::string_view control, std::string_view text, char sep,
                              std::string_view dateOutOfRange)
{
    if (control == "P1_Ergebnis2")
        return text == dateOutOfRange || (text.size() == 10 && text[2] == '.' && text[5] == '.' &&
                                          text.find_first_not_of("0123456789.") == std::string_view::npos);
    if (control == "P1_Ergebnis") {
        if (!text.ends_with(" Tage"))
            return false;
        text.remove_suffix(5);
        if (text.starts_with('-'))
            text.remove_prefix(1);
        return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos &&
               (text.size() == 1 || text[0] != '0');
    }
    if (control == "P1_Ergebnis3")
        return wellFormedNumber(text, sep);
    if (!text.ends_with(" dt/ha"))
        return false;
    text.remove_suffix(6);
    return wellFormedNumber(text, sep);
}

}  // namespace talvenor::testing
