#pragma once

#include <string>

namespace talvenor {

// The two things the program takes from the user's regional settings. Read
// once at start by the shell and handed to every function that needs them.
struct RegionalSettings {
    char decimalSeparator = '.';
    // Tokens d, dd, M, MM, yy, yyyy; every other character is copied as is.
    std::string shortDateFormat = "dd.MM.yyyy";

    static RegionalSettings german() { return {',', "dd.MM.yyyy"}; }
    // What applies when the settings cannot be read.
    static RegionalSettings fallback() { return {}; }
};

}  // namespace talvenor
