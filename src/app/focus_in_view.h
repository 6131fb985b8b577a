#pragma once

class QScrollArea;

namespace talvenor {

// A control of the scrolled content that gets the focus by the keyboard or
// by the program comes into view whole. One the mouse put it on stays
// where it is: the user sees it already, and content that jumps under the
// pointer takes the click's release or the next click elsewhere.
void keepFocusInView(QScrollArea* scroller);

}  // namespace talvenor
