#pragma once

#include "app/services.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>

#include <memory>

class QCoreApplication;
class QWidget;

namespace talvenor {

// The decimal separator and short date form of a locale. The C locale
// counts as settings that cannot be read.
RegionalSettings regionalSettingsFrom(const QLocale& locale);

// Qt's own texts (the file dialog's buttons, the fields' context menu) in
// the locale's language, from Qt's translation files in folder. Where there
// is no file for the language Qt stays English; that is no failure.
bool installQtTranslations(QCoreApplication& app, const QLocale& locale,
                           const QString& folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));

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
    std::unique_ptr<ErrorReporter> forWindow(QWidget* window) override
    {
        auto own = std::make_unique<MessageBoxReporter>(window);
        own->named_ = true;
        return own;
    }
    void showError(const QString& message) override;
    void showNotice(const QString& message) override;

private:
    QWidget* parent_;
    bool named_ = false;  // parent_ asks, not whichever window is active
};

// The save dialog "Datenexport (csv)" with the one file type "Excel_csv".
class FileSaveDialog : public SaveDialog {
public:
    explicit FileSaveDialog(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    std::unique_ptr<SaveDialog> forWindow(QWidget* window) override
    {
        auto own = std::make_unique<FileSaveDialog>(window);
        own->named_ = true;
        return own;
    }
    std::optional<QString> askForFile(const QString& suggestedName) override;
    std::optional<QString> askForFile(const QString& suggestedName, const QString& title,
                                      const QString& filter) override;

private:
    QWidget* parent_;
    bool named_ = false;  // parent_ asks, not whichever window is active
};

// The field's view's questions as dialogs: SampleDialog for the field,
// SeasonFieldsDialog for the season's fields, an open-file dialog for the
// archive and for the weather.
class SystemFieldDialogs : public FieldDialogs {
public:
    explicit SystemFieldDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    std::unique_ptr<FieldDialogs> forWindow(QWidget* window) override
    {
        auto own = std::make_unique<SystemFieldDialogs>(window);
        own->named_ = true;
        return own;
    }
    std::optional<QString> chooseField(const QString& title, const QString& prompt, const QStringList& names,
                                       const QString& current) override;
    std::optional<QList<int>> chooseFields(const QString& title, const QString& prompt,
                                           const QStringList& names) override;
    std::optional<QString> askForArchive() override;
    std::optional<QString> askForWeather() override;

private:
    QWidget* parent_;
    bool named_ = false;  // parent_ asks, not whichever window is active
};

// Random words for the records' ids, seeded from the system.
RandomWords systemRandom();

}  // namespace talvenor
