#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/Hotkeys.h"
#include "commands/Screen.h"
#include "platform/HotkeyNames.h"
#include "platform/fake/FakeHotkeys.h"
#include "platform/fake/FakePlatform.h"

namespace mrv {
namespace {

constexpr uint32_t F1 = 0x70, F2 = 0x71, F3 = 0x72, F4 = 0x73, F5 = 0x74, F6 = 0x75;

// The main window as the hotkeys see it: a run state, window mode, the buttons
// and the editor, each recorded as one word in the order they happen.
class GlobalHotkeysTest : public ::testing::Test {
protected:
    GlobalHotkeysTest() : screen(platform), hotkeys(&service, actions()) {}

    HotkeyActions actions() {
        HotkeyActions a;
        a.runState = [this] { return runState; };
        a.windowMode = [this] { return windowMode; };
        a.windowModeOn = [this] { windowMode = true; log.push_back("window-on"); };
        a.windowModeOff = [this] { windowMode = false; log.push_back("window-off"); };
        a.clickOn = [this] { log.push_back("start"); };
        a.clickOff = [this] { log.push_back("stop"); };
        a.clickRecord = [this] { log.push_back("record"); };
        a.cursorPos = [this] { return platform.getCursorPos(); };
        a.toTargetClient = [this](Point p) {
            platform.screenToClient(kTarget, p);
            return p;
        };
        a.pixelColorText = [this](int32_t x, int32_t y) { return screen.PixelColorText(x, y); };
        a.insertTemplate = [this](const std::vector<std::string>& lines) {
            for (const auto& l : lines) log.push_back("insert " + l);
        };
        return a;
    }

    // The dialog's defaults, F1 to F5, with the given modifiers.
    static HotkeyKeyNames defaults(int32_t ctrl, int32_t alt) { return {ctrl, alt, "F4", "F5", "F1", "F2", "F3"}; }

    std::vector<std::string> pressed(uint32_t code) {
        log.clear();
        service.press(code);
        return log;
    }

    static constexpr WindowHandle kTarget = 77;
    FakePlatform platform;
    Screen screen;
    FakeHotkeys service;
    GlobalHotkeys hotkeys;
    int32_t runState = 0;
    bool windowMode = false;
    std::vector<std::string> log;
};

TEST_F(GlobalHotkeysTest, EachModifierSetComposesAndDispatchesTheFiveKeys) {
    struct Case {
        int32_t ctrl, alt;
        uint32_t mods;
    };
    // Only a value of 1 switches a modifier on.
    const Case cases[] = {{1, 0, kHotkeyCtrl}, {0, 1, kHotkeyAlt}, {1, 1, kHotkeyCtrl | kHotkeyAlt}, {0, 0, 0}, {2, -1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("ctrl=" + std::to_string(c.ctrl) + " alt=" + std::to_string(c.alt));
        FakeHotkeys fresh;
        GlobalHotkeys hk(&fresh, actions());
        hk.LoadHotkeys(defaults(c.ctrl, c.alt));
        EXPECT_EQ(hk.codes().ins1, F4 | c.mods);
        EXPECT_EQ(hk.codes().cwnd, F5 | c.mods);
        EXPECT_EQ(hk.codes().start, F1 | c.mods);
        EXPECT_EQ(hk.codes().stop, F2 | c.mods);
        EXPECT_EQ(hk.codes().record, F3 | c.mods);

        auto press = [&](uint32_t code) {
            log.clear();
            fresh.press(code);
            return log;
        };
        EXPECT_EQ(press(F1 | c.mods), std::vector<std::string>{"start"});
        EXPECT_EQ(press(F2 | c.mods), std::vector<std::string>{"stop"});
        EXPECT_EQ(press(F3 | c.mods), std::vector<std::string>{"record"});
        EXPECT_EQ(press(F5 | c.mods), std::vector<std::string>{"window-on"});
        EXPECT_EQ(press(F5 | c.mods), std::vector<std::string>{"window-off"});
        EXPECT_EQ(press(F4 | c.mods).size(), 1u);
        if (c.mods != 0) {
            // The plain key goes on to the program with the focus.
            EXPECT_FALSE(fresh.press(F1));
            EXPECT_TRUE(press(F1).empty());
        }
    }
}

TEST_F(GlobalHotkeysTest, RegistersInOrderWithTheStopAlsoUnderHeldModifiers) {
    hotkeys.LoadHotkeys(defaults(1, 0));
    const uint32_t c = kHotkeyCtrl;
    const std::vector<uint32_t> expected = {
        F4 | c, F5 | c, F1 | c,
        // The stop, then with each further set of Shift, Alt and Win.
        F2 | c, F2 | c | kHotkeyShift, F2 | c | kHotkeyAlt, F2 | c | kHotkeyShift | kHotkeyAlt, F2 | c | kHotkeyWin,
        F2 | c | kHotkeyShift | kHotkeyWin, F2 | c | kHotkeyAlt | kHotkeyWin, F2 | c | kHotkeyShift | kHotkeyAlt | kHotkeyWin,
        F3 | c};
    EXPECT_EQ(service.attempts(), expected);
    // A script holding Shift, or all of them, still stops.
    EXPECT_EQ(pressed(F2 | c | kHotkeyShift), std::vector<std::string>{"stop"});
    runState = 1;
    EXPECT_EQ(pressed(F2 | c | kHotkeyShift | kHotkeyAlt | kHotkeyWin), std::vector<std::string>{"stop"});
    EXPECT_EQ(StopHotkeyVariants(F2).size(), 16u);
    EXPECT_TRUE(StopHotkeyVariants(0).empty());
}

TEST_F(GlobalHotkeysTest, StopUnderHeldModifiersCanBeSwitchedOff) {
    hotkeys.setStopWithHeldModifiers(false);
    hotkeys.LoadHotkeys(defaults(1, 0));
    EXPECT_EQ(service.attempts().size(), 5u);
    EXPECT_FALSE(service.press(F2 | kHotkeyCtrl | kHotkeyShift));
    EXPECT_EQ(pressed(F2 | kHotkeyCtrl), std::vector<std::string>{"stop"});
}

TEST_F(GlobalHotkeysTest, QuickInsertOnTheDesktopReadsTheLastSnapshot) {
    hotkeys.LoadHotkeys(defaults(1, 0));
    Image white;
    white.resize(300, 300);
    white.at(100, 200) = 0xFFFFFF;
    white.at(5, 6) = 0x12AB0F;
    platform.setScreen(white);
    screen.DoGetScreen();
    // The screen changes afterwards: quick insert takes no new snapshot.
    Image black;
    black.resize(300, 300);
    platform.setScreen(black);
    platform.clearCalls();

    platform.setCursor({100, 200});
    EXPECT_EQ(pressed(F4 | kHotkeyCtrl), std::vector<std::string>{"insert LCLICK(100,200)  // #FFFFFF"});
    platform.setCursor({5, 6});
    EXPECT_EQ(pressed(F4 | kHotkeyCtrl), std::vector<std::string>{"insert LCLICK(5,6)  // #12AB0F"});
    EXPECT_TRUE(platform.callsNamed("CaptureScreen").empty());
    // Outside the snapshot (no snapshot at all reads the same).
    platform.setCursor({-3, 1000});
    EXPECT_EQ(pressed(F4 | kHotkeyCtrl), std::vector<std::string>{"insert LCLICK(-3,1000)  // #FFFFFF"});
}

TEST_F(GlobalHotkeysTest, QuickInsertInWindowModeUsesClientCoordinates) {
    hotkeys.LoadHotkeys(defaults(0, 1));
    platform.addWindow({kTarget, 30, 50, 630, 450, 1, "/usr/bin/xterm"});
    Image img;
    img.resize(300, 300);
    img.at(100, 200) = 0x00FF00;  // the client point's colour, not the screen point's
    platform.setScreen(img);
    screen.DoGetScreen();
    windowMode = true;
    platform.setCursor({130, 250});
    EXPECT_EQ(pressed(F4 | kHotkeyAlt), std::vector<std::string>{"insert LCLICK(100,200)  // #00FF00"});
}

TEST_F(GlobalHotkeysTest, QuickInsertAndWindowModeOnlyWhenIdleWhileStopAlwaysWorks) {
    hotkeys.LoadHotkeys(defaults(1, 1));
    const uint32_t m = kHotkeyCtrl | kHotkeyAlt;
    for (int32_t state : {1, 2}) {
        runState = state;
        EXPECT_TRUE(pressed(F4 | m).empty());
        EXPECT_TRUE(pressed(F5 | m).empty());
        EXPECT_FALSE(windowMode);
        EXPECT_EQ(pressed(F2 | m), std::vector<std::string>{"stop"});
        // The buttons decide for themselves: the click happens in every state.
        EXPECT_EQ(pressed(F1 | m), std::vector<std::string>{"start"});
    }
}

TEST_F(GlobalHotkeysTest, OneCombinationForSeveralActions) {
    hotkeys.LoadHotkeys({0, 0, "F1", "f1", "F1", "F2", "F2"});
    EXPECT_EQ(pressed(F1).size(), 3u);
    EXPECT_EQ(log[0].rfind("insert LCLICK(", 0), 0u);
    EXPECT_EQ(log[1], "window-on");
    EXPECT_EQ(log[2], "start");
    // Stop comes before record.
    EXPECT_EQ(pressed(F2), std::vector<std::string>{"stop"});
}

TEST_F(GlobalHotkeysTest, EveryLoadRegistersAgainAndReplacedKeysStayHeld) {
    hotkeys.LoadHotkeys(defaults(0, 0));
    const std::set<uint32_t> first = service.held();
    // Unchanged settings: the same combinations are asked for again and refused; all still work.
    hotkeys.LoadHotkeys(defaults(0, 0));
    EXPECT_EQ(service.attempts().size(), 2 * 20u);
    EXPECT_EQ(service.held(), first);
    EXPECT_EQ(pressed(F1), std::vector<std::string>{"start"});

    // Start moves from F1 to F6.
    HotkeyKeyNames names = defaults(0, 0);
    names.start = "F6";
    hotkeys.LoadHotkeys(names);
    EXPECT_EQ(hotkeys.codes().start, F6);
    EXPECT_EQ(pressed(F6), std::vector<std::string>{"start"});
    // F1 stays ours and does nothing: no other program gets it.
    log.clear();
    EXPECT_TRUE(service.press(F1));
    EXPECT_TRUE(log.empty());

    // Ctrl added: the plain keys stay held and do nothing, the Ctrl ones work.
    hotkeys.LoadHotkeys(defaults(1, 0));
    for (uint32_t plain : {F1, F2, F3, F4, F5}) {
        EXPECT_TRUE(service.held().count(plain));
        EXPECT_TRUE(pressed(plain).empty());
    }
    EXPECT_EQ(pressed(F3 | kHotkeyCtrl), std::vector<std::string>{"record"});
}

TEST_F(GlobalHotkeysTest, BadNamesAndTakenCombinationsDoNothing) {
    service.holdByOtherProgram(F1 | kHotkeyCtrl);
    hotkeys.LoadHotkeys({1, 0, "", "Foo", "F1", "ctrl+", "F 3"});
    EXPECT_EQ(hotkeys.codes().ins1, 0u);
    EXPECT_EQ(hotkeys.codes().cwnd, 0u);
    EXPECT_EQ(hotkeys.codes().stop, 0u);  // "ctrl+ctrl+" names no key
    EXPECT_EQ(hotkeys.codes().record, 0u);
    // The code is kept although another program holds the combination.
    EXPECT_EQ(hotkeys.codes().start, F1 | kHotkeyCtrl);
    EXPECT_TRUE(service.held().empty());
    EXPECT_FALSE(service.press(F1 | kHotkeyCtrl));
    // Nothing with the code 0 is registered, and a stray 0 does nothing.
    for (uint32_t code : service.attempts()) EXPECT_NE(code, 0u);
    hotkeys.HotKeyManager1HotKeyPressed(0);
    EXPECT_TRUE(log.empty());
}

TEST_F(GlobalHotkeysTest, WithoutAServiceTheCodesAreStillKept) {
    GlobalHotkeys bare(nullptr, actions());
    bare.LoadHotkeys(defaults(1, 0));
    EXPECT_EQ(bare.codes().start, F1 | kHotkeyCtrl);
    bare.HotKeyManager1HotKeyPressed(F2 | kHotkeyCtrl | kHotkeyWin);
    EXPECT_EQ(log, std::vector<std::string>{"stop"});
}

TEST(ComposeHotkeyText, Prefixes) {
    EXPECT_EQ(ComposeHotkeyText("F1", 1, 1), "ctrl+alt+F1");
    EXPECT_EQ(ComposeHotkeyText("F1", 1, 0), "ctrl+F1");
    EXPECT_EQ(ComposeHotkeyText("F1", 0, 1), "alt+F1");
    EXPECT_EQ(ComposeHotkeyText("F1", 0, 0), "F1");
    EXPECT_EQ(ComposeHotkeyText("", 1, 0), "ctrl+");
}

TEST(PlayerStopCode, OptionBeforeConfig) {
    const HotkeyKeyNames ini{1, 0, "F4", "F5", "F1", "F2", "F3"};
    EXPECT_EQ(PlayerStopCode(std::nullopt, ini), kHotkeyCtrl | F2);
    EXPECT_EQ(PlayerStopCode("ctrl+alt+s", ini), kHotkeyCtrl | kHotkeyAlt | 0x53);
    EXPECT_EQ(PlayerStopCode("nonsense", ini), 0u);  // given but naming no key: no stop key
    EXPECT_EQ(PlayerStopCode(std::nullopt, HotkeyKeyNames{}), 0u);
}

}  // namespace
}  // namespace mrv
