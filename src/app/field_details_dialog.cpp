#include "app/field_details_dialog.h"

#include "app/widget_factory.h"
#include "fields/field_texts.h"

#include <QAccessible>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvenor {

namespace {
QString q(const std::string& s)
{
    return QString::fromStdString(s);
}
}  // namespace

FieldDetailsDialog::FieldDetailsDialog(const FieldBoxes& boxes, Save save, QWidget* parent)
    : QDialog(parent), save_(std::move(save))
{
    setObjectName(QStringLiteral("FD_Feld"));
    setWindowTitle(ui::fieldQText(FieldText::EditField));
    auto* form = new QFormLayout;
    const auto box = [&](const char* name, FieldText caption, const std::string& text) {
        auto* edit = new QLineEdit(q(text), this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setAccessibleName(ui::fieldQText(caption));
        form->addRow(ui::fieldQText(caption), edit);
        return edit;
    };
    name_ = box("FD_Name", FieldText::FieldName, boxes.name);
    variety_ = box("FD_Sorte", FieldText::FieldVariety, boxes.variety);
    maturity_ = box("FD_Reifezahl", FieldText::FieldMaturity, boxes.maturity);
    sown_ = box("FD_Aussaat", FieldText::FieldSown, boxes.sown);
    area_ = box("FD_Flaeche", FieldText::FieldArea, boxes.area);
    latitude_ = box("FD_Breite", FieldText::FieldLatitude, boxes.latitude);
    longitude_ = box("FD_Laenge", FieldText::FieldLongitude, boxes.longitude);
    notes_ = new QPlainTextEdit(q(boxes.notes), this);
    notes_->setObjectName(QStringLiteral("FD_Notizen"));
    notes_->setAccessibleName(ui::fieldQText(FieldText::FieldNotes));
    // Tab goes on to the buttons; a line break is Enter.
    notes_->setTabChangesFocus(true);
    notes_->setMinimumHeight(notes_->fontMetrics().lineSpacing() * 4);
    form->addRow(ui::fieldQText(FieldText::FieldNotes), notes_);

    refusal_ = new QLabel(this);
    refusal_->setObjectName(QStringLiteral("FD_Fehler"));
    refusal_->setTextFormat(Qt::PlainText);
    refusal_->setWordWrap(true);
    refusal_->setStyleSheet(QStringLiteral("color: #8b0000; background: #fde8e8; padding: 2px 4px;"));
    refusal_->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(ui::fieldQText(FieldText::Save));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("FD_Speichern"));
    buttons->button(QDialogButtonBox::Cancel)->setText(ui::fieldQText(FieldText::Cancel));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("FD_Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(refusal_);
    layout->addWidget(buttons);
    name_->setFocus(Qt::OtherFocusReason);
}

FieldBoxes FieldDetailsDialog::boxes() const
{
    return {name_->text().toStdString(),      variety_->text().toStdString(),     maturity_->text().toStdString(),
            sown_->text().toStdString(),      area_->text().toStdString(),        latitude_->text().toStdString(),
            longitude_->text().toStdString(), notes_->toPlainText().toStdString()};
}

void FieldDetailsDialog::accept()
{
    if (const std::optional<std::string> refused = save_(boxes())) {
        refusal_->setText(q(*refused));
        refusal_->setAccessibleName(refusal_->text());
        refusal_->show();
        // Said by a screen reader at once, wherever the focus is.
        QAccessibleEvent alert(refusal_, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
        return;
    }
    QDialog::accept();
}

}  // namespace talvenor
