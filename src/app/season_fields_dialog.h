#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QCheckBox;
class QListWidget;

namespace talvenor {

// Asks which fields go into the season's file: every field ticked at first,
// Space ticks and unticks the current one, "Alle Felder" ticks them all or,
// when all are ticked, none. "Exportieren" stays off while none is ticked.
class SeasonFieldsDialog : public QDialog {
    Q_OBJECT

public:
    SeasonFieldsDialog(const QString& title, const QString& prompt, const QStringList& names,
                       QWidget* parent = nullptr);
    QList<int> chosen() const;  // the ticked names' places in the list

private:
    void showWhetherAll();

    QCheckBox* all_;
    QListWidget* names_;
};

}  // namespace talvenor
