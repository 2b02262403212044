#pragma once
// What the engine reads from and writes to the main window and its companions
// (tray icon, log window, editor). The windows implement it; the command-line
// player and the tests have their own. Every text is UTF-8; texts that come
// from a script (Windows-1251 bytes) are converted before they get here.
#include <cstdint>
#include <string>

namespace mrv {

enum class RepeatMode { Repeat, Limit, Timer };

// Controls disabled while a script plays or records.
enum RunControl : unsigned {
    kCmdOn = 1u << 0,
    kCmdRecord = 1u << 1,
    kTrayRecord = 1u << 2,  // nRecord
    kTrayPlay = 1u << 3,    // nPlay
    kTrayEditor = 1u << 4,  // N2
    kRepeatGroup = 1u << 5, // GroupBox1
    kAllRunControls = 0x3F,
};

class MainView {
public:
    virtual ~MainView() = default;

    // Repeat-mode group (read at the moment of each test)
    virtual RepeatMode repeatMode() const = 0;
    virtual std::string limitText() const = 0;  // txtLimit
    virtual void setLimitText(const std::string& text) = 0;
    virtual std::string eachValueText() const = 0;  // txtEachValue
    virtual void setEachValueText(const std::string& text) = 0;
    virtual int repeatTypeIndex() const = 0;         // cbRepeatType: 0 s, 1 min, 2 h

    // Status bar panels 0 and 1
    virtual void setStatusText(int panel, const std::string& text) = 0;
    // Enables or disables the controls in the mask
    virtual void setControlsEnabled(unsigned mask, bool enabled) = 0;
    virtual void setTrayIcon(int index) = 0;  // 0 idle, 1 playing, 2 recording
    virtual void showBalloon(const std::string& text) = 0;  // title "Morvane"
    virtual void hideBalloon() = 0;
    virtual void showMessage(const std::string& text) = 0;  // information box with OK
    virtual void hideEditor() = 0;

    // Log window
    virtual void appendLogLine(const std::string& line) = 0;
    virtual void clearLog() = 0;
    virtual void setLogVisible(bool visible) = 0;

    // Window-mode group
    virtual void setWindowModeLabel(bool on) = 0;
    virtual void setWindowUnderCursor(uint32_t handle, uint32_t pid, const std::string& exeName) = 0;

    // Notifications that have no control of their own
    virtual void runStateChanged(int /*state*/) {}
    // A step raised an error; the run's worker has ended (the windows stay silent).
    virtual void stepFailed(int /*lineNumber*/, const std::string& /*reason*/) {}
};

}  // namespace mrv
