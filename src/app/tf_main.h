#pragma once

#include "app/controls.h"
#include "app/services.h"
#include "app/widget_factory.h"
#include "estimators/grid.h"
#include "estimators/outcome.h"
#include "export/export_lines.h"

#include <QWidget>

#include <functional>

class QFrame;
class QLineEdit;
class QPushButton;

namespace talvenor {

// The main window: a menu bar and four calculator panels stacked on one
// spot. Handlers read texts, call the core and apply its outcome.
class TF_Main : public QWidget {
    Q_OBJECT

public:
    explicit TF_Main(Services services, QWidget* parent = nullptr);

    // Every control; builds the panels not yet opened first.
    const Controls& controls();
    const Registers& registers() const { return registers_; }
    Panel visiblePanel() const;
    // The buttons that Enter and Esc click while the focus is not on a button.
    QPushButton* defaultButton() const;
    QPushButton* cancelButton() const;
    // Names in Tab order for a panel (the menu bar not included).
    static QStringList tabOrder(Panel panel);

    // Loads a file that "Datenexport" wrote: its panel becomes the visible
    // one with the file's entry texts, each through its field's rule as if
    // typed. Results, registers and the row spacing stay. A file that is no
    // such export gets a message naming it and the first offending line,
    // and nothing changes.
    void openExport(const QString& path);

public slots:
    void BBErnteClick();
    void BitBtn1Click();
    void BitBtn2Click();
    void BBKornClick();
    void BBBeendenClick();
    void BB_ExportClick();
    void BB1_BerechnenClick();
    void BitBtn3Click();
    void BB2_BerechnenClick();
    void BB2_LoeschenClick();
    void BB_Berechnung_31Click();
    void BitBtn5Click();
    void BB_Berechnung_32Click();
    void BitBtn4Click();
    void BB4_BerechnenClick();
    void BB4_LoschClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;

private:
    void FormCreate();
    void fitFrame();
    void buildPanel(Panel panel);
    void buildAllPanels();
    void wire(QWidget* part);
    void setTabOrder();
    QPushButton* keyButton(bool enter) const;
    void integerFieldChange();
    void decimalFieldChange();
    void applyRule(QLineEdit* field, std::string (*rule)(std::string_view));
    void showPanel(Panel panel);
    void apply(const Outcome& outcome);
    void report(const std::string& message);
    void guarded(const std::function<void()>& handler);

    std::string text(const QString& name) const;
    // Runs a calculate or clear button's calculation from the core.
    void calculate(const char* button);

    Services services_;
    Registers registers_;
    Controls controls_;
    ui::WidgetFactory make_{controls_};
    QFrame* panels_[4] = {};
    bool frameFitted_ = false;
};

}  // namespace talvenor
