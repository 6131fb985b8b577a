#include "app/entry_validator.h"

namespace talvenor {

EntryValidator::EntryValidator(Typed typed, QObject* parent) : QValidator(parent), typed_(std::move(typed)) {}

QValidator::State EntryValidator::validate(QString& input, int& pos) const
{
    typed_(input, pos);
    return Acceptable;
}

}  // namespace talvenor
