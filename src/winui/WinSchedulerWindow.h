#pragma once
// frmScheduler on Windows: a Win32 view of SchedulerWindowLogic. A fixed tool
// window with the add and delete buttons, the event type list, save and load,
// the event count and the event table as a list view. Closing only hides it;
// the table and tmrProc go on. No Windows header is included here.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace mrv {
class Scheduler;
}

namespace mrv::winui {

class WinSchedulerWindow {
public:
    // The window is made hidden, owned by `owner` (an HWND, or null), over
    // `scheduler`, which must outlive it.
    WinSchedulerWindow(Scheduler& scheduler, void* owner = nullptr);
    ~WinSchedulerWindow();
    WinSchedulerWindow(const WinSchedulerWindow&) = delete;
    WinSchedulerWindow& operator=(const WinSchedulerWindow&) = delete;

    void* handle() const;  // the HWND
    // The main window's scheduler button: shows or hides, nothing else.
    void toggleVisible();
    // The main window's cbSchedOn.
    void setSchedulerOn(bool on);

    // In place of the time prompt and OpenDialog, for a host that has no user
    // to answer them.
    std::function<std::optional<std::string>(const std::string& defaultText)> promptHook;
    std::function<std::string()> fileHook;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The one entry point: frmScheduler over the main window's scheduler.
std::unique_ptr<WinSchedulerWindow> CreateSchedulerWindow(Scheduler& scheduler, void* owner);

}  // namespace mrv::winui
