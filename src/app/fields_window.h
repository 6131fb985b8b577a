#pragma once

#include "app/services.h"
#include "fields/field_list.h"
#include "fields/field_texts.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QDoubleSpinBox;
class QTreeWidget;

namespace talvenor {

class ChartView;
class FieldBook;
class Records;

// "Felder und Proben": the fields with their latest sample, the chosen
// field's samples, its chart and harvest forecast, and what can be done
// with them. A window of its own beside the calculators, not modal: a
// sample opened here shows in the main window.
class FieldsWindow : public QWidget {
    Q_OBJECT

public:
    // openSample shows a sample's part in the main window.
    FieldsWindow(FieldBook& book, const Services& services, std::function<void(const std::string& snapshot)> openSample,
                 QWidget* parent = nullptr);

    // Lists the records again (after a sample was saved), keeping the chosen field.
    void refresh();
    QString chosenField() const;
    QString chosenSample() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The rows of the list as the search and the order ask, from the list
    // worked out at the last refresh: what each key typed does.
    void showRows();
    void targetChanged();
    // Enter on a field: its samples take the focus.
    void openField();
    void fieldChosen();
    // The chosen field's details in their dialog, over this window.
    void editChosen();
    void sampleChosen();
    void showChart();
    void openChosen();
    void moveChosen();
    void deleteChosen();
    void undoDelete();
    void exportSeason();
    void exportArchive();
    void importArchive();
    void printReport();
    // "Wetterdaten laden": the picked file read and unpacked here, its
    // stations kept with the records (FieldBook::loadWeather).
    void loadWeather();
    // "Ernteplan" over this window, of the fields listed.
    void openPlan();
    // What another window saved meanwhile, or what a use other than the
    // lists' own read again, shown where the lists are open. Nobody asked
    // for it: a failure goes to the notice line, never into a message box.
    void refreshIfChangedElsewhere();
    // After a dialog it asked: in front again, with the focus.
    void comeBack();
    // Shrunk into the screen's free part where it is larger, and moved
    // there once placed where it runs off; scrolled where even its least
    // size does not fit.
    void fitIntoScreen();
    void scrollContent();
    void notice(const std::string& text, bool offerUndo = false);
    // The failure in a box over this window, which is in front again after it.
    void report(const std::string& message);
    // Writes bytes where the save dialog says; false when cancelled or refused (shown).
    bool saveBytes(const QString& suggestedName, FieldText title, FieldText filter, const std::string& bytes);
    // The records, or none after a failure that was shown (in the notice
    // line while quiet_). A reading of the file the lists were not built
    // from has them built again next.
    const Records* records();
    double target() const;

    FieldBook& book_;
    Services services_;
    // The dialogs and boxes of services_ that stand over this window.
    std::unique_ptr<ErrorReporter> ownReporter_;
    std::unique_ptr<SaveDialog> ownSaveDialog_;
    std::unique_ptr<FieldDialogs> ownFieldDialogs_;
    std::function<void(const std::string&)> openSample_;
    QLineEdit* search_;
    QComboBox* order_;
    QTreeWidget* fields_;
    QLabel* noFields_;
    QLabel* noMatch_;
    QLabel* details_;
    QPushButton* edit_;
    // Made once per reading of the records and per target, never per key.
    std::optional<FieldList> list_;
    QTreeWidget* samples_;
    QLabel* noSamples_;
    ChartView* chart_;
    QLabel* method_;
    QLabel* forecast_;
    QLabel* outlookNotes_;  // the weather's window and notes
    QDoubleSpinBox* target_;
    QLineEdit* advisor_;
    QLabel* notice_;
    QPushButton* undo_;
    QPushButton* open_;
    QPushButton* move_;
    QPushButton* delete_;
    QPushButton* print_;
    QScrollArea* scroller_ = nullptr;
    QTimer staleCheck_;
    bool framed_ = false;
    bool quiet_ = false;
    bool fieldColumnsFitted_ = false;  // to the first fields listed, then left to the user
    QString samplesOf_;  // the field whose samples are listed
    std::uint64_t drawn_ = 0;  // the book's readings() when the fields' list was built
};

}  // namespace talvenor
