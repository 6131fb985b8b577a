#pragma once

#include <string>

namespace talvenor {

// UTF-8 to Windows-1252, one byte per character. A character that
// Windows-1252 cannot hold, and any invalid UTF-8, is written as '?'.
std::string toWindows1252(const std::string& utf8);

}  // namespace talvenor
