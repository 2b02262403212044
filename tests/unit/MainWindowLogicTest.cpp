// The main window's decisions on a view that records what it is told: the
// enabled controls and messages in each run state, the tray, help and site,
// and what the settings switch on.
#include <fstream>
#include <map>
#include <optional>

#include "TestSupport.h"
#include "recorder/Recorder.h"
#include "ui/MainWindowLogic.h"

namespace mrv::test {
namespace {

using ui::Companion;
using ui::TrayItem;
using Lines = std::vector<std::string>;

// The first group of fields are answers the test sets: No to every question, opens succeed, a tray
// exists, and no file has been chosen. The rest record what the logic told the window.
class FakeMainWindow : public RecordingViewOf<ui::MainWindowView> {
public:
    // Answers the test gives.
    bool answerYes = false;
    bool openSucceeds = true;
    bool tray = true;
    std::string chosenFile;

    // What the window was told.
    Lines errorBoxes, questions, openedFiles, openedUrls;
    // A companion never set counts as hidden.
    std::map<Companion, bool> visible;
    int editorToggles = 0, hiddenToTray = 0, restored = 0, closed = 0;
    // nullopt means the logic never set the value, which is different from being told false.
    std::optional<bool> onTop, translucent;
    std::string schedulerCaption;

    void showError(const std::string& text) override { errorBoxes.push_back(text); }
    bool askYesNo(const std::string& text) override {
        questions.push_back(text);
        return answerYes;
    }
    // An empty chosenFile is treated as a cancelled dialog.
    std::string askScriptFile() override { return chosenFile; }
    bool openFile(const std::string& path) override {
        openedFiles.push_back(path);
        return openSucceeds;
    }
    bool openUrl(const std::string& url) override {
        openedUrls.push_back(url);
        return openSucceeds;
    }
    // The key is checked before at(), so an absent key reads false instead of throwing.
    bool isCompanionVisible(Companion w) const override { return visible.count(w) != 0 && visible.at(w); }
    void setCompanionVisible(Companion w, bool v) override { visible[w] = v; }
    void toggleEditor() override { ++editorToggles; }
    bool trayAvailable() const override { return tray; }
    void hideToTray() override { ++hiddenToTray; }
    void restoreFromTray() override { ++restored; }
    void closeMainWindow() override { ++closed; }
    void setStayOnTop(bool on) override { onTop = on; }
    void setTranslucent(bool on) override { translucent = on; }
    void setSchedulerCaption(const std::string& caption) override { schedulerCaption = caption; }
    // Maps each greyed-out feature to its hint; setting the same feature again overwrites the
    // earlier hint.
    std::map<ui::Feature, std::string> unavailable;
    void setUnavailable(ui::Feature f, const std::string& hint) override { unavailable[f] = hint; }
};

// A hook library that takes every call: recording starts without a message.
struct QuietHook : HookLibrary {
    // Both calls succeed, so recording never fails because of the hook.
    bool sethook(Callback) override { return true; }
    bool killhook() override { return true; }
};

// The main window's logic on the fake desktop and a loop the test runs.
struct Rig {
    // The factory is installed before the logic is built, so it is already in place for any hook
    // library the logic asks for. The share folder goes into the third ProgramDirs slot, and both
    // other slots are dir.
    explicit Rig(std::string shareDir = "") {
        platform.setHookLibraryFactory([] { return std::make_unique<QuietHook>(); });
        logic = std::make_unique<ui::MainWindowLogic>(platform.desktop(), loop, view,
                                                      ui::ProgramDirs{dir.path(), dir.path(), std::move(shareDir)});
    }
    // Members are destroyed in reverse order, so logic and its engine go first while the view,
    // loop, platform and folder they use still exist.
    ~Rig() {
        // A running worker sees its stop and ends before the engine goes.
        if (logic->engine().runState() == kPlaying) logic->cmdOffClick();
        settle();
    }
    // Runs the steps the worker asks for until it is held, has ended or asks no more.
    void settle() {
        // The loop runs at most 1000 rounds. Each round first waits for any current worker to go
        // idle, then runs one queued loop step. It stops early when the loop has nothing left to
        // run.
        for (int i = 0; i < 1000; ++i) {
            if (auto w = logic->engine().currentWorker()) w->waitUntilIdle();
            if (!loop.runOne()) return;
        }
    }

    TempDir dir;
    FakePlatform platform;
    ManualLoop loop;
    FakeMainWindow view;
    std::unique_ptr<ui::MainWindowLogic> logic;
};

// The references bind to members of rig, which is declared first and therefore built first. The
// logic reference dereferences the pointer the Rig constructor has already filled.
class MainWindowLogicTest : public ::testing::Test {
protected:
    void settle() { rig.settle(); }
    int32_t state() { return logic.engine().runState(); }

    Rig rig;
    TempDir& dir = rig.dir;
    FakePlatform& platform = rig.platform;
    FakeMainWindow& view = rig.view;
    ui::MainWindowLogic& logic = *rig.logic;
};

// Every way to start, record, stop or open the editor, in every run state:
// the buttons and the tray menu's items do the same, whatever is enabled.
TEST_F(MainWindowLogicTest, EachRunStateDecidesWhatEachControlDoes) {
    // Each case gives the starting state, the action, the expected end state, the disabled-control
    // mask, the tray icon index, the editor toggle count and the messages shown.
    enum class Action { On, Record, Off, Editor };
    struct Case {
        int32_t from;
        Action action;
        int32_t to;
        unsigned disabled;
        int trayIcon;
        int editorToggles;
        Lines messages;
    };
    // Recording disables every run control except the repeat group's bits.
    const unsigned recording = kAllRunControls & ~kRepeatGroup;  // the repeat fields stay live
    // A recording starts from an empty script, and the empty script is refused first.
    const Lines nothingToPlay{"Запуск невозможен! Загрузите или запишите сценарий."};
    // Playing shows tray icon 1 with every run control disabled, recording shows icon 2, and idle
    // shows icon 0 with nothing disabled. Every action except Off leaves a busy state alone. On
    // during a recording shows nothingToPlay, and Editor toggles only from idle.
    const Case cases[] = {
        {kIdle, Action::On, kPlaying, kAllRunControls, 1, 0, {}},
        {kIdle, Action::Record, kRecording, recording, 2, 0, {}},
        {kIdle, Action::Off, kIdle, 0, 0, 0, {}},
        {kIdle, Action::Editor, kIdle, 0, 0, 1, {}},
        {kPlaying, Action::On, kPlaying, kAllRunControls, 1, 0, {}},
        {kPlaying, Action::Record, kPlaying, kAllRunControls, 1, 0, {}},
        {kPlaying, Action::Off, kIdle, 0, 0, 0, {}},
        {kPlaying, Action::Editor, kPlaying, kAllRunControls, 1, 0, {}},
        {kRecording, Action::On, kRecording, recording, 2, 0, nothingToPlay},
        {kRecording, Action::Record, kRecording, recording, 2, 0, {}},
        {kRecording, Action::Off, kIdle, 0, 0, 0, {}},
        {kRecording, Action::Editor, kRecording, recording, 2, 0, {}},
    };
    for (const Case& c : cases) {
        for (bool fromTray : {false, true}) {
            SCOPED_TRACE(testing::Message() << "from " << c.from << ", action " << static_cast<int>(c.action)
                                            << (fromTray ? " (tray menu)" : " (button)"));
            // A fresh Rig for each case and route, so counters and message lists start empty.
            Rig r;
            ui::MainWindowLogic& m = *r.logic;
            const FakeMainWindow& v = r.view;
            // WAIT(10) keeps the worker busy, so the playing state still holds after settle.
            m.engine().loadScript({"WAIT(10)"});
            if (c.from == kPlaying) m.cmdOnClick();
            if (c.from == kRecording) m.cmdRecordClick();
            // Settling first lets the worker reach its wait, so the starting state is stable when
            // it is asserted.
            r.settle();
            ASSERT_EQ(m.engine().runState(), c.from);

            switch (c.action) {
            case Action::On: fromTray ? m.trayMenuClick(TrayItem::Play) : m.cmdOnClick(); break;
            case Action::Record: fromTray ? m.trayMenuClick(TrayItem::Record) : m.cmdRecordClick(); break;
            case Action::Off: fromTray ? m.trayMenuClick(TrayItem::Stop) : m.cmdOffClick(); break;
            case Action::Editor: fromTray ? m.trayMenuClick(TrayItem::Editor) : m.sbtnEditorClick(); break;
            }
            r.settle();
            EXPECT_EQ(m.engine().runState(), c.to);
            EXPECT_EQ(v.disabled, c.disabled);
            EXPECT_EQ(v.trayIcon, c.trayIcon);
            EXPECT_EQ(v.editorToggles, c.editorToggles);
            EXPECT_EQ(v.messages, c.messages);
            // No action in any state shows an error box.
            EXPECT_EQ(v.errorBoxes, Lines{});
        }
    }
}

// With no script loaded, Play only shows the refusal: the state stays idle, nothing is disabled
// and the editor is not hidden.
TEST_F(MainWindowLogicTest, StartWithoutAScriptOnlyShowsTheMessage) {
    logic.trayMenuClick(TrayItem::Play);
    EXPECT_EQ(view.messages, Lines{"Запуск невозможен! Загрузите или запишите сценарий."});
    EXPECT_EQ(state(), kIdle);
    EXPECT_EQ(view.disabled, 0u);
    EXPECT_EQ(view.editorHidden, 0);
}

// status[1] shows the line count when idle and the current line while playing. The limit field is
// read at start. status[0] shows cycles done out of the limit, and stopping restores the line
// count.
TEST_F(MainWindowLogicTest, StatusTextsFollowTheRunAndTheRepeatFieldsAreReadAtStart) {
    logic.engine().loadScript({"WAIT(1)", "WAIT(1)"});
    EXPECT_EQ(view.status[1], "Всего строк: 2");
    view.mode = RepeatMode::Limit;
    view.limit = "-3";
    logic.cmdOnClick();
    settle();
    EXPECT_EQ(view.limit, "1");  // below 1 counts as 1, and the field says so
    EXPECT_EQ(view.status[0], "Циклов: 0 из 1");
    EXPECT_EQ(view.status[1], "Выполняется команда: 1 из 2");
    logic.cmdOffClick();
    EXPECT_EQ(view.status[1], "Всего строк: 2");
}

// minimized hides the window only when trayAvailable is true, and MinimizedToTray follows whether
// it did. A double click on the tray icon restores the window and clears the flag.
TEST_F(MainWindowLogicTest, MinimisingGoesToTheTrayOnlyWhenThereIsOneAndTheTrayIconBringsItBack) {
    view.tray = false;
    logic.minimized();
    EXPECT_EQ(view.hiddenToTray, 0);
    EXPECT_FALSE(logic.MinimizedToTray);

    view.tray = true;
    logic.minimized();
    EXPECT_EQ(view.hiddenToTray, 1);
    EXPECT_TRUE(logic.MinimizedToTray);

    logic.CoolTrayIcon1DblClick();
    EXPECT_EQ(view.restored, 1);
    EXPECT_FALSE(logic.MinimizedToTray);
}

// Exit closes the window even while a script is playing.
TEST_F(MainWindowLogicTest, ExitFromTheTrayMenuClosesTheMainWindowEvenDuringARun) {
    logic.engine().loadScript({"WAIT(10)"});
    logic.cmdOnClick();
    settle();
    logic.trayMenuClick(TrayItem::Exit);
    EXPECT_EQ(view.closed, 1);
    EXPECT_EQ(view.questions, Lines{});  // no confirmation
}

TEST_F(MainWindowLogicTest, TheEndOfTheProgramTellsAPlayingWorkerToStop) {
    logic.engine().loadScript({"WAIT(10)"});
    logic.cmdOnClick();
    settle();
    // The worker is taken before programEnding, so the test can still join it after the stop.
    auto worker = logic.engine().currentWorker();
    ASSERT_FALSE(worker->Finished());
    logic.programEnding();
    worker->join();  // held by WAIT: a stop ends it at once
    EXPECT_TRUE(worker->Finished());
}

// Each toggle flips the view's visibility, starting from hidden because the map begins empty.
TEST_F(MainWindowLogicTest, TheButtonsFlipTheirWindows) {
    for (Companion w : {Companion::Log, Companion::Scheduler, Companion::Settings}) {
        logic.toggleCompanion(w);
        EXPECT_TRUE(view.isCompanionVisible(w));
        logic.toggleCompanion(w);
        EXPECT_FALSE(view.isCompanionVisible(w));
    }
}

// The dialog path reads a CRLF file as two lines and updates the status. A cancelled dialog, a
// missing file and a folder all leave the script and the status unchanged, and LoadScript returns
// false for the last two.
TEST_F(MainWindowLogicTest, LoadingKeepsTheScriptWhenTheFileCannotBeReadOrTheDialogIsCancelled) {
    std::ofstream(dir.file("a.mvs"), std::ios::binary) << "LCLICK(1,2)\r\nHALT\r\n";
    view.chosenFile = dir.path() + "a.mvs";
    logic.sbtnLoadMacroClick();
    EXPECT_EQ(logic.engine().scriptLines(), (Lines{"LCLICK(1,2)", "HALT"}));
    EXPECT_EQ(view.status[1], "Всего строк: 2");

    view.chosenFile.clear();  // cancelled
    logic.sbtnLoadMacroClick();
    EXPECT_FALSE(logic.LoadScript(dir.path() + "missing.mvs"));
    EXPECT_FALSE(logic.LoadScript(dir.path()));  // a folder
    EXPECT_EQ(logic.engine().scriptLines(), (Lines{"LCLICK(1,2)", "HALT"}));
    EXPECT_EQ(view.status[1], "Всего строк: 2");
}

// Help searches the share folder, trying help.chm before help.html. A missing file gives the fixed
// message with no path. A failed open gives the prefix followed by the normalised path.
TEST_F(MainWindowLogicTest, HelpOpensTheFirstHelpFileFoundOrSaysWhatWentWrong) {
    struct Case {
        Lines files;       // made in the share folder
        bool opens;        // the desktop takes the file
        std::string file;  // expected to be opened, empty: none
        std::string error;
    };
    const std::string missing = "Файл справки куда-то подевался и не может быть открыт.";
    const Case cases[] = {
        {{}, true, "", missing},
        {{"help.html"}, true, "help.html", ""},
        {{"help.chm", "help.html"}, true, "help.chm", ""},
        {{"help.html"}, false, "help.html", "Не удалось открыть файл справки: "},
    };
    for (const Case& c : cases) {
        TempDir share;
        Rig r(share.path());
        const FakeMainWindow& v = r.view;
        r.view.openSucceeds = c.opens;
        // This copy in dir must never be opened, not even in the case where the share folder has
        // no help file at all.
        std::ofstream(r.dir.file("help.chm")) << "not this one: the share folder comes first";
        for (const std::string& f : c.files) std::ofstream(share.file(f)) << "help";
        r.logic->sbtnHelpClick();
        // The expected path is the lexically normalised share path as UTF-8, the form the logic
        // passes to openFile.
        const std::string opened = c.file.empty() ? "" : Utf8FromPath(share.file(c.file).lexically_normal());
        EXPECT_EQ(v.openedFiles, c.file.empty() ? Lines{} : Lines{opened});
        // The missing-file message is compared as it is; any other error gets the opened path
        // appended.
        const std::string error = c.error.empty() || c.error == missing ? c.error : c.error + opened;
        EXPECT_EQ(v.errorBoxes, error.empty() ? Lines{} : Lines{error});
    }
}

// The version text goes into the question unchanged, so "3.2\n" is followed directly by "\n\r". No
// opens nothing and Yes opens the address stored by settingsLoaded. Image1Click opens that address
// without asking and reports a failure with the address.
TEST_F(MainWindowLogicTest, ANewVersionAsksBeforeOpeningTheSiteFromTheSettings) {
    logic.settingsLoaded(Settings{}, "https://example.org/morvane");
    logic.newVersionFound("3.2\n");
    EXPECT_EQ(view.questions, Lines{"Доступна новая версия: 3.2\n\rОткрыть сайт программы?"});
    EXPECT_EQ(view.openedUrls, Lines{});  // answered No

    view.answerYes = true;
    logic.newVersionFound("3.2");
    EXPECT_EQ(view.openedUrls, Lines{"https://example.org/morvane"});

    view.openSucceeds = false;
    logic.Image1Click();
    EXPECT_EQ(view.errorBoxes, Lines{"Не удалось открыть адрес: https://example.org/morvane"});
}

// Only a value of exactly 1 switches on stay-on-top or translucency. Any non-zero value turns on
// the update check, and SoundsOn is copied into the engine's settings every time.
TEST_F(MainWindowLogicTest, LoadedSettingsSwitchTheWindowsAndTheEngine) {
    struct Case {
        int32_t onTop, translucent, updateCheck;
        bool expectOnTop, expectTranslucent, expectCheck;
    };
    const Case cases[] = {
        {1, 1, 1, true, true, true},
        {0, 0, 0, false, false, false},
        {666, 2, -1, false, false, true},  // only 1 switches a window; any non-zero checks for updates
    };
    for (const Case& c : cases) {
        Settings s;
        s.OnTop = c.onTop;
        s.Translucent = c.translucent;
        s.UpdateCheckOn = c.updateCheck;
        s.SoundsOn = 1;
        logic.settingsLoaded(s, "https://morvane.net");
        EXPECT_EQ(view.onTop, c.expectOnTop) << c.onTop;
        EXPECT_EQ(view.translucent, c.expectTranslucent) << c.translucent;
        EXPECT_EQ(logic.updateCheckOn(), c.expectCheck) << c.updateCheck;
        EXPECT_EQ(logic.engine().settings().SoundsOn, 1);
    }
    logic.soundSettingRead(0);  // the settings dialog, shown, reads [window] sound
    // Only SoundsOn changes; UpdateCheckOn keeps the -1 from the last loaded case.
    EXPECT_EQ(logic.engine().settings().SoundsOn, 0);
    EXPECT_EQ(logic.engine().settings().UpdateCheckOn, -1);  // the rest stays
}

// Both events are due at the current time, so one tick runs START and then STOP. The run ends idle
// with tray icon 0, and the caption counts 2 done out of 2. Switching the scheduler off replaces
// the caption with the inactive text.
TEST_F(MainWindowLogicTest, TheSchedulersEventsClickStartAndStopAndItsCaptionIsShown) {
    logic.engine().loadScript({"WAIT(10)"});
    platform.setLocalTime(LocalTime{2026, 1, 1, 10, 0, 5});
    logic.scheduler().appendEvent("10:00:05", "START");
    logic.scheduler().appendEvent("10:00:05", "STOP");
    logic.scheduler().setOn(true);
    logic.scheduler().tick();
    settle();
    EXPECT_EQ(state(), kIdle);
    EXPECT_EQ(view.trayIcon, 0);
    EXPECT_EQ(view.schedulerCaption, "Выполнено: 2 из 2");
    logic.scheduler().setOn(false);
    EXPECT_EQ(view.schedulerCaption, "Планировщик неактивен");
}

// A Wayland desktop (sway's: global keys, no recording, no window mode, no
// pointer position): what it lacks is greyed out with why, and refused, not faked.
TEST_F(MainWindowLogicTest, WhatTheDesktopLacksIsGreyedOutWithWhyAndRefused) {
    // The registered window gives Timer1Timer something to report. With default limits nothing is
    // marked unavailable and one window update is made.
    platform.addWindow({0x42, 0, 0, 100, 100, 7, "/usr/bin/probe"});
    logic.setDesktopLimits(ui::DesktopLimits());
    EXPECT_TRUE(view.unavailable.empty());
    logic.Timer1Timer();
    EXPECT_EQ(view.windowUpdates, 1);

    // Each missing capability greys out its own feature and has its own hint.
    const LackingPlatform wayland({Capability::Recording, Capability::WindowMode, Capability::PointerPosition});
    logic.setDesktopLimits(ui::DesktopLimits(wayland));
    using ui::Feature;
    EXPECT_EQ(view.unavailable, (std::map<Feature, std::string>{
                                    {Feature::Recording, "Запись недоступна: Wayland не показывает программам чужой ввод"},
                                    {Feature::WindowMode,
                                     "Оконный режим недоступен: Wayland не даёт слать ввод окну без фокуса"},
                                    {Feature::PointerReadout, "Wayland не сообщает программам, где указатель"}}));
    // The record button, the tray item and the hotkey all end here: nothing starts, nothing is said.
    logic.cmdRecordClick();
    // The tray item is refused in the same way: no state change, no message and no hook library
    // loaded.
    logic.trayMenuClick(TrayItem::Record);
    EXPECT_EQ(state(), kIdle);
    EXPECT_TRUE(view.messages.empty());
    EXPECT_TRUE(platform.callsNamed("LoadLibrary").empty());
    // The window under the pointer is not shown for a pointer nobody knows.
    platform.setCursor({200, 200});
    logic.Timer1Timer();
    // The count stays 1 even though the cursor moved.
    EXPECT_EQ(view.windowUpdates, 1);
    // Only the hotkeys of what is there are bound.
    const HotkeyKeyNames offered =
        logic.desktopLimits().offeredHotkeys({1, 0, "F6", "F7", "F8", "F9", "F10"});
    EXPECT_EQ(Lines({offered.ins1, offered.cwnd, offered.start, offered.stop, offered.record}),
              Lines({"", "", "F8", "F9", ""}));

    // Elsewhere on Wayland no global keys either.
    const LackingPlatform noKeys({Capability::GlobalHotkeys});
    // A platform that lacks only global hotkeys marks just that feature, with its own hint.
    logic.setDesktopLimits(ui::DesktopLimits(noKeys));
    EXPECT_EQ(view.unavailable.at(Feature::GlobalHotkeys),
              "Горячие клавиши недоступны: композитор не даёт их программам (sway даёт)");
}

}  // namespace
}  // namespace mrv::test
