#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace talvenor {

// Bytes of the UTF-8 sequence starting with lead: the core's one table of
// them. 1 for a byte that starts none: a continuation byte, 0xC0 and 0xC1
// (only overlong forms of ASCII start with them) and 0xF5 to 0xFF (past
// U+10FFFF, or no UTF-8 at all). A toolkit shows each such byte as one
// replacement character.
std::size_t utf8SequenceLength(unsigned char lead);

// The code point of a well-formed sequence of the given length at the start
// of s; false for an overlong form, a surrogate, a value past U+10FFFF or a
// missing continuation byte.
bool decodeUtf8(std::string_view s, std::size_t length, char32_t& c);

// Appends c (below U+10000: all that a code page holds) as UTF-8.
void appendUtf8(std::string& out, char32_t c);

// Whether text is well-formed UTF-8 throughout.
bool validUtf8(std::string_view text);

// A text from outside as a message may quote it: each control character
// (C0, DEL, C1) a space, format and bidi characters and bad bytes dropped,
// so that it can neither cut, reorder nor hide the message around it; at
// most `longest` characters, then "…".
std::string quotedText(std::string_view text, std::size_t longest = 40);

}  // namespace talvenor
