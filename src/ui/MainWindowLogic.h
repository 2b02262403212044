#pragma once
// frmMain without Qt: what the main window decides. It owns the engine, the
// recorder and the scheduler, takes every button, tray click and menu item,
// and tells its view what to show. The Qt window (and any other front end)
// only draws what the view interface is told and forwards its events here.
#include <memory>
#include <string>

#include "core/MainView.h"
#include "core/Settings.h"
#include "core/UiLoop.h"
#include "platform/Desktop.h"
#include "scheduler/Scheduler.h"
#include "ui/DesktopLimits.h"

namespace mrv {

class Engine;
class Recorder;

namespace ui {

// The windows the main window shows and hides with its buttons.
enum class Companion { Log, Scheduler, Settings };

// The tray menu's items that act.
enum class TrayItem { Play, Record, Stop, Editor, Exit };

// The main window as its logic sees it: what the engine shows through
// MainView, and what only the window itself does. Texts are UTF-8.
class MainWindowView : public MainView {
public:
    // An error box with an OK button, titled "Morvane".
    virtual void showError(const std::string& text) = 0;
    // A question box with Yes and No, titled "Morvane"; true for Yes.
    virtual bool askYesNo(const std::string& text) = 0;
    // A script file chosen in the open dialog; empty when the user cancelled.
    virtual std::string askScriptFile() = 0;
    // Opens a file or an address with the desktop's program for it; false when nothing took it.
    virtual bool openFile(const std::string& path) = 0;
    virtual bool openUrl(const std::string& url) = 0;

    virtual bool isCompanionVisible(Companion window) const = 0;
    virtual void setCompanionVisible(Companion window, bool visible) = 0;
    // Shows the editor when hidden and hides it when shown; the main window hides.
    virtual void toggleEditor() = 0;

    virtual bool trayAvailable() const = 0;
    // The main window goes into the tray (no taskbar button).
    virtual void hideToTray() = 0;
    // Out of the tray: not minimised, shown, raised and active.
    virtual void restoreFromTray() = 0;
    virtual void closeMainWindow() = 0;  // ends the program

    // Both apply to the main window and the editor.
    virtual void setStayOnTop(bool on) = 0;
    virtual void setTranslucent(bool on) = 0;
    virtual void setSchedulerCaption(const std::string& caption) = 0;  // cbSchedOn
    // The desktop cannot give a feature: its controls (the editor's readouts
    // too) are greyed out for good, whatever the run state enables later, with
    // hint as their hint. (A desktop that gives everything never calls it.)
    virtual void setUnavailable(Feature /*feature*/, const std::string& /*hint*/) {}
};

// Where the program's files are, each with a trailing separator.
struct ProgramDirs {
    std::string appDir;      // log.txt, screens/
    std::string libraryDir;  // the hook library, and the help when shareDir is empty
    std::string shareDir;    // sound/ and the help of an installed copy; may be empty
};

class MainWindowLogic : private SchedulerActions {
public:
    MainWindowLogic(const Desktop& desktop, UiLoop& loop, MainWindowView& view, ProgramDirs dirs);
    ~MainWindowLogic() override;
    MainWindowLogic(const MainWindowLogic&) = delete;
    MainWindowLogic& operator=(const MainWindowLogic&) = delete;

    Engine& engine() { return *engine_; }
    Recorder& recorder() { return *recorder_; }
    Scheduler& scheduler() { return *scheduler_; }

    // What the desktop cannot give: shown greyed out with why, and refused.
    void setDesktopLimits(DesktopLimits limits);
    const DesktopLimits& desktopLimits() const { return limits_; }

    // The main window went into the tray and the tray icon has not brought it back.
    bool MinimizedToTray = false;

    // Start, record and stop: the buttons, the tray menu, the hotkeys and the
    // scheduler all come here, whatever the buttons' state; the run state decides.
    void cmdOnClick();
    void cmdRecordClick();
    void cmdOffClick();
    void trayMenuClick(TrayItem item);
    void CoolTrayIcon1DblClick();  // a click or double-click on the tray icon
    void minimized();              // the user minimised the main window

    // Reads a script file into the engine; false (script and line count as
    // they were) when it cannot be read. path is in the system's 8-bit encoding.
    bool LoadScript(const std::string& path);
    void sbtnLoadMacroClick();
    // Refused while a script plays or records.
    void sbtnEditorClick();
    void toggleCompanion(Companion window);  // sbtnLog, sbtnScheduler, sbtnSetting
    void sbtnHelpClick();
    void Image1Click();  // the maker's site
    // The update check found another version: the user may open the site.
    void newVersionFound(const std::string& text);

    // What LoadSettings read: the live settings and the site's address.
    void settingsLoaded(const Settings& live, const std::string& site);
    // Showing the settings dialog reads [window] sound into the live setting.
    void soundSettingRead(int32_t sound);
    bool updateCheckOn() const;
    const std::string& site() const { return site_; }

    void Timer1Timer();  // the window under the pointer, while window mode is off
    // The program ends: a playing worker is told to stop; nothing waits for it.
    void programEnding();

private:
    // What the scheduler's events do: START and STOP click the buttons from
    // code, OPEN replaces the executed lines alone.
    void startClick() override { cmdOnClick(); }
    void stopClick() override { cmdOffClick(); }
    void replaceScriptLines(std::vector<std::string> lines) override;

    Desktop desktop_;
    MainWindowView& view_;
    ProgramDirs dirs_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Recorder> recorder_;
    std::unique_ptr<Scheduler> scheduler_;
    std::string site_ = "https://morvane.net";
    DesktopLimits limits_;
};

}  // namespace ui
}  // namespace mrv
