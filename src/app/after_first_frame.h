#pragma once

#include <QWidget>

#include <functional>

namespace talvenor {

// Runs work once the window has painted its first frame, so that what the
// first frame does not show (the task bar's icon, say) never delays it.
void afterFirstFrame(QWidget* window, std::function<void()> work);

}  // namespace talvenor
