/*
 * Reads the [hotkey] settings, turns each key name into a code by putting the shared ctrl and alt
 * flags before it, and has GlobalHotkeys register those codes with the platform service and route
 * every press to the actions. The stop key may be registered in several modifier variants, kept in
 * a set that isStop consults alongside the plain stop code. Until LoadHotkeys runs every code is 0
 * and the variant set is empty, so no press matches anything.
 */
#include "program/Hotkeys.h"

#include "program/IniFile.h"
#include "platform/HotkeyNames.h"

namespace mrv {

HotkeyKeyNames ReadHotkeyKeyNames(const IniFile& ini) {
    HotkeyKeyNames n;
    n.ctrl = ini.readInteger("hotkey", "ctrl", 0);
    n.alt = ini.readInteger("hotkey", "alt", 0);
    n.ins1 = ini.readString("hotkey", "ins1", "");
    n.cwnd = ini.readString("hotkey", "cwnd", "");
    n.start = ini.readString("hotkey", "start", "");
    n.stop = ini.readString("hotkey", "stop", "");
    n.record = ini.readString("hotkey", "record", "");
    return n;
}

std::string ComposeHotkeyText(const std::string& keyName, int32_t ctrl, int32_t alt) {
    // Only the value 1 counts, so a flag of 2 adds nothing; for example "F9" with ctrl 1 and alt 0
    // gives "ctrl+F9".
    if (ctrl == 1 && alt == 1) return "ctrl+alt+" + keyName;
    if (ctrl == 1) return "ctrl+" + keyName;
    if (alt == 1) return "alt+" + keyName;
    return keyName;
}

std::vector<uint32_t> StopHotkeyVariants(uint32_t stopCode) {
    std::vector<uint32_t> out;
    if (stopCode == 0) return out;
    out.push_back(stopCode);
    static const uint32_t bits[] = {kHotkeyShift, kHotkeyCtrl, kHotkeyAlt, kHotkeyWin};
    // Every non-empty subset of the modifiers the code lacks, smallest first.
    for (uint32_t subset = 1; subset < 16; ++subset) {
        uint32_t extra = 0;
        for (int i = 0; i < 4; ++i)
            if (subset & (1u << i)) extra |= bits[i];
        if ((extra & stopCode) == 0) out.push_back(stopCode | extra);
    }
    return out;
}

bool ClashesWithConsoleSwitch(uint32_t code) {
    constexpr uint32_t kF1 = 0x70, kF12 = 0x7B;  // virtual-key codes
    // Only Ctrl is required; Shift, Alt or Win held as well do not change the answer.
    const uint32_t key = code & kHotkeyKeyMask;
    return (code & kHotkeyCtrl) != 0 && key >= kF1 && key <= kF12;
}

uint32_t PlayerStopCode(const std::optional<std::string>& stopKeyOption, const HotkeyKeyNames& ini) {
    // A given --stop-key wins outright; config.ini's stop name and its flags are then not looked
    // at.
    if (stopKeyOption) return HotkeyTextToCode(*stopKeyOption);
    return HotkeyTextToCode(ComposeHotkeyText(ini.stop, ini.ctrl, ini.alt));
}

GlobalHotkeys::GlobalHotkeys(HotkeyService* service, HotkeyActions actions)
    : service_(service), actions_(std::move(actions)) {
    // The handler keeps this; copying is deleted and the destructor clears it, so the pointer
    // never outlives the object.
    if (service_) service_->setPressedHandler([this](uint32_t code) { HotKeyManager1HotKeyPressed(code); });
}

GlobalHotkeys::~GlobalHotkeys() {
    // An empty handler, so the service no longer calls into a destroyed object.
    if (service_) service_->setPressedHandler({});
}

void GlobalHotkeys::LoadHotkeys(const HotkeyKeyNames& n) {
    auto compose = [&](const std::string& name) { return HotkeyTextToCode(ComposeHotkeyText(name, n.ctrl, n.alt)); };
    auto registerCode = [this](uint32_t code) {
        // The service refuses 0 and combinations held already; the result is not needed.
        if (service_ && code != 0) service_->registerHotkey(code);
    };
    codes_.ins1 = compose(n.ins1);
    registerCode(codes_.ins1);
    codes_.cwnd = compose(n.cwnd);
    registerCode(codes_.cwnd);
    codes_.start = compose(n.start);
    registerCode(codes_.start);
    codes_.stop = compose(n.stop);
    // Cleared so that a reload with another stop key no longer treats the old variants as stops.
    stopVariants_.clear();
    if (stopWithHeldModifiers_) {
        // The first variant is codes_.stop itself, so the plain key is registered on this path
        // too.
        for (uint32_t code : StopHotkeyVariants(codes_.stop)) {
            stopVariants_.insert(code);
            registerCode(code);
        }
    } else {
        registerCode(codes_.stop);
    }
    codes_.record = compose(n.record);
    registerCode(codes_.record);
}

bool GlobalHotkeys::isStop(uint32_t hotKey) const {
    return hotKey == codes_.stop || stopVariants_.count(hotKey) != 0;
}

void GlobalHotkeys::HotKeyManager1HotKeyPressed(uint32_t hotKey) {
    if (hotKey == 0) return;
    // Quick insert and the window-mode toggle act only while idle. These two checks are not
    // chained to the rest, so a code equal to both ins1 and start runs both actions.
    if (hotKey == codes_.ins1 && actions_.runState() == 0) QuickInsert();
    if (hotKey == codes_.cwnd && actions_.runState() == 0) {
        if (actions_.windowMode())
            actions_.windowModeOff();
        else
            actions_.windowModeOn();
    }
    // Start, stop and record act in any state; when codes coincide, start is taken before stop and
    // stop before record.
    if (hotKey == codes_.start)
        actions_.clickOn();
    else if (isStop(hotKey))
        actions_.clickOff();
    else if (hotKey == codes_.record)
        actions_.clickRecord();
}

void GlobalHotkeys::QuickInsert() {
    Point p = actions_.cursorPos();
    // In window mode the colour is also read at the converted client point, the same point the
    // line names.
    if (actions_.windowMode()) p = actions_.toTargetClient(p);
    const std::string line = "LCLICK(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")  // #" +
                             actions_.pixelColorText(p.x, p.y);
    actions_.insertTemplate({line});
}

}  // namespace mrv
