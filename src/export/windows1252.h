#pragma once

#include <string>
#include <string_view>

namespace talvenor {

// UTF-8 to Windows-1252, one byte per character. A character that
// Windows-1252 cannot hold, and any invalid UTF-8, is written as '?'.
std::string toWindows1252(std::string_view utf8);

// Windows-1252 to UTF-8. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become '?'.
std::string fromWindows1252(std::string_view bytes);

}  // namespace talvenor
