// The settings dialog's rules on a view that keeps its controls' values: what
// each control shows for what config.ini holds, and what it writes back.
#include <fstream>
#include <map>

#include "TestSupport.h"
#include "program/IniFile.h"
#include "ui/SettingsDialogLogic.h"

namespace mrv::test {
namespace {

using ui::KeyBox;
using ui::SettingsBox;
using Lines = std::vector<std::string>;

class FakeSettingsDialog : public ui::SettingsView {
public:
    std::map<SettingsBox, bool> ticks;
    std::map<KeyBox, std::string> keys;
    int priority = -2;  // not set yet

    bool isTicked(SettingsBox b) const override { return ticks.at(b); }
    void setTicked(SettingsBox b, bool t) override { ticks[b] = t; }
    std::string keyText(KeyBox b) const override { return keys.at(b); }
    void setKeyText(KeyBox b, const std::string& t) override { keys[b] = t; }
    int priorityIndex() const override { return priority; }
    void setPriorityIndex(int i) override { priority = i; }
    std::map<SettingsBox, std::string> greyedBoxes;
    std::map<KeyBox, std::string> greyedKeys;
    std::string note;
    void setUnavailable(SettingsBox b, const std::string& hint) override { greyedBoxes[b] = hint; }
    void setUnavailable(KeyBox k, const std::string& hint) override { greyedKeys[k] = hint; }
    void setHotkeyNote(const std::string& text) override { note = text; }
};

struct Shown {
    // Boxes in the order OnTop, Translucent, Balloons, Sounds, UpdateCheck, RecordMoves, Gentle, Ctrl, Alt.
    std::string ticks;  // "1" ticked, "0" not
    int priority;
    Lines keys;  // Start, Stop, Record, Insert, WindowMode
    int32_t sound;
};

Shown Read(const std::string& fileText) {
    TempDir dir;
    std::ofstream(dir.file("config.ini"), std::ios::binary) << fileText;
    IniFile ini(dir.path() + "config.ini");
    ini.load();
    FakeSettingsDialog view;
    ui::SettingsDialogLogic logic(view);
    Shown s;
    s.sound = logic.ReadSettingsDialog(ini);
    for (SettingsBox b : {SettingsBox::OnTop, SettingsBox::Translucent, SettingsBox::Balloons, SettingsBox::Sounds,
                          SettingsBox::UpdateCheck, SettingsBox::RecordMoves, SettingsBox::Gentle, SettingsBox::Ctrl,
                          SettingsBox::Alt})
        s.ticks += view.ticks.at(b) ? '1' : '0';
    s.priority = view.priority;
    for (KeyBox k : {KeyBox::Start, KeyBox::Stop, KeyBox::Record, KeyBox::Insert, KeyBox::WindowMode})
        s.keys.push_back(view.keys.at(k));
    return s;
}

TEST(SettingsDialogLogic, EachControlShowsItsKeyWithTheDialogsDefaults) {
    struct Case {
        const char* file;
        Shown shown;
    };
    const Lines f1f5{"F1", "F2", "F3", "F4", "F5"};
    const Case cases[] = {
        // No file: the dialog's own defaults, "Поверх всех окон" ticked as designed.
        {"", {"100111000", 0, f1f5, 1}},
        // Only [window] sound=0: its box clears and the live value read is 0.
        {"[window]\r\nsound=0\r\n", {"100011000", 0, f1f5, 0}},
        // Every box set, hexadecimal values too.
        {"[window]\r\nontop=0\r\ntrans=1\r\nhints=0x1\r\nsound=$1\r\naupd=0\r\n[core]\r\nmmrec=0\r\nsleep=1\r\nprior=4\r\n"
         "[hotkey]\r\nctrl=1\r\nalt=1\r\n",
         {"011100111", 4, f1f5, 1}},
        // Other values: only the on-top box shows its design; no priority is listed.
        {"[window]\r\nontop=5\r\ntrans=5\r\n[core]\r\nprior=7\r\nsleep=abc\r\n", {"100111000", -1, f1f5, 1}},
        {"[core]\r\nprior=-1\r\n", {"100111000", -1, f1f5, 1}},
        // Key names as stored: lower case kept, Windows-1251 bytes shown as text.
        {"[hotkey]\r\nstart=f5\r\nstop=\xD4\r\nrecord=\r\nins1=Ctrl+X\r\n",
         {"100111000", 0, {"f5", "Ф", "", "Ctrl+X", "F5"}, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Shown s = Read(c.file);
        EXPECT_EQ(s.ticks, c.shown.ticks);
        EXPECT_EQ(s.priority, c.shown.priority);
        EXPECT_EQ(s.keys, c.shown.keys);
        EXPECT_EQ(s.sound, c.shown.sound);
    }
}

TEST(SettingsDialogLogic, WritesEveryControlInTheFilesOrderWithTheMainWindowsCorner) {
    FakeSettingsDialog view;
    ui::SettingsDialogLogic logic(view);
    logic.ReadSettingsDialog(IniFile());
    view.ticks[SettingsBox::Translucent] = true;
    view.ticks[SettingsBox::Sounds] = false;
    view.ticks[SettingsBox::Alt] = true;
    view.priority = -1;  // none selected
    view.keys[KeyBox::Stop] = "ф";
    view.keys[KeyBox::Insert] = "f9";

    IniFile fresh;
    logic.WriteSettingsDialog(fresh, ui::WindowCorner{640, 480});
    EXPECT_EQ(fresh.lines(), (Lines{"[window]", "ontop=1", "trans=1", "hints=0", "sound=0", "aupd=1", "top=480",
                                    "left=640", "[core]", "mmrec=1", "prior=-1", "sleep=0", "[hotkey]", "ctrl=0",
                                    "alt=1", "start=F1", "stop=\xF4", "record=F3", "ins1=f9", "cwnd=F5"}));

    // Without the main window's corner the stored place stays.
    IniFile stored;
    stored.writeInteger("window", "left", 12);
    logic.WriteSettingsDialog(stored, std::nullopt);
    EXPECT_EQ(stored.readInteger("window", "left", 0), 12);
    EXPECT_EQ(stored.readInteger("window", "top", 0), 200);
}

TEST(SettingsDialogLogic, TheListsOfferedAsDesigned) {
    const Lines& keys = ui::OfferedKeyNames();
    ASSERT_EQ(keys.size(), 48u);
    EXPECT_EQ(keys.front(), "F1");
    EXPECT_EQ(keys[11], "F12");
    EXPECT_EQ(keys[12], "A");
    EXPECT_EQ(keys[37], "Z");
    EXPECT_EQ(keys[38], "1");
    EXPECT_EQ(keys.back(), "0");
    EXPECT_EQ(ui::PriorityNames(), (Lines{"Ниже плинтуса", "Низкий", "Средний", "Высокий", "Высоченный"}));
}

// On sway the keys of what Wayland lacks are greyed out with why; without global
// keys at all every key box is, and a note says why. Nothing is greyed elsewhere.
TEST(SettingsDialogLogic, WhatTheDesktopLacksIsGreyedOutWithWhy) {
    const std::string noRecording = "Запись недоступна: Wayland не показывает программам чужой ввод";
    const std::string noKeys = "Горячие клавиши недоступны: композитор не даёт их программам (sway даёт)";
    {
        FakeSettingsDialog view;
        ui::SettingsDialogLogic(view).ShowLimits(ui::DesktopLimits());
        EXPECT_TRUE(view.greyedBoxes.empty() && view.greyedKeys.empty() && view.note.empty());
    }
    {
        FakeSettingsDialog view;
        const LackingPlatform sway({Capability::Recording, Capability::WindowMode, Capability::PointerPosition});
        const ui::DesktopLimits limits(sway);
        ui::SettingsDialogLogic(view).ShowLimits(limits);
        EXPECT_EQ(view.greyedKeys, (std::map<KeyBox, std::string>{
                                       {KeyBox::Record, noRecording},
                                       {KeyBox::Insert, limits.hint(ui::Feature::PointerReadout)},
                                       {KeyBox::WindowMode, limits.hint(ui::Feature::WindowMode)}}));
        EXPECT_EQ(view.greyedBoxes, (std::map<SettingsBox, std::string>{{SettingsBox::RecordMoves, noRecording}}));
        EXPECT_EQ(view.note, "");
    }
    {
        FakeSettingsDialog view;
        const LackingPlatform other({Capability::Recording, Capability::GlobalHotkeys});
        ui::SettingsDialogLogic(view).ShowLimits(ui::DesktopLimits(other));
        EXPECT_EQ(view.greyedKeys.size(), 5u);
        for (const auto& [box, hint] : view.greyedKeys) EXPECT_EQ(hint, noKeys);
        EXPECT_EQ(view.greyedBoxes, (std::map<SettingsBox, std::string>{{SettingsBox::Ctrl, noKeys},
                                                                        {SettingsBox::Alt, noKeys},
                                                                        {SettingsBox::RecordMoves, noRecording}}));
        EXPECT_EQ(view.note, noKeys);
    }
}

}  // namespace
}  // namespace mrv::test
