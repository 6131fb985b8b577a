#include "app/season_fields_dialog.h"

#include "app/widget_factory.h"
#include "fields/field_texts.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvenor {

SeasonFieldsDialog::SeasonFieldsDialog(const QString& title, const QString& prompt, const QStringList& names,
                                       QWidget* parent)
    : QDialog(parent), names_(new QListWidget(this))
{
    setObjectName(QStringLiteral("SD_Saison"));
    setWindowTitle(title);
    auto* label = new QLabel(prompt, this);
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
    const auto anyTicked = [this, ok] { ok->setEnabled(!chosen().isEmpty()); };
    connect(names_, &QListWidget::itemChanged, this, anyTicked);
    anyTicked();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(names_);
    layout->addWidget(buttons);
    names_->setFocus();
}

QList<int> SeasonFieldsDialog::chosen() const
{
    QList<int> rows;
    for (int i = 0; i < names_->count(); ++i)
        if (names_->item(i)->checkState() == Qt::Checked)
            rows << i;
    return rows;
}

}  // namespace talvenor
