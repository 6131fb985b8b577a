#pragma once

#include "app/services.h"
#include "plan/plan_view.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace talvenor {

// "Ernteplan": the chopper's capacity, the fields to plan, the plan's day
// and field tables with their summary, what was left out and the legend,
// and the plan saved for the contractor as CSV and as a PDF. The
// plan itself is the Season's (Season::plan), asked anew for every change.
class HarvestPlanDialog : public QDialog {
    Q_OBJECT

public:
    struct Offered {
        std::string fieldId;
        std::string name;
    };
    // The plan of the fields so chosen at the capacity typed.
    using Planner = std::function<PlanView(const std::vector<std::string>& fieldIds, const std::string& capacity)>;

    // saveDialog and reporter are the window's; what they show stands over this dialog.
    HarvestPlanDialog(std::vector<Offered> fields, Planner planner, SaveDialog* saveDialog, ErrorReporter* reporter,
                      QWidget* parent = nullptr);
    ~HarvestPlanDialog() override;

    const PlanView& shown() const { return view_; }

private:
    // Planned anew from the boxes; a refusal is shown beside the capacity,
    // the plan shown goes and cannot be saved. toTheBox: the capacity takes
    // the focus on a refusal (Enter in it, "Planen"), not on a tick.
    void plan(bool toTheBox);
    void showPlan(const PlanView& view);
    void saveCsv();
    void savePdf();
    bool save(const QString& suggestedName, const QString& title, const QString& filter, const std::string& bytes);

    std::vector<Offered> offered_;
    Planner planner_;
    SaveDialog* saveDialog_;
    ErrorReporter* reporter_;
    std::unique_ptr<SaveDialog> ownSaveDialog_;
    std::unique_ptr<ErrorReporter> ownReporter_;
    PlanView view_;
    QLineEdit* capacity_;
    QLabel* refusal_;
    QListWidget* fields_;
    QLabel* capacityLine_;
    QTableWidget* days_;
    QTableWidget* plan_;
    QLabel* summary_;
    QLabel* leftOut_;
    QLabel* legend_;
    QPushButton* csv_;
    QPushButton* pdf_;
};

// The plan on A4, as the dialog saves it: the title, the capacity, the day
// table, the field table, the summary, what was left out and the legend. On
// one page in type from 9 pt down to 5 pt where it fits (thirty fields and
// their days do), else in 8 pt on as many pages as it takes, each table's
// head again at a page's top. Empty where the PDF cannot be made.
QByteArray harvestPlanPdf(const PlanView& view);

}  // namespace talvenor
