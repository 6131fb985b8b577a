#pragma once

#include "app/controls.h"
#include "app/services.h"
#include "app/widget_factory.h"
#include "session/session.h"
#include "session/session_file.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace talvenor {

class FieldBook;
class FieldsWindow;

// The main window: a menu bar and four calculator panels stacked on one
// spot. An adapter over the core's Session: it hands the session every
// click, key, text change and tick, and shows the effects that come back.
class TF_Main : public QWidget {
    Q_OBJECT

public:
    explicit TF_Main(Services services, QWidget* parent = nullptr);
    ~TF_Main() override;

    // Every control; builds the panels not yet opened first.
    const Controls& controls();
    const Registers& registers() const { return session_.registers(); }
    Panel visiblePanel() const { return session_.visiblePanel(); }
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

    // At start: a snapshot left by a run that did not end normally is
    // restored, with a notice; one that cannot be read is moved aside as
    // "session.bad" and the start is the usual one.
    void restoreSession();

    // "Probe speichern": the visible panel as a sample of a field the user
    // chooses or names anew, in the records' file at once.
    void saveSample();
    // "Felder": the window of the fields and their samples.
    void showFields();
    FieldsWindow* fieldsWindow() const { return fieldsWindow_; }
    // Where the window's content scrolls, on a screen too small for it.
    QScrollArea* scroller() const { return scroller_; }

    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void fitFrame();
    // Fits the window into the screen's free part: its fixed place and
    // size where they fit, as before; otherwise moved, shrunk and scrolled.
    void placeOnScreen(const QMargins& frame);
    // Puts the controls into a scroll area, once, for a screen too small.
    void scrollContent();
    // The controls' parent: the window, or the scroll area's content.
    QWidget* canvas() { return canvas_ ? canvas_ : this; }
    void buildPanel(Panel panel);
    void buildAllPanels();
    // panel: the part's panel, none for the menu bar.
    void wire(QWidget* part, std::optional<Panel> panel);
    void setTabOrder();
    void click(const std::string& button);
    void typed(QLineEdit* field, QString& text, int& caret);
    void showPanel(Panel panel);
    void apply(const std::vector<Effect>& effects);
    void apply(const Outcome& outcome);
    void save(const SaveFile& file);
    void report(const std::string& message);
    void showNotices(const std::vector<std::string>& texts);
    // Schedules a snapshot when the session moved since the last one.
    void noteChange();
    void writeSnapshot();
    // A sample's part opened into its panel, as a restore is shown.
    void openSampleSnapshot(const std::string& snapshot);
    // Built at the first use: the window starts without reading the records.
    FieldBook& fieldBook();
    // Once the window runs, an existing records' file is read on another
    // thread, so that "Felder" opens at once.
    void readRecordsAhead();

    Services services_;
    Session session_;
    Controls controls_;
    ui::WidgetFactory make_{controls_};
    QFrame* panels_[4] = {};
    QLabel* notices_ = nullptr;
    bool frameFitted_ = false;
    bool placed_ = false;
    QScrollArea* scroller_ = nullptr;
    QWidget* canvas_ = nullptr;
    QTimer snapshotTimer_;
    std::uint64_t savedRevision_ = 0;

    // The window's own snapshot file, taken at the first write or from the
    // interrupted session it restores, and the lasting notice "P_Sicherung"
    // while it cannot be written (tf_main_handlers.cpp).
    SnapshotFile& snapshotFile();
    void showSaveProblem(const std::optional<std::string>& problem);
    std::unique_ptr<SnapshotFile> snapshotFile_;
    QLabel* saveProblem_ = nullptr;
    QTimer saveRetryTimer_;

    std::unique_ptr<FieldBook> fieldBook_;
    FieldsWindow* fieldsWindow_ = nullptr;

    // The fields' validators, which hand their texts to the session: gone
    // first, before the session, so that a field torn down with the window
    // afterwards validates nothing.
    QObject validators_;
};

}  // namespace talvenor
