#pragma once

#include "records/field_details.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace talvenor {

// A field's details in their eight boxes. OK hands what is typed to `save`,
// which answers with a refusal (German, naming the box) or none: refused,
// the dialog stays open with everything as typed and says why below the
// boxes; saved, it closes.
class FieldDetailsDialog : public QDialog {
    Q_OBJECT

public:
    using Save = std::function<std::optional<std::string>(const FieldBoxes& boxes)>;
    FieldDetailsDialog(const FieldBoxes& boxes, Save save, QWidget* parent = nullptr);

    FieldBoxes boxes() const;
    void accept() override;

private:
    Save save_;
    QLineEdit* name_;
    QLineEdit* variety_;
    QLineEdit* maturity_;
    QLineEdit* sown_;
    QLineEdit* area_;
    QLineEdit* latitude_;
    QLineEdit* longitude_;
    QPlainTextEdit* notes_;
    QLabel* refusal_;
};

}  // namespace talvenor
