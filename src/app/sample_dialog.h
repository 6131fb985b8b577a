#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;

namespace talvenor {

// Asks for a field: an editable list of the field names, where a name not
// in it makes a new field. "Speichern" stays off while the name is blank.
class SampleDialog : public QDialog {
    Q_OBJECT

public:
    SampleDialog(const QString& title, const QString& prompt, const QStringList& names, const QString& current,
                 QWidget* parent = nullptr);
    QString fieldName() const;

private:
    QComboBox* names_;
};

}  // namespace talvenor
