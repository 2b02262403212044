#pragma once
// frmMain on Windows: the program's main window as a Win32 view of
// ui::MainWindowLogic, which owns the engine. It draws what the logic tells
// it, forwards every button, tray click and menu item there, and owns the
// companions (the editor, the scheduler window, the settings dialog, the log
// window), the tray icon, the global hotkeys and the update check. Laid out
// in pixels at 96 dpi, scaled to the monitor's. No Windows header is included.
#include <memory>
#include <string>
#include <vector>

#include "platform/Desktop.h"
#include "ui/DesktopLimits.h"
#include "ui/MainWindowLogic.h"

namespace mrv {
class Engine;
}

namespace mrv::winui {

// Where the program's files are, each with a trailing separator (UTF-8).
struct MainWindowDirs {
    std::string appDir;      // log.txt, screens/
    std::string libraryDir;  // mrv_hook.dll, and the help when shareDir is empty
    std::string configDir;   // config.ini
    std::string shareDir;    // sound/ and the help of an installed copy; may be empty
};

class WinMainWindow final : public ui::MainWindowView {
public:
    // Made hidden, with its companions, the tray icon and the hotkeys' handler.
    WinMainWindow(const Desktop& desktop, MainWindowDirs dirs, ui::DesktopLimits limits = {});
    ~WinMainWindow() override;
    WinMainWindow(const WinMainWindow&) = delete;
    WinMainWindow& operator=(const WinMainWindow&) = delete;

    void* handle() const;  // the HWND
    ui::MainWindowLogic& logic();
    Engine& engine();
    // Shows the window where config.ini puts it and loads the settings (FormShow).
    void show();
    // Loads a script file (UTF-8 path) as the load button does; false when it cannot be read.
    bool LoadScript(const std::string& path);

    // MainView
    RepeatMode repeatMode() const override;
    std::string limitText() const override;
    void setLimitText(const std::string& text) override;
    std::string eachValueText() const override;
    void setEachValueText(const std::string& text) override;
    int repeatTypeIndex() const override;
    void setStatusText(int panel, const std::string& text) override;
    void setControlsEnabled(unsigned mask, bool enabled) override;
    void setTrayIcon(int index) override;
    void showBalloon(const std::string& text) override;
    void hideBalloon() override;
    void showMessage(const std::string& text) override;
    void hideEditor() override;
    void appendLogLine(const std::string& line) override;
    void clearLog() override;
    void setLogVisible(bool visible) override;
    void setWindowModeLabel(bool on) override;
    void setWindowUnderCursor(uint32_t handle, uint32_t pid, const std::string& exeName) override;

    // MainWindowView
    void showError(const std::string& text) override;
    bool askYesNo(const std::string& text) override;
    std::string askScriptFile() override;
    bool openFile(const std::string& path) override;
    bool openUrl(const std::string& url) override;
    bool isCompanionVisible(ui::Companion window) const override;
    void setCompanionVisible(ui::Companion window, bool visible) override;
    void toggleEditor() override;
    bool trayAvailable() const override;
    void hideToTray() override;
    void restoreFromTray() override;
    void closeMainWindow() override;
    void setStayOnTop(bool on) override;
    void setTranslucent(bool on) override;
    void setSchedulerCaption(const std::string& caption) override;
    void setUnavailable(ui::Feature feature, const std::string& hint) override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace mrv::winui
