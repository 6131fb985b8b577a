#pragma once

#include <QValidator>

#include <functional>

namespace talvenor {

// A field's rule as Qt's line edits take one, after Qt's line-edits
// example with the core's rule in place of QIntValidator: a line edit runs
// its validator on every change of its text (typed, pasted, dropped,
// undone or set) and shows the text and caret it gives back. typed hands
// them to the session, which cleans and keeps the text once and says where
// the caret goes; nothing is ever refused, so Qt never undoes a keystroke
// on its own.
class EntryValidator : public QValidator {
public:
    using Typed = std::function<void(QString& text, int& caret)>;
    EntryValidator(Typed typed, QObject* parent);

    State validate(QString& input, int& pos) const override;

private:
    Typed typed_;
};

}  // namespace talvenor
