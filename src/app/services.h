#pragma once

#include "numbers/civil_date.h"
#include "numbers/regional_settings.h"

#include <QString>

#include <functional>
#include <optional>

namespace talvenor {

// Shows a failure to the user. The window hands every failure here, so tests
// can read the message instead of blocking on a modal box.
class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    virtual void showError(const QString& message) = 0;
};

// Asks for the export file; nullopt when the user cancels.
class SaveDialog {
public:
    virtual ~SaveDialog() = default;
    virtual std::optional<QString> askForFile(const QString& suggestedName) = 0;
};

// What the main window needs from outside, passed in rather than reached for.
struct Services {
    RegionalSettings settings;
    ErrorReporter* reporter = nullptr;
    SaveDialog* saveDialog = nullptr;
    std::function<CivilDate()> today;  // read once per click
};

}  // namespace talvenor
