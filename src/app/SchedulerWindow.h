#pragma once
// frmScheduler: the scheduler window, a view of SchedulerWindowLogic. It draws
// what the logic tells it and forwards its buttons and its timer there.
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "scheduler/Scheduler.h"
#include "ui/SchedulerWindowLogic.h"

class QComboBox;
class QFileDialog;
class QLabel;
class QTableWidget;
class QTimer;
class QToolButton;

namespace mrv {

class frmScheduler : public QWidget, private ui::SchedulerWindowView {
    Q_OBJECT
public:
    // The window shows `scheduler`, which must outlive it.
    explicit frmScheduler(Scheduler& scheduler, QWidget* parent = nullptr);
    ~frmScheduler() override;

    Scheduler& scheduler() { return scheduler_; }

    // The buttons go straight to the logic; the timer and the main window's
    // cbSchedOn (tmrProc runs exactly while the scheduler is on) come through here.
    void tmrProcTimer() { logic_.tmrProcTimer(); }
    void setSchedulerOn(bool on) { logic_.setSchedulerOn(on); }

    // The grid's font: Lucida Console when installed, else the system's fixed-width font; 8 points.
    static QFont gridFont();
    // OpenDialog, made at its first use; for loading, saving and the OPEN event's file.
    QFileDialog* openDialog();

    // For tests: answers in place of the dialogs. promptHook gets the default
    // text and returns the entry, or nothing for a cancelled prompt;
    // openDialogHook returns a file name, empty for a cancelled dialog.
    std::function<std::optional<QString>(const QString& defaultText)> promptHook;
    std::function<QString()> openDialogHook;

private:
    // The view.
    void setTitle(const std::string& title) override;
    void setColumnTitles(const std::vector<std::string>& titles) override;
    void setEventTypes(const std::vector<std::string>& types) override;
    int eventTypeIndex() const override;
    void setCountText(const std::string& text) override;
    void setRowCount(int rows) override;
    void setCell(int row, int column, const std::string& text) override;
    int currentRow() const override;
    void setCurrentRow(int row) override;
    std::optional<std::string> askTime(const std::string& defaultText) override;
    std::string askFile() override;
    void showError(const std::string& text) override;
    void setTimerRunning(bool running) override;

    Scheduler& scheduler_;
    QToolButton *cmdAddEvent, *cmdDelEvent, *cmdSave, *cmdLoad;
    QComboBox* cbEventType;
    QLabel* Label1;
    QTableWidget* sgEvents;
    QFileDialog* OpenDialog = nullptr;
    QTimer* tmrProc;
    ui::SchedulerWindowLogic logic_;  // last: it draws into the widgets above
};

}  // namespace mrv
