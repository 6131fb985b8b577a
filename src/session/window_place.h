#pragma once

namespace talvenor {

// A rectangle on the screen in pixels: a window's frame, decorations
// included, or the part of a screen that windows may take (without the
// task bar and docks).
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ScreenRect&) const = default;
};

struct WindowPlace {
    ScreenRect frame;
    // The frame is smaller than the window's content, which scrolls.
    bool scrolls = false;
};

// Where a window that wants the frame `wanted` goes on a screen whose free
// part is `available`. Where it fits there, nothing changes. Otherwise it
// is moved into that part, and where it is larger, it shrinks to it and
// its content scrolls: the frame then takes the scroll bar's breadth more
// in the other direction, where there is room, so that the content does
// not scroll that way too.
WindowPlace placeWindow(const ScreenRect& wanted, const ScreenRect& available, int scrollBarBreadth);

}  // namespace talvenor
