/*
 * Maps each control of the settings dialog to its key in config.ini. The BoxKey and KeyBoxKey
 * tables pair a control with its section, key and dialog default. ReadSettingsDialog walks the
 * tables to fill the view, and WriteSettingsDialog walks them again, in the file's order, to store
 * what the view now holds. ShowLimits is independent of the file: it greys out the controls whose
 * feature the desktop lacks. Key texts are converted between the file's Windows-1251 bytes and the
 * view's UTF-8.
 */
#include "ui/SettingsDialogLogic.h"

#include "platform/Cp1251.h"

namespace mrv::ui {
namespace {

// One check box's key, plus dialogDefault, the value read when the key is absent, which
// ReadSettingsDialog then turns into a tick.
struct BoxKey {
    SettingsBox box;
    const char* section;
    const char* key;
    int32_t dialogDefault;
    // A stored 1 ticks the box and 0 clears it; any other value shows the box
    // as designed (only "Поверх всех окон" is ticked in the design).
    bool designTicked;
};

// In the order they are read and written.
constexpr BoxKey kWindowBoxes[] = {
    {SettingsBox::OnTop, "window", "ontop", 666, true},  // 666: missing shows the design
    {SettingsBox::Translucent, "window", "trans", 0, false},
    {SettingsBox::Balloons, "window", "hints", 0, false},
    {SettingsBox::Sounds, "window", "sound", 1, false},
    {SettingsBox::UpdateCheck, "window", "aupd", 1, false},
};
// Stored under [core] rather than [window], so it is kept apart from kWindowBoxes and read and
// written at its own place in the sequence.
constexpr BoxKey kRecordMovesBox{SettingsBox::RecordMoves, "core", "mmrec", 1, false};
constexpr BoxKey kGentleBox{SettingsBox::Gentle, "core", "sleep", 0, false};
constexpr BoxKey kModifierBoxes[] = {
    {SettingsBox::Ctrl, "hotkey", "ctrl", 0, false},
    {SettingsBox::Alt, "hotkey", "alt", 0, false},
};

// One hotkey combo box's key under [hotkey], with the text it shows when the key is missing.
struct KeyBoxKey {
    KeyBox box;
    const char* key;  // in [hotkey]
    const char* dialogDefault;
};
constexpr KeyBoxKey kKeyBoxes[] = {
    {KeyBox::Start, "start", "F1"},   {KeyBox::Stop, "stop", "F2"},       {KeyBox::Record, "record", "F3"},
    {KeyBox::Insert, "ins1", "F4"}, {KeyBox::WindowMode, "cwnd", "F5"},
};

}  // namespace

// The list is built on the first call and shared afterwards: 12 + 26 + 9 + 1 = 48 names.
const std::vector<std::string>& OfferedKeyNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (int i = 1; i <= 12; ++i) v.push_back("F" + std::to_string(i));
        for (char c = 'A'; c <= 'Z'; ++c) v.emplace_back(1, c);
        for (char c = '1'; c <= '9'; ++c) v.emplace_back(1, c);
        v.emplace_back("0");
        return v;
    }();
    return names;
}

// Five entries, so ReadSettingsDialog accepts a stored prior only in 0..4.
const std::vector<std::string>& PriorityNames() {
    static const std::vector<std::string> names{"Ниже плинтуса", "Низкий", "Средний", "Высокий", "Высоченный"};
    return names;
}

int32_t SettingsDialogLogic::ReadSettingsDialog(const ConfigKeys& ini) {
    // Examples: ontop missing reads 666, which is neither 0 nor 1, so the design tick applies and
    // the box is ticked. trans = 5 has no design tick, so it stays clear. Any box storing 1 is
    // ticked.
    auto show = [&](const BoxKey& b) {
        const int32_t v = ini.readInteger(b.section, b.key, b.dialogDefault);
        view_.setTicked(b.box, v == 1 || (v != 0 && b.designTicked));
    };
    for (const BoxKey& b : kWindowBoxes) show(b);
    show(kRecordMovesBox);
    // This is read a second time, apart from the Sounds box, so that the caller gets the raw
    // stored number, such as 2, and not only a tick.
    const int32_t sound = ini.readInteger("window", "sound", 1);

    show(kGentleBox);
    const int32_t prior = ini.readInteger("core", "prior", 0);
    // An out-of-range prior such as 7 or -1 leaves the list with no selection (-1).
    const bool listed = prior >= 0 && prior < static_cast<int32_t>(PriorityNames().size());
    view_.setPriorityIndex(listed ? prior : -1);
    for (const BoxKey& b : kModifierBoxes) show(b);
    // config.ini is a single-byte Windows-1251 file, as every text file of the program.
    for (const KeyBoxKey& k : kKeyBoxes) view_.setKeyText(k.box, cp1251::toUtf8(ini.readString("hotkey", k.key, k.dialogDefault)));
    return sound;
}

void SettingsDialogLogic::WriteSettingsDialog(ConfigKeys& ini, std::optional<WindowCorner> mainWindow) const {
    // With no corner given, the stored left and top are read back, or 200 each when absent, so the
    // main window's place is rewritten unchanged.
    const WindowCorner corner =
        mainWindow.value_or(WindowCorner{ini.readInteger("window", "left", 200), ini.readInteger("window", "top", 200)});
    auto write = [&](const BoxKey& b) { ini.writeInteger(b.section, b.key, view_.isTicked(b.box) ? 1 : 0); };

    for (const BoxKey& b : kWindowBoxes) write(b);
    ini.writeInteger("window", "top", corner.top);
    ini.writeInteger("window", "left", corner.left);
    write(kRecordMovesBox);
    // The view's index is written as is, including -1 when no entry is selected.
    ini.writeInteger("core", "prior", view_.priorityIndex());
    write(kGentleBox);
    for (const BoxKey& b : kModifierBoxes) write(b);
    for (const KeyBoxKey& k : kKeyBoxes) ini.writeString("hotkey", k.key, cp1251::fromUtf8(view_.keyText(k.box)));
}

// When global hotkeys are missing, the two modifiers and all five key boxes are greyed with one
// reason and a note. Otherwise only the keys whose own feature is missing are greyed.
void SettingsDialogLogic::ShowLimits(const DesktopLimits& limits) {
    if (!limits.offers(Feature::GlobalHotkeys)) {
        const std::string& why = limits.hint(Feature::GlobalHotkeys);
        for (SettingsBox b : {SettingsBox::Ctrl, SettingsBox::Alt}) view_.setUnavailable(b, why);
        for (KeyBox k : {KeyBox::Start, KeyBox::Stop, KeyBox::Record, KeyBox::Insert, KeyBox::WindowMode})
            view_.setUnavailable(k, why);
        view_.setHotkeyNote(why);
    } else {
        const std::pair<KeyBox, Feature> keys[] = {{KeyBox::Record, Feature::Recording},
                                                   {KeyBox::WindowMode, Feature::WindowMode},
                                                   {KeyBox::Insert, Feature::PointerReadout}};
        for (const auto& [box, feature] : keys)
            if (!limits.offers(feature)) view_.setUnavailable(box, limits.hint(feature));
    }
    // This runs in either branch: recording moves needs the recording feature, not hotkeys.
    if (!limits.offers(Feature::Recording)) view_.setUnavailable(SettingsBox::RecordMoves, limits.hint(Feature::Recording));
}

}  // namespace mrv::ui
