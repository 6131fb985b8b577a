#include "app/field_details_dialog.h"

#include "app/widget_factory.h"
#include "fields/field_texts.h"

#include <QAccessible>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvenor {

namespace {
QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// The refusal's colours, those of the line below all the boxes.
const QColor refusedText{0x8b, 0x00, 0x00};
const QColor refusedGround{0xfd, 0xe8, 0xe8};

QLabel* problemLine(QWidget* parent, const QString& name)
{
    auto* line = new QLabel(parent);
    line->setObjectName(name);
    line->setTextFormat(Qt::PlainText);  // it may quote what was typed
    line->setWordWrap(true);
    line->setStyleSheet(QStringLiteral("color: #8b0000; background: #fde8e8; padding: 2px 4px;"));
    line->hide();
    return line;
}

// The box's ground tinted towards the refusal's red, from the box's own
// palette, so that its text stays readable on a light or a dark one.
QPalette markedPalette(const QPalette& plain)
{
    QPalette marked = plain;
    const QColor base = plain.color(QPalette::Active, QPalette::Base);
    const auto mix = [](int a, int b) { return (a * 3 + b) / 4; };
    const QColor tinted(mix(base.red(), refusedText.red()), mix(base.green(), refusedText.green()),
                        mix(base.blue(), refusedText.blue()));
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        marked.setColor(group, QPalette::Base, base.lightness() > 128 ? refusedGround : tinted);
    return marked;
}

void selectAllOf(QWidget* box)
{
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->selectAll();
    else if (auto* text = qobject_cast<QPlainTextEdit*>(box))
        text->selectAll();
}
}  // namespace

FieldDetailsDialog::FieldDetailsDialog(const FieldBoxes& boxes, Save save, QWidget* parent)
    : QDialog(parent), save_(std::move(save))
{
    setObjectName(QStringLiteral("FD_Feld"));
    setWindowTitle(ui::fieldQText(FieldText::EditField));
    auto* form = new QFormLayout;
    // The box's row, and below it in the boxes' column the line that says
    // why it was refused, hidden until then.
    const auto place = [&](FieldBox which, FieldText caption, QWidget* edit) {
        edit->setAccessibleName(ui::fieldQText(caption));
        form->addRow(ui::fieldQText(caption), edit);
        QLabel* problem = problemLine(this, edit->objectName() + QStringLiteral("_Fehler"));
        form->setWidget(form->rowCount(), QFormLayout::FieldRole, problem);
        marked_[static_cast<std::size_t>(which)] = {edit, problem};
    };
    const auto box = [&](FieldBox which, const char* name, FieldText caption, const std::string& text) {
        auto* edit = new QLineEdit(q(text), this);
        edit->setObjectName(QString::fromLatin1(name));
        place(which, caption, edit);
        return edit;
    };
    name_ = box(FieldBox::Name, "FD_Name", FieldText::FieldName, boxes.name);
    variety_ = box(FieldBox::Variety, "FD_Sorte", FieldText::FieldVariety, boxes.variety);
    maturity_ = box(FieldBox::Maturity, "FD_Reifezahl", FieldText::FieldMaturity, boxes.maturity);
    sown_ = box(FieldBox::Sown, "FD_Aussaat", FieldText::FieldSown, boxes.sown);
    area_ = box(FieldBox::Area, "FD_Flaeche", FieldText::FieldArea, boxes.area);
    latitude_ = box(FieldBox::Latitude, "FD_Breite", FieldText::FieldLatitude, boxes.latitude);
    longitude_ = box(FieldBox::Longitude, "FD_Laenge", FieldText::FieldLongitude, boxes.longitude);
    notes_ = new QPlainTextEdit(q(boxes.notes), this);
    notes_->setObjectName(QStringLiteral("FD_Notizen"));
    // Tab goes on to the buttons; a line break is Enter.
    notes_->setTabChangesFocus(true);
    notes_->setMinimumHeight(notes_->fontMetrics().lineSpacing() * 4);
    place(FieldBox::Notes, FieldText::FieldNotes, notes_);

    refusal_ = problemLine(this, QStringLiteral("FD_Fehler"));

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

void FieldDetailsDialog::unmark()
{
    for (const Marked& m : marked_) {
        m.problem->clear();
        m.problem->hide();
        m.box->setAccessibleDescription({});
        m.box->setToolTip({});
        // An unset palette is the dialog's again.
        m.box->setPalette(QPalette());
        m.problem->setAccessibleName({});
    }
    refusal_->clear();
    refusal_->hide();
    refusal_->setAccessibleName({});
}

void FieldDetailsDialog::mark(FieldBox which, const QString& message)
{
    const Marked& m = marked_[static_cast<std::size_t>(which)];
    m.problem->setText(message);
    m.problem->show();
    m.box->setAccessibleDescription(message);
    m.box->setToolTip(ui::plainToolTip(message));
    m.box->setPalette(markedPalette(m.box->palette()));
    m.box->setFocus(Qt::OtherFocusReason);
    selectAllOf(m.box);
}

void FieldDetailsDialog::accept()
{
    unmark();
    QWidget* const focusedBefore = focusWidget();
    const std::optional<Failure> refused = save_(boxes());
    if (!refused) {
        QDialog::accept();
        return;
    }
    const QString message = q(refused->message);
    QLabel* said = refusal_;
    for (const FieldBox which : fieldBoxesInOrder)
        if (fieldBoxKey(which) == refused->field) {
            mark(which, message);
            said = marked_[static_cast<std::size_t>(which)].problem;
        }
    if (said == refusal_) {
        refusal_->setText(message);
        refusal_->show();
    }
    said->setAccessibleName(message);
    // A box given the focus is read with its description, the message; said
    // as an alert besides, it would be heard twice. Where the focus stays (a
    // box refused again, a refusal about none), the alert says it.
    if (said == refusal_ || focusWidget() == focusedBefore) {
        QAccessibleEvent alert(said, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

}  // namespace talvenor
