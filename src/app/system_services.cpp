#include "app/system_services.h"

#include "app/widget_factory.h"

#include <QDate>
#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QCoreApplication>
#include <QTranslator>

namespace talvenor {

RegionalSettings regionalSettingsFrom(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return RegionalSettings::fallback();
    RegionalSettings settings;
    const QString separator = locale.decimalPoint();
    settings.decimalSeparator =
        separator.size() == 1 && separator[0].unicode() < 0x80 ? static_cast<char>(separator[0].unicode()) : '.';
    // The core knows day, month and year as numbers; a format with names or
    // quoted text falls back to day.month.year.
    QString format = locale.dateFormat(QLocale::ShortFormat);
    static const QRegularExpression fourDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
    format.replace(fourDigitYear, QStringLiteral("yyyy"));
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
    auto* translator = new QTranslator(&app);
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

QIcon windowIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128})
        icon.addFile(QStringLiteral(":/icons/talvenor-%1.png").arg(size), QSize(size, size));
    return icon;
}

CivilDate systemToday()
{
    const QDate today = QDate::currentDate();
    return {today.year(), static_cast<unsigned>(today.month()), static_cast<unsigned>(today.day())};
}

void MessageBoxReporter::showError(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Talvenor"), message, QMessageBox::Ok, parent_);
    box.exec();
}

void MessageBoxReporter::showNotice(const QString& message)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Talvenor"), message, QMessageBox::Ok, parent_);
    box.exec();
}

std::optional<QString> FileSaveDialog::askForFile(const QString& suggestedName)
{
    QFileDialog dialog(parent_, ui::shellQText(ShellText::ExportDialog));
    dialog.setObjectName(QStringLiteral("SD_Datenexport"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("Excel_csv (*.csv)"));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

}  // namespace talvenor
