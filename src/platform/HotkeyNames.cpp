#include "platform/HotkeyNames.h"

#include <string>
#include <unordered_map>

namespace mrv {
namespace {

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Lower-case key name -> virtual-key code.
const std::unordered_map<std::string, uint8_t>& keyNames() {
    static const std::unordered_map<std::string, uint8_t> names = [] {
        std::unordered_map<std::string, uint8_t> m;
        for (int i = 0; i < 24; ++i) m["f" + std::to_string(i + 1)] = static_cast<uint8_t>(0x70 + i);
        for (int i = 0; i < 26; ++i) m[std::string(1, static_cast<char>('a' + i))] = static_cast<uint8_t>(0x41 + i);
        for (int i = 0; i < 10; ++i) {
            m[std::string(1, static_cast<char>('0' + i))] = static_cast<uint8_t>(0x30 + i);
            m["num " + std::to_string(i)] = static_cast<uint8_t>(0x60 + i);
            m["num" + std::to_string(i)] = static_cast<uint8_t>(0x60 + i);
        }
        const std::pair<const char*, uint8_t> named[] = {
            {"backspace", 0x08}, {"bksp", 0x08},     {"tab", 0x09},          {"enter", 0x0D},
            {"return", 0x0D},    {"pause", 0x13},    {"break", 0x13},        {"capslock", 0x14},
            {"caps lock", 0x14}, {"esc", 0x1B},      {"escape", 0x1B},       {"space", 0x20},
            {"pgup", 0x21},      {"pageup", 0x21},   {"page up", 0x21},      {"pgdn", 0x22},
            {"pagedown", 0x22},  {"page down", 0x22}, {"end", 0x23},         {"home", 0x24},
            {"left", 0x25},      {"up", 0x26},       {"right", 0x27},        {"down", 0x28},
            {"print", 0x2C},     {"prtsc", 0x2C},    {"printscreen", 0x2C},  {"print screen", 0x2C},
            {"insert", 0x2D},    {"ins", 0x2D},      {"delete", 0x2E},       {"del", 0x2E},
            {"apps", 0x5D},      {"menu", 0x5D},     {"num *", 0x6A},        {"num +", 0x6B},
            {"num -", 0x6D},     {"num .", 0x6E},    {"num del", 0x6E},      {"num /", 0x6F},
            {"numlock", 0x90},   {"num lock", 0x90}, {"scrolllock", 0x91},   {"scroll lock", 0x91},
            {";", 0xBA},         {"=", 0xBB},        {",", 0xBC},            {"-", 0xBD},
            {".", 0xBE},         {"/", 0xBF},        {"`", 0xC0},            {"[", 0xDB},
            {"\\", 0xDC},        {"]", 0xDD},        {"'", 0xDE},
        };
        for (const auto& [name, vk] : named) m[name] = vk;
        return m;
    }();
    return names;
}

}  // namespace

uint32_t HotkeyTextToCode(std::string_view text) {
    static const std::pair<std::string_view, uint32_t> modifiers[] = {
        {"ctrl+", kHotkeyCtrl}, {"alt+", kHotkeyAlt}, {"shift+", kHotkeyShift}, {"win+", kHotkeyWin}};
    const std::string lower = lowerAscii(text);
    std::string_view rest = lower;
    uint32_t mods = 0;
    for (bool found = true; found;) {
        found = false;
        for (const auto& [word, bit] : modifiers) {
            // "ctrl+" alone names no key; the last part is always the key.
            if (rest.size() > word.size() && rest.substr(0, word.size()) == word) {
                rest.remove_prefix(word.size());
                mods |= bit;
                found = true;
            }
        }
    }
    const auto& names = keyNames();
    const auto it = names.find(std::string(rest));
    return it == names.end() ? 0 : it->second | mods;
}

}  // namespace mrv
