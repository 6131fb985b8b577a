#include "app/sample_dialog.h"

#include "app/widget_factory.h"
#include "fields/field_texts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvenor {

SampleDialog::SampleDialog(const QString& title, const QString& prompt, const QStringList& names,
                           const QString& current, QWidget* parent)
    : QDialog(parent), names_(new QComboBox(this))
{
    setObjectName(QStringLiteral("SD_Feld"));
    setWindowTitle(title);
    auto* label = new QLabel(prompt, this);
    label->setTextFormat(Qt::PlainText);
    names_->setObjectName(QStringLiteral("SD_Feldname"));
    names_->setEditable(true);
    names_->setInsertPolicy(QComboBox::NoInsert);
    names_->addItems(names);
    names_->setCurrentText(current);
    names_->setMinimumWidth(280);
    label->setBuddy(names_);
    names_->lineEdit()->setAccessibleName(prompt);

    QPushButton* save = nullptr;
    QDialogButtonBox* buttons = ui::dialogButtons(this, FieldText::Save, QStringLiteral("SD_Speichern"), &save);
    const auto nameGiven = [this, save] { save->setEnabled(!fieldName().trimmed().isEmpty()); };
    connect(names_, &QComboBox::currentTextChanged, this, nameGiven);
    nameGiven();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(names_);
    layout->addWidget(buttons);
    names_->setFocus();
    names_->lineEdit()->selectAll();
}

// Returns the text as typed: only the check for the button trims it, so callers get any outer
// spaces.
QString SampleDialog::fieldName() const
{
    return names_->currentText();
}

}  // namespace talvenor
