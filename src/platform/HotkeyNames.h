#pragma once
// Hotkey texts ("ctrl+alt+F2", "Num 5") and the codes the hotkey services
// use: a Windows virtual-key code in the low byte plus one bit per modifier.
#include <cstdint>
#include <string_view>

namespace mrv {

enum : uint32_t {
    kHotkeyShift = 0x2000,
    kHotkeyCtrl = 0x4000,
    kHotkeyAlt = 0x8000,
    kHotkeyWin = 0x10000,
    kHotkeyModifiers = kHotkeyShift | kHotkeyCtrl | kHotkeyAlt | kHotkeyWin,
    kHotkeyKeyMask = 0xFF,
};

// Converts "mod+mod+Key" into a code. The modifier words "ctrl", "alt",
// "shift" and "win" come first, each followed by '+', and the key name last;
// words and names are matched without regard to case. The key names are
// "F1".."F24", "A".."Z", "0".."9", the named keys ("Space", "Enter", "Esc",
// "PgUp", "Num 5", "Num Lock", ...) and the signs of the main block ("-", "=",
// ",", ".", "/", ";", "'", "[", "]", "\", "`"). Anything else, an empty key
// name or a stray space gives 0, which means no key.
uint32_t HotkeyTextToCode(std::string_view text);

}  // namespace mrv
