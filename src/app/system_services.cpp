#include "app/system_services.h"

#include "app/sample_dialog.h"
#include "app/season_fields_dialog.h"
#include "app/widget_factory.h"
#include "fields/field_texts.h"

#include <QApplication>
#include <QDate>
#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QCoreApplication>
#include <QTranslator>

#include <memory>
#include <random>

namespace talvenor {

RegionalSettings regionalSettingsFrom(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return RegionalSettings::fallback();
    RegionalSettings settings;
    const QString separator = locale.decimalPoint();
    // The setting is a single char, so a separator outside ASCII, such as the Arabic U+066B,
    // becomes a point.
    settings.decimalSeparator =
        separator.size() == 1 && separator[0].unicode() < 0x80 ? static_cast<char>(separator[0].unicode()) : '.';
    // The core knows day, month and year as numbers; a format with names or
    // quoted text falls back to day.month.year.
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // Matches exactly two y's: "dd.MM.yy" becomes "dd.MM.yyyy", while a "yyyy" is left alone by
    // the look-arounds.
    static const QRegularExpression fourDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
    format.replace(fourDigitYear, QStringLiteral("yyyy"));
    // The look-behind tests the letter just matched, so any ASCII letter but d, M and y counts as
    // unsupported. "d. MMM yyyy" is caught by its MMM and replaced as a whole.
    static const QRegularExpression unsupported(QStringLiteral("[A-Za-z](?<![dMy])|'|ddd|MMM"));
    if (format.contains(unsupported) || !format.isSimpleText())
        format = QStringLiteral("dd.MM.yyyy");
    settings.shortDateFormat = format.toStdString();
    return settings;
}

bool installQtTranslations(QCoreApplication& app, const QLocale& locale, const QString& folder)
{
    if (locale.language() == QLocale::C)
        return false;
    // Installing does not hand over ownership, so the app is made the parent to keep the
    // translator alive after this function returns.
    auto* translator = new QTranslator(&app);
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        // Without this the unused translator would stay a child of the app until it ends.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

QIcon windowIcon()
{
    // Several renderings let Qt pick one near the size it needs instead of scaling a single
    // picture.
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128})
        icon.addFile(QStringLiteral(":/icons/talvenor-%1.png").arg(size), QSize(size, size));
    return icon;
}

CivilDate systemToday()
{
    const QDate today = QDate::currentDate();
    // QDate gives ints, and the braces do not allow a narrowing to unsigned without the casts.
    return {today.year(), static_cast<unsigned>(today.month()), static_cast<unsigned>(today.day())};
}

namespace {
// A dialog belongs to the window that asks, so that it stands over that
// window and gives the focus back to it: "Felder und Proben" asks as well
// as the main window, and a dialog of the main window's would leave it
// behind the main window once closed. A window that names itself (forWindow)
// is the one: just after a dialog has closed no window is active, and the
// next box would otherwise go to the main window.
QWidget* askingWindow(QWidget* parent, bool named)
{
    QWidget* active = QApplication::activeWindow();
    return named || !active ? parent : active;
}
}  // namespace

void MessageBoxReporter::showError(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Talvenor"), message, QMessageBox::Ok,
                    askingWindow(parent_, named_));
    box.setTextFormat(Qt::PlainText);  // messages name fields and files, which come from other devices
    box.exec();
}

void MessageBoxReporter::showNotice(const QString& message)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Talvenor"), message, QMessageBox::Ok,
                    askingWindow(parent_, named_));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

std::optional<QString> FileSaveDialog::askForFile(const QString& suggestedName)
{
    return askForFile(suggestedName, ui::shellQText(ShellText::ExportDialog), QStringLiteral("Excel_csv (*.csv)"));
}

std::optional<QString> FileSaveDialog::askForFile(const QString& suggestedName, const QString& title,
                                                  const QString& filter)
{
    QFileDialog dialog(askingWindow(parent_, named_), title);
    dialog.setObjectName(QStringLiteral("SD_Datenexport"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filter);
    // The suffix of "Name (*.ext)": a name typed without one gets it.
    static const QRegularExpression suffix(QStringLiteral("\\*\\.(\\w+)"));
    dialog.setDefaultSuffix(suffix.match(filter).captured(1));
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> SystemFieldDialogs::chooseField(const QString& title, const QString& prompt,
                                                       const QStringList& names, const QString& current)
{
    SampleDialog dialog(title, prompt, names, current, askingWindow(parent_, named_));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.fieldName();
}

std::optional<QList<int>> SystemFieldDialogs::chooseFields(const QString& title, const QString& prompt,
                                                           const QStringList& names)
{
    SeasonFieldsDialog dialog(title, prompt, names, askingWindow(parent_, named_));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}

std::optional<QString> SystemFieldDialogs::askForArchive()
{
    QFileDialog dialog(askingWindow(parent_, named_), ui::fieldQText(FieldText::ImportArchive));
    dialog.setObjectName(QStringLiteral("SD_Archiv"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(ui::fieldQText(FieldText::ArchiveFiles));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> SystemFieldDialogs::askForWeather()
{
    QFileDialog dialog(askingWindow(parent_, named_), ui::fieldQText(FieldText::LoadWeather));
    dialog.setObjectName(QStringLiteral("SD_Wetter"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(ui::fieldQText(FieldText::WeatherFiles));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

RandomWords systemRandom()
{
    // The engine is shared, so copies of the returned function continue one sequence; with an
    // engine each they would repeat the same words.
    auto engine = std::make_shared<std::mt19937_64>(std::random_device{}());
    return [engine] { return (*engine)(); };
}

}  // namespace talvenor
