#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace talvenor {

// A field's text after its rule, with the caret carried through: it stands
// after the characters that were before it and stayed, so a digit typed in
// the middle of a number is followed by the next one typed.
struct CleanEntry {
    std::string text;
    std::size_t caret;  // characters before the caret in text (the clean text is ASCII)
    bool operator==(const CleanEntry&) const = default;
};

// "0" or digits without a leading zero.
std::string integerEntryRule(std::string_view text);
// Digits with at most one ',', never empty; leading zeros stay. The first
// '.' counts as the ',' when there is none yet ("." alone as "0,").
std::string decimalEntryRule(std::string_view text);

// The same rules with the caret: caret is a byte offset into text. A text
// that becomes "0" because nothing was left has the caret after that "0".
CleanEntry integerEntryRule(std::string_view text, std::size_t caret);
CleanEntry decimalEntryRule(std::string_view text, std::size_t caret);

// The byte offset in UTF-8 text of a caret that a toolkit counts in UTF-16
// code units, as Qt and the browsers do; past the end gives the end.
std::size_t utf8OffsetOfUtf16(std::string_view text, std::size_t units);
// The UTF-16 code units of the first bytes of UTF-8 text.
std::size_t utf16UnitsOfUtf8(std::string_view text, std::size_t bytes);

}  // namespace talvenor
