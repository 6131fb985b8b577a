#include "session/window_place.h"

#include <gtest/gtest.h>

namespace talvenor {
namespace {

constexpr ScreenRect window{203, 123, 1024, 768};
constexpr int bar = 15;

TEST(WindowPlace, AWindowThatFitsStaysWhereItWants)
{
    for (const ScreenRect screen :
         {ScreenRect{0, 0, 1280, 1024}, ScreenRect{0, 0, 1227, 891}, ScreenRect{-100, 0, 2000, 900}})
        EXPECT_EQ(placeWindow(window, screen, bar).frame, window);
    EXPECT_FALSE(placeWindow(window, {0, 0, 1280, 1024}, bar).scrolls);
}

TEST(WindowPlace, AWindowThatFitsInSizeOnlyIsMovedIntoTheScreen)
{
    const struct {
        ScreenRect screen;
        ScreenRect frame;
    } cases[] = {
        {{0, 0, 1366, 768}, {203, 0, 1024, 768}},  // the laptop without a panel
        {{0, 0, 1100, 900}, {76, 123, 1024, 768}},  // too far right
        {{300, 200, 1100, 900}, {300, 200, 1024, 768}},  // a panel on the left and top
        {{0, 0, 1024, 768}, {0, 0, 1024, 768}},  // exactly its size
    };
    for (const auto& c : cases) {
        const WindowPlace place = placeWindow(window, c.screen, bar);
        EXPECT_EQ(place.frame, c.frame) << c.screen.width << "x" << c.screen.height;
        EXPECT_FALSE(place.scrolls);
    }
}

// Its content scrolls: the frame takes the free part's height, and the
// vertical bar's breadth more in width where there is room for it.
TEST(WindowPlace, AWindowLargerThanTheScreenShrinksToItAndScrolls)
{
    const struct {
        ScreenRect screen;
        ScreenRect frame;
    } cases[] = {
        {{0, 0, 1366, 736}, {203, 0, 1024 + bar, 736}},  // a task bar of 32 pixels below
        {{0, 32, 1366, 736}, {203, 32, 1024 + bar, 736}},  // above
        {{0, 0, 1030, 700}, {0, 0, 1030, 700}},  // no room for the bar: it scrolls both ways
        {{0, 0, 800, 600}, {0, 0, 800, 600}},
        {{0, 0, 1000, 1000}, {0, 123, 1000, 768 + bar}},  // too narrow only
    };
    for (const auto& c : cases) {
        const WindowPlace place = placeWindow(window, c.screen, bar);
        EXPECT_EQ(place.frame, c.frame) << c.screen.width << "x" << c.screen.height;
        EXPECT_TRUE(place.scrolls);
    }
}

TEST(WindowPlace, AScreenWithoutRoomChangesNothing)
{
    EXPECT_EQ(placeWindow(window, {0, 0, 0, 0}, bar).frame, window);
}

}  // namespace
}  // namespace talvenor
