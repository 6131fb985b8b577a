#pragma once

#include "form/panel.h"
#include "form/registers.h"

#include <functional>
#include <map>
#include <string>

namespace talvenor {

// What the program remembers between two acts of the user, beyond which it
// needs nothing to show the window again: the visible panel, whether the
// dry-matter box is open, the reference marks, every entry text and result
// caption, and the registers.
struct SessionState {
    Panel visible = Panel::Erntetermin;
    bool dryMatterBoxOpen = true;  // open inside the hidden dry-mass panel at start
    Registers registers;
    std::map<std::string, bool, std::less<>> ticks;  // CB1 to CB20
    std::map<std::string, std::string, std::less<>> texts;  // entry fields and result panels
    bool operator==(const SessionState&) const = default;

    // The start state: initial texts and placeholders, nothing ticked.
    static SessionState initial();
};

}  // namespace talvenor
