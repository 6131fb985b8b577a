#pragma once

#include "app/services.h"

#include <QIcon>
#include <QLocale>

class QWidget;

namespace talvenor {

// The decimal separator and short date form of a locale. The C locale
// counts as settings that cannot be read.
RegionalSettings regionalSettingsFrom(const QLocale& locale);

// The window icon, from the PNG renderings of the program's SVG icon that
// the executable carries (no SVG renderer needs loading at start).
QIcon windowIcon();

// Today's local date from the system clock.
CivilDate systemToday();

// The modal error box: title "Talvenor", error icon, OK button.
class MessageBoxReporter : public ErrorReporter {
public:
    explicit MessageBoxReporter(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    void showError(const QString& message) override;

private:
    QWidget* parent_;
};

// The save dialog "Datenexport (csv)" with the one file type "Excel_csv".
class FileSaveDialog : public SaveDialog {
public:
    explicit FileSaveDialog(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    std::optional<QString> askForFile(const QString& suggestedName) override;

private:
    QWidget* parent_;
};

}  // namespace talvenor
