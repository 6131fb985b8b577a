#include "text/slots.h"

namespace talvenor {

namespace {

// The slot's number where pattern[at] opens one, else -1.
int slotAt(std::string_view pattern, std::size_t at)
{
    if (at + 2 >= pattern.size() || pattern[at] != '{' || pattern[at + 2] != '}')
        return -1;
    const char digit = pattern[at + 1];
    return digit >= '0' && digit <= '9' ? digit - '0' : -1;
}

}  // namespace

std::string fillSlots(std::string_view pattern, std::initializer_list<std::string_view> values)
{
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t at = 0; at < pattern.size();) {
        const int slot = slotAt(pattern, at);
        if (slot >= 0 && static_cast<std::size_t>(slot) < values.size()) {
            out += values.begin()[slot];
            at += 3;
        } else {
            out += pattern[at++];
        }
    }
    return out;
}

std::size_t slotCount(std::string_view pattern)
{
    std::size_t count = 0;
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        const int slot = slotAt(pattern, at);
        if (slot >= 0 && static_cast<std::size_t>(slot) + 1 > count)
            count = static_cast<std::size_t>(slot) + 1;
    }
    return count;
}

}  // namespace talvenor
