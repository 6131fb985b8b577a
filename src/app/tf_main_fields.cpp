// The window's links to the fields: saving the visible panel as a sample,
// the field's view and a sample opened again.

#include "app/tf_main.h"

#include "app/field_book.h"
#include "app/fields_window.h"
#include "app/store_module.h"
#include "app/system_services.h"
#include "app/widget_factory.h"
#include "fields/field_texts.h"
#include "fields/field_view.h"
#include "fields/sample_part.h"
#include "numbers/failure.h"

#include <QLabel>

#include <variant>

namespace talvenor {

TF_Main::~TF_Main() = default;

FieldBook& TF_Main::fieldBook()
{
    if (!fieldBook_)
        fieldBook_ = std::make_unique<FieldBook>(
            services_.recordsFile, services_.random ? services_.random : systemRandom(),
            services_.openStore ? services_.openStore : storeFromModule(storeModuleFolders()));
    return *fieldBook_;
}

void TF_Main::readRecordsAhead()
{
    if (!services_.recordsFile.empty())
        fieldBook().readAhead();
}

void TF_Main::saveSample()
{
    if (!services_.fieldDialogs)
        return;
    try {
        FieldBook& book = fieldBook();
        QStringList names;
        for (const FieldRow& row : fieldRows(book.records(), services_.settings))
            names << QString::fromStdString(row.name);
        // The field chosen in the field's view is the likely one again.
        QString current;
        if (fieldsWindow_ && !fieldsWindow_->chosenField().isEmpty())
            if (const Field* field = book.records().field(fieldsWindow_->chosenField().toStdString()))
                current = QString::fromStdString(field->name);
        const std::optional<QString> name = services_.fieldDialogs->chooseField(
            ui::fieldQText(FieldText::SaveSample), ui::fieldQText(FieldText::ChooseField), names, current);
        if (!name)
            return;
        const CivilDate today = services_.today();
        Sample sample = sampleOfVisiblePanel(session_, today, services_.settings);
        // Written before it returns: the saved notice at once.
        showNotices({book.saveSample(name->toStdString(), sample, services_.settings).message});
    } catch (const Failure& failure) {
        report(failure.message);
    }
    if (fieldsWindow_)
        fieldsWindow_->refresh();
}

void TF_Main::showFields()
{
    if (!fieldsWindow_) {
        try {
            fieldBook().records();  // a file that cannot be read is named before the window opens
        } catch (const Failure& failure) {
            report(failure.message);
            return;
        }
        fieldsWindow_ = new FieldsWindow(
            fieldBook(), services_, [this](const std::string& snapshot) { openSampleSnapshot(snapshot); }, this);
    } else {
        fieldsWindow_->refresh();
    }
    fieldsWindow_->show();
    fieldsWindow_->raise();
    fieldsWindow_->activateWindow();
}

void TF_Main::openSampleSnapshot(const std::string& snapshot)
{
    const auto opened = openSample(session_, snapshot);
    if (const auto* refusal = std::get_if<std::string>(&opened)) {
        report(*refusal);
        return;
    }
    apply(std::get<std::vector<Effect>>(opened));
    noteChange();
}

}  // namespace talvenor
