#include "app/season_fields_dialog.h"

#include "app/widget_factory.h"
#include "fields/field_texts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace talvenor {

SeasonFieldsDialog::SeasonFieldsDialog(const QString& title, const QString& prompt, const QStringList& names,
                                       QWidget* parent)
    : QDialog(parent), all_(new QCheckBox(ui::fieldQText(FieldText::AllFields), this)), names_(new QListWidget(this))
{
    setObjectName(QStringLiteral("SD_Saison"));
    setWindowTitle(title);
    auto* label = new QLabel(prompt, this);
    label->setTextFormat(Qt::PlainText);
    names_->setObjectName(QStringLiteral("SD_SaisonFelder"));
    names_->setAccessibleName(prompt);
    label->setBuddy(names_);
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(name, names_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    names_->setCurrentRow(0);
    names_->setMinimumWidth(280);

    QPushButton* ok = nullptr;
    QDialogButtonBox* buttons = ui::dialogButtons(this, FieldText::Export, QStringLiteral("SD_Exportieren"), &ok);
    all_->setObjectName(QStringLiteral("SD_AlleFelder"));
    all_->setTristate(true);  // shown part-ticked while some are; a click ticks all or none
    const auto anyTicked = [this, ok] {
        ok->setEnabled(!chosen().isEmpty());
        showWhetherAll();
    };
    connect(all_, &QCheckBox::clicked, this, [this, anyTicked] {
        const Qt::CheckState state = chosen().size() == names_->count() ? Qt::Unchecked : Qt::Checked;
        {
            // Heard tick by tick, a thousand fields would be counted a thousand times over.
            const QSignalBlocker quiet(names_);
            for (int i = 0; i < names_->count(); ++i)
                names_->item(i)->setCheckState(state);
        }
        anyTicked();
    });
    connect(names_, &QListWidget::itemChanged, this, anyTicked);
    anyTicked();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(all_);
    layout->addWidget(names_);
    layout->addWidget(buttons);
    names_->setFocus();
}

void SeasonFieldsDialog::showWhetherAll()
{
    const auto ticked = chosen().size();
    // Zero is tested first, so an empty list shows unticked although 0 equals its count. Setting
    // the state in code sends no clicked, so the rows are not changed in return.
    all_->setCheckState(ticked == 0 ? Qt::Unchecked : ticked == names_->count() ? Qt::Checked : Qt::PartiallyChecked);
}

// Rows come in ascending order and match the places in the constructor's names, which were
// appended one by one.
QList<int> SeasonFieldsDialog::chosen() const
{
    QList<int> rows;
    for (int i = 0; i < names_->count(); ++i)
        if (names_->item(i)->checkState() == Qt::Checked)
            rows << i;
    return rows;
}

}  // namespace talvenor
