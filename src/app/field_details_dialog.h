#pragma once

#include "numbers/failure.h"
#include "records/field_details.h"

#include <QDialog>

#include <array>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace talvenor {

// A field's details in their eight boxes. OK hands what is typed to `save`,
// which answers with a refusal (German, naming the box) or none: refused,
// the dialog stays open with everything as typed; a refusal about one box
// (its key in Failure::field, as fieldBoxKey gives it) is said just below
// that box, which is marked, described by it and given the focus with its
// text chosen; any other below all the boxes. Saved, it closes.
class FieldDetailsDialog : public QDialog {
    Q_OBJECT

public:
    using Save = std::function<std::optional<Failure>(const FieldBoxes& boxes)>;
    FieldDetailsDialog(const FieldBoxes& boxes, Save save, QWidget* parent = nullptr);

    FieldBoxes boxes() const;
    void accept() override;

private:
    void unmark();
    void mark(FieldBox box, const QString& message);

    Save save_;
    QLineEdit* name_;
    QLineEdit* variety_;
    QLineEdit* maturity_;
    QLineEdit* sown_;
    QLineEdit* area_;
    QLineEdit* latitude_;
    QLineEdit* longitude_;
    QPlainTextEdit* notes_;
    // Each box with the line below it that says why it was refused, in
    // FieldBox's order.
    struct Marked {
        QWidget* box;
        QLabel* problem;
    };
    std::array<Marked, std::size(fieldBoxesInOrder)> marked_ = {};
    QLabel* refusal_;
};

}  // namespace talvenor
