#include <gtest/gtest.h>

#include <string>

#include "platform/HotkeyNames.h"

namespace mrv {
namespace {

struct NameCase {
    const char* text;
    uint32_t code;
};

TEST(HotkeyNames, TextToCode) {
    const NameCase cases[] = {
        // What the settings dialog offers.
        {"F1", 0x70}, {"F12", 0x7B}, {"A", 0x41}, {"Z", 0x5A}, {"0", 0x30}, {"9", 0x39},
        // Without regard to case, modifiers first, in any order.
        {"f2", 0x71}, {"ctrl+F1", 0x4070}, {"CTRL+f1", 0x4070}, {"alt+F1", 0x8070}, {"ctrl+alt+F1", 0xC070},
        {"Alt+Ctrl+F1", 0xC070}, {"shift+F1", 0x2070}, {"win+F1", 0x10070}, {"ctrl+alt+shift+win+q", 0x1E051},
        {"ctrl+ctrl+F1", 0x4070},
        // Further function keys and named keys.
        {"F13", 0x7C}, {"F24", 0x87}, {"Space", 0x20}, {"Enter", 0x0D}, {"Return", 0x0D}, {"Tab", 0x09},
        {"Esc", 0x1B}, {"Escape", 0x1B}, {"Backspace", 0x08}, {"Insert", 0x2D}, {"Ins", 0x2D}, {"Delete", 0x2E},
        {"Del", 0x2E}, {"Home", 0x24}, {"End", 0x23}, {"PgUp", 0x21}, {"Page Up", 0x21}, {"PgDn", 0x22},
        {"Page Down", 0x22}, {"Left", 0x25}, {"Up", 0x26}, {"Right", 0x27}, {"Down", 0x28}, {"Pause", 0x13},
        {"Print", 0x2C}, {"ScrollLock", 0x91}, {"Scroll Lock", 0x91}, {"NumLock", 0x90}, {"Num Lock", 0x90},
        {"CapsLock", 0x14}, {"Caps Lock", 0x14}, {"Apps", 0x5D},
        // Keypad, its "+" included although '+' also separates the parts.
        {"Num 0", 0x60}, {"num 9", 0x69}, {"Num5", 0x65}, {"Num *", 0x6A}, {"Num +", 0x6B}, {"ctrl+Num +", 0x406B},
        {"Num -", 0x6D}, {"Num .", 0x6E}, {"Num /", 0x6F},
        // Signs of the main block.
        {"-", 0xBD}, {"=", 0xBB}, {",", 0xBC}, {".", 0xBE}, {"/", 0xBF}, {";", 0xBA}, {"'", 0xDE}, {"[", 0xDB},
        {"]", 0xDD}, {"\\", 0xDC}, {"`", 0xC0}, {"alt+-", 0x80BD},
        // No key: unknown, empty, stray spaces, a modifier alone or doubled '+'.
        {"", 0}, {"F25", 0}, {"F0", 0}, {"Foo", 0}, {"AB", 0}, {"10", 0}, {" F1", 0}, {"F1 ", 0}, {"F 1", 0},
        {"ctrl + F1", 0}, {"ctrl+ F1", 0}, {"ctrl+", 0}, {"ctrl+alt+", 0}, {"ctrl", 0}, {"+", 0}, {"ctrl++", 0},
        {"+F1", 0}, {"ctrl-F1", 0}, {"control+F1", 0}, {"Num 10", 0}, {"Num", 0}, {"Ф", 0}, {"F1+ctrl", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(HotkeyTextToCode(c.text), c.code) << '"' << c.text << '"';
}

TEST(HotkeyNames, EveryDialogNameHasItsKey) {
    // The 48 names of the dialog's lists, with Ctrl and Alt as the settings add them.
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(HotkeyTextToCode("ctrl+alt+F" + std::to_string(i)), 0xC06Fu + static_cast<uint32_t>(i));
    for (char c = 'A'; c <= 'Z'; ++c) {
        EXPECT_EQ(HotkeyTextToCode(std::string("alt+") + c), 0x8000u | static_cast<uint32_t>(c));
        EXPECT_EQ(HotkeyTextToCode(std::string(1, static_cast<char>(c - 'A' + 'a'))), static_cast<uint32_t>(c));
    }
    for (char c = '0'; c <= '9'; ++c) EXPECT_EQ(HotkeyTextToCode(std::string("ctrl+") + c), 0x4000u | static_cast<uint32_t>(c));
}

}  // namespace
}  // namespace mrv
