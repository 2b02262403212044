#pragma once
// frmScheduler without Qt: what the scheduler window decides. The table and
// its tick are the Scheduler's; this class turns the window's buttons into
// edits of it (with the time prompt and the file dialog), loads and saves it,
// and tells the view which cells, captions and messages to show.
#include <optional>
#include <string>
#include <vector>

#include "scheduler/Scheduler.h"

namespace mrv::ui {

// The scheduler window as its logic sees it. Texts and file names are UTF-8.
class SchedulerWindowView {
public:
    virtual ~SchedulerWindowView() = default;
    virtual void setTitle(const std::string& title) = 0;
    virtual void setColumnTitles(const std::vector<std::string>& titles) = 0;  // sgEvents' header row
    virtual void setEventTypes(const std::vector<std::string>& types) = 0;     // cbEventType's entries
    virtual int eventTypeIndex() const = 0;                                    // -1 when none is selected
    virtual void setCountText(const std::string& text) = 0;                    // Label1

    // sgEvents. A row count below the selected row moves the selection into the rows left.
    virtual void setRowCount(int rows) = 0;
    virtual void setCell(int row, int column, const std::string& text) = 0;
    virtual int currentRow() const = 0;  // -1 when no row is selected
    virtual void setCurrentRow(int row) = 0;

    // The add prompt, showing defaultText; nothing when cancelled.
    virtual std::optional<std::string> askTime(const std::string& defaultText) = 0;
    // OpenDialog, cleared before each use; empty when cancelled.
    virtual std::string askFile() = 0;
    // An error box with an OK button, titled "Morvane".
    virtual void showError(const std::string& text) = 0;
    // tmrProc.
    virtual void setTimerRunning(bool running) = 0;
};

class SchedulerWindowLogic {
public:
    // Shows `scheduler`, which must outlive this object, and follows its changes.
    SchedulerWindowLogic(Scheduler& scheduler, SchedulerWindowView& view);
    ~SchedulerWindowLogic();
    SchedulerWindowLogic(const SchedulerWindowLogic&) = delete;
    SchedulerWindowLogic& operator=(const SchedulerWindowLogic&) = delete;

    // The window's captions, the event types and the rows, the first row selected.
    void FormCreate();

    void cmdAddEventClick();
    void cmdDelEventClick();
    void cmdSaveClick();
    void cmdLoadClick();
    void tmrProcTimer();
    // The main window's cbSchedOn: tmrProc runs exactly while the scheduler is on.
    void setSchedulerOn(bool on);

private:
    void refresh();
    void showMarks(const std::vector<size_t>& marked);

    Scheduler& scheduler_;
    SchedulerWindowView& view_;
};

}  // namespace mrv::ui
