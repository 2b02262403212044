#pragma once
// frmScheduler: the scheduler window. It shows the table of a Scheduler and
// forwards its buttons and its timer to it; the work is done there.
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "scheduler/Scheduler.h"

class QComboBox;
class QFileDialog;
class QLabel;
class QTableWidget;
class QTimer;
class QToolButton;

namespace mrv {

class frmScheduler : public QWidget {
    Q_OBJECT
public:
    // The window shows `scheduler`, which must outlive it.
    explicit frmScheduler(Scheduler& scheduler, QWidget* parent = nullptr);
    ~frmScheduler() override;

    Scheduler& scheduler() { return scheduler_; }

    // The handlers, by their names.
    void cmdAddEventClick();
    void cmdDelEventClick();
    void cmdSaveClick();
    void cmdLoadClick();
    void tmrProcTimer();
    // The main window's cbSchedOn: tmrProc runs exactly while the scheduler is on.
    void setSchedulerOn(bool on);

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
    void FormCreate();
    void refresh();
    void showMarks(const std::vector<size_t>& marked);
    void setCell(int row, int column, const QString& text);
    QString runOpenDialog();
    std::optional<std::string> askTime(const std::string& defaultText);

    Scheduler& scheduler_;
    QToolButton *cmdAddEvent, *cmdDelEvent, *cmdSave, *cmdLoad;
    QComboBox* cbEventType;
    QLabel* Label1;
    QTableWidget* sgEvents;
    QFileDialog* OpenDialog = nullptr;
    QTimer* tmrProc;
};

}  // namespace mrv
