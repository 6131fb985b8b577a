#include "session/window_place.h"

#include <algorithm>

namespace talvenor {

namespace {
bool inside(const ScreenRect& r, const ScreenRect& area)
{
    return r.x >= area.x && r.y >= area.y && r.x + r.width <= area.x + area.width &&
           r.y + r.height <= area.y + area.height;
}

// The start of a length within a span, as near to `wanted` as it fits; the
// span's start where the length is larger.
int within(int wanted, int length, int start, int span)
{
    return std::max(start, std::min(wanted, start + span - length));
}
}  // namespace

WindowPlace placeWindow(const ScreenRect& wanted, const ScreenRect& available, int scrollBarBreadth)
{
    if (inside(wanted, available) || available.width <= 0 || available.height <= 0)
        return {wanted, false};
    const bool tooTall = wanted.height > available.height;
    const bool tooWide = wanted.width > available.width;
    int width = wanted.width + (tooTall ? scrollBarBreadth : 0);
    int height = wanted.height + (tooWide ? scrollBarBreadth : 0);
    width = std::min(width, available.width);
    height = std::min(height, available.height);
    return {{within(wanted.x, width, available.x, available.width),
             within(wanted.y, height, available.y, available.height), width, height},
            tooTall || tooWide};
}

}  // namespace talvenor
