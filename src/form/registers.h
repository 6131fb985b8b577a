#pragma once

#include <cstdint>

namespace talvenor {

// The three values kept beside the window. Zero at start, never reset.
struct Registers {
    std::int32_t pflanzenzahl = 0;
    std::int32_t referenzNr = 0;
    double ertragFrisch = 0;
    bool operator==(const Registers&) const = default;
};

}  // namespace talvenor
