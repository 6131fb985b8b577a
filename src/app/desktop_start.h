#pragma once

#include "app/system_services.h"
#include "app/tf_main.h"

#include <QApplication>
#include <QString>

#include <optional>

namespace talvenor {

// What the program does between QApplication and its event loop: its
// names, Qt's own texts in the user's language, the system's dialogs and
// the window. main() and the start-up benchmark both run it, so what is
// measured is what a grower waits for.
class DesktopStart {
public:
    explicit DesktopStart(QApplication& app);
    DesktopStart(const DesktopStart&) = delete;
    DesktopStart& operator=(const DesktopStart&) = delete;

    TF_Main& window() { return *window_; }

    // Shows the window. After its first frame: the task bar's icon. Once it
    // is up: the entries of a run that ended abnormally, then `file`
    // ("talvenor FILE.csv", also how a file manager's "Open with" starts it).
    void show(std::optional<QString> file);

private:
    MessageBoxReporter reporter_;
    FileSaveDialog saveDialog_;
    SystemFieldDialogs fieldDialogs_;
    std::optional<TF_Main> window_;  // built after the names and Qt's texts it is made with
};

}  // namespace talvenor
