#pragma once
// The five global hotkeys: composed from the settings, registered with the
// platform's hotkey service, and the handler every press reaches.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/HotkeyService.h"
#include "platform/Types.h"

namespace mrv {

// What config.ini's [hotkey] section holds.
struct HotkeyKeyNames {
    int32_t ctrl = 0;  // 1 adds Ctrl to every hotkey
    int32_t alt = 0;   // 1 adds Alt to every hotkey
    std::string ins1, cwnd, start, stop, record;
};

class IniFile;
// The [hotkey] section: ctrl and alt (default 0), the five key names (empty when missing).
HotkeyKeyNames ReadHotkeyKeyNames(const IniFile& ini);

struct HotkeyCodes {
    uint32_t ins1 = 0, cwnd = 0, start = 0, stop = 0, record = 0;
};

// The text a key name is converted from: "ctrl+alt+", "ctrl+" or "alt+"
// before it when the matching flags are 1.
std::string ComposeHotkeyText(const std::string& keyName, int32_t ctrl, int32_t alt);

// The stop code itself, then the same key with every further set of Shift,
// Ctrl, Alt and Win that it does not have already, so that a stop still works
// while a script holds any of those down. Empty for the code 0.
std::vector<uint32_t> StopHotkeyVariants(uint32_t stopCode);

// Whether X takes the combination for itself while Alt is held too: Ctrl with
// F1...F12 (Ctrl+Alt+F1...F12 switch consoles), so such a stop key cannot end
// a script that holds Alt down.
bool ClashesWithConsoleSwitch(uint32_t code);

// The command-line player's stop combination: the text of --stop-key when it
// was given, else the stop key that config.ini composes; 0 for none.
uint32_t PlayerStopCode(const std::optional<std::string>& stopKeyOption, const HotkeyKeyNames& ini);

// What a press may do. Each is called on the user-interface thread.
struct HotkeyActions {
    std::function<int32_t()> runState;  // 0 idle, 1 playing, 2 recording
    std::function<bool()> windowMode;
    std::function<void()> windowModeOn;  // takes the window the main window shows as the target
    std::function<void()> windowModeOff;
    // The buttons, clicked from code: they run whatever the state.
    std::function<void()> clickOn;
    std::function<void()> clickOff;
    std::function<void()> clickRecord;
    // Quick insert: the pointer in screen coordinates, the same point in the
    // target window's client coordinates, the colour of the last snapshot at a
    // point, and the editor's insertion above its caret line.
    std::function<Point()> cursorPos;
    std::function<Point(Point)> toTargetClient;
    std::function<std::string(int32_t, int32_t)> pixelColorText;
    std::function<void(const std::vector<std::string>&)> insertTemplate;
};

class GlobalHotkeys {
public:
    // service may be null (a platform without global hotkeys): the codes are
    // still kept and presses can be fed in by hand. Otherwise presses reported
    // by the service reach HotKeyManager1HotKeyPressed.
    GlobalHotkeys(HotkeyService* service, HotkeyActions actions);
    ~GlobalHotkeys();  // presses reach nothing afterwards; the registrations stay with the service
    GlobalHotkeys(const GlobalHotkeys&) = delete;
    GlobalHotkeys& operator=(const GlobalHotkeys&) = delete;

    // Whether the stop key is also registered with held Shift, Ctrl, Alt or Win
    // (StopHotkeyVariants). On unless switched off before LoadHotkeys.
    void setStopWithHeldModifiers(bool on) { stopWithHeldModifiers_ = on; }

    // Composes the five codes from the settings, keeps them, and registers
    // them in the order ins1, cwnd, start, stop, record. Nothing registered
    // before is withdrawn: a replaced combination stays held and does nothing.
    void LoadHotkeys(const HotkeyKeyNames& names);
    const HotkeyCodes& codes() const { return codes_; }

    // The handler of every press, hotKey being the code of the keys pressed.
    void HotKeyManager1HotKeyPressed(uint32_t hotKey);
    // Inserts "LCLICK(x,y)  // #RRGGBB" for the pointer into the editor.
    void QuickInsert();

private:
    bool isStop(uint32_t hotKey) const;

    HotkeyService* service_;
    HotkeyActions actions_;
    HotkeyCodes codes_;
    std::set<uint32_t> stopVariants_;
    bool stopWithHeldModifiers_ = true;
};

}  // namespace mrv
