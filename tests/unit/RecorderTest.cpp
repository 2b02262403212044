// Turning input events into script lines.
#include "TestSupport.h"
#include "recorder/Recorder.h"

namespace mrv::test {
namespace {

// A hook library whose events the test sends itself.
struct FakeHook : HookLibrary {
    struct Log {
        int sethook = 0, killhook = 0;
        Callback callback;
        bool exportsPresent = true;
    };
    explicit FakeHook(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    bool sethook(Callback cb) override {
        if (!log_->exportsPresent) return false;
        ++log_->sethook;
        log_->callback = std::move(cb);
        return true;
    }
    bool killhook() override {
        if (!log_->exportsPresent) return false;
        ++log_->killhook;
        log_->callback = nullptr;
        return true;
    }
    std::shared_ptr<Log> log_;
};

using Lines = std::vector<std::string>;

class RecorderTest : public EngineTest {
protected:
    RecorderTest() {
        platform.setHookLibraryFactory([this] { return std::make_unique<FakeHook>(hook); });
        platform.setTickCount(1000);
        recorder = std::make_unique<Recorder>(*engine, loop, "/opt/morvane/mrv_hook.so");
    }
    ~RecorderTest() override {
        recorder.reset();
    }
    void record() { recorder->cmdRecordClick(); }
    // An event at tick t, delivered the way the library delivers it.
    void at(uint32_t t, int32_t message, int32_t paramL = 0, int32_t paramH = 0) {
        platform.setTickCount(t);
        ASSERT_TRUE(hook->callback) << "no hook set";
        hook->callback(HookRecord{message, paramL, paramH, 0, 0});
        while (loop.runOne()) {
        }
    }
    void move(uint32_t t, int32_t x, int32_t y) { at(t, Msg::MouseMove, x, y); }
    Lines lines() const { return engine->scriptLines().toVector(); }

    std::shared_ptr<FakeHook::Log> hook = std::make_shared<FakeHook::Log>();
    std::unique_ptr<Recorder> recorder;
};

TEST(WaitLines, MillisecondsBelowASecondThenSecondsRoundedHalfToEven) {
    const std::pair<int32_t, const char*> cases[] = {
        {0, "WAITMS(0)"},  {999, "WAITMS(999)"}, {1000, "WAIT(1)"}, {1499, "WAIT(1)"}, {1500, "WAIT(2)"},
        {2500, "WAIT(2)"}, {2501, "WAIT(3)"},    {3500, "WAIT(4)"}, {-20, "WAITMS(-20)"},
    };
    for (auto [ms, line] : cases) EXPECT_EQ(MakeWaitLine(ms), line) << ms;
}

TEST_F(RecorderTest, StartAndStopAroundARecording) {
    changeSettings([](Settings& s) { s.SoundsOn = 1; });
    changeSettings([](Settings& s) { s.BalloonsOn = 1; });
    load({"OLD"});
    record();
    EXPECT_EQ(engine->runState(), kRecording);
    EXPECT_EQ(hook->sethook, 1);
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(engine->scriptSource().empty());
    EXPECT_EQ(view.trayIcon, 2);
    EXPECT_EQ(view.disabled, kCmdOn | kCmdRecord | kTrayRecord | kTrayPlay | kTrayEditor);
    engine->cmdOnClick();  // playback is refused while recording
    record();              // and so is a second recording
    EXPECT_EQ(hook->sethook, 1);

    at(1200, Msg::KeyDown, 0, 0x1E);
    at(1300, Msg::KeyUp, 0, 0x1E);
    engine->cmdOffClick();
    EXPECT_EQ(engine->runState(), kIdle);
    EXPECT_EQ(hook->killhook, 1);
    EXPECT_EQ(lines(), (Lines{"WAITMS(200)", "KEYDOWN(65)", "WAITMS(100)", "KEYUP(65)"}));
    EXPECT_EQ(engine->scriptSource(), lines());
    EXPECT_EQ(view.status[1], "Всего строк: 4");
    EXPECT_EQ(view.trayIcon, 0);
    EXPECT_EQ(view.disabled, 0u);
    EXPECT_EQ(view.balloons, (Lines{"Запись сценария запущено", "Запись сценария остановлена"}));
    auto sounds = platform.callsNamed("PlaySound");
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].text, engine->AppDir() + "sound/record.wav");
    EXPECT_EQ(sounds[1].text, engine->AppDir() + "sound/stop.wav");
    // The library stays loaded from the first recording on.
    record();
    EXPECT_EQ(platform.callsNamed("LoadLibrary").size(), 1u);
    EXPECT_EQ(platform.callsNamed("LoadLibrary")[0].text, "/opt/morvane/mrv_hook.so");
}

TEST_F(RecorderTest, AMissingLibraryIsReportedAtStartAndStop) {
    platform.setHookLibraryFactory(nullptr);
    record();
    EXPECT_EQ(engine->runState(), kRecording);
    engine->cmdOffClick();
    EXPECT_EQ(engine->runState(), kIdle);
    EXPECT_EQ(view.messages, (Lines{"Ошибка при загрузке DLL !", "Ошибка при загрузке DLL !"}));
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(engine->scriptSource().empty());

    // A library without its exports is as good as none.
    view.messages.clear();
    platform.setHookLibraryFactory([this] { return std::make_unique<FakeHook>(hook); });
    hook->exportsPresent = false;
    Recorder other(*engine, loop, "/x/mrv_hook.so");
    other.cmdRecordClick();
    engine->cmdOffClick();
    EXPECT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(engine->runState(), kIdle);
}

TEST_F(RecorderTest, ClicksWithoutRecordedMoves) {
    record();
    move(1100, 10, 20);  // moves are not written and do not move the time reference
    at(1300, Msg::LButtonDown);
    at(1750, Msg::LButtonUp);  // 450 ms: quick
    move(1800, 30, 40);
    at(2000, Msg::RButtonDown);
    at(2451, Msg::RButtonUp);  // 451 ms: slow
    EXPECT_EQ(lines(), (Lines{"WAITMS(300)", "LCLICK(10,20)", "WAITMS(250)", "RDOWN(30,40)", "WAITMS(451)",
                              "RUP(30,40)"}));
}

TEST_F(RecorderTest, AQuickReleaseRemovesWhateverLineIsLast) {
    changeSettings([](Settings& s) { s.RecordMoves = 1; });
    record();
    move(1100, 5, 5);
    at(1200, Msg::LButtonDown);
    move(1300, 6, 6);
    at(1400, Msg::LButtonUp);  // 100 ms after the move: the MOVE line goes
    EXPECT_EQ(lines(), (Lines{"WAITMS(100)", "MOVE(5,5)", "WAITMS(100)", "LDOWN(5,5)", "WAITMS(100)",
                              "LCLICK(6,6)"}));
}

TEST_F(RecorderTest, ASecondPressWithoutReleaseClosesTheFirst) {
    record();
    move(1000, 7, 8);
    at(1000, Msg::LButtonDown);  // same tick: the press still gets WAITMS(0)
    at(1600, Msg::LButtonDown);
    at(1700, Msg::RButtonDown);  // another button: no forced release
    EXPECT_EQ(lines(), (Lines{"WAITMS(0)", "LDOWN(7,8)", "WAITMS(50)", "LUP(7,8)", "WAITMS(600)", "LDOWN(7,8)",
                              "WAITMS(100)", "RDOWN(7,8)"}));
}

TEST_F(RecorderTest, MovesAtTheLastPositionWriteNothingEvenInALaterRecording) {
    changeSettings([](Settings& s) { s.RecordMoves = 1; });
    record();
    move(1100, 50, 60);
    move(1500, 50, 60);  // same place: nothing, but the pause is lost
    at(1600, Msg::KeyDown, 0, 0x1C);
    at(1600, Msg::KeyUp, 0, 0x1C);  // same tick: no wait line
    engine->cmdOffClick();
    EXPECT_EQ(lines(), (Lines{"WAITMS(100)", "MOVE(50,60)", "WAITMS(100)", "KEYDOWN(13)", "KEYUP(13)"}));
    record();
    move(2000, 50, 60);
    at(2100, Msg::LButtonDown);
    EXPECT_EQ(lines(), (Lines{"WAITMS(100)", "LDOWN(50,60)"}));
}

TEST_F(RecorderTest, AClickBeforeAnyMoveIsAtTheOrigin) {
    record();
    at(1200, Msg::LButtonDown);
    at(1300, Msg::LButtonUp);
    EXPECT_EQ(lines(), (Lines{"WAITMS(200)", "LCLICK(0,0)"}));
}

TEST_F(RecorderTest, AQuickReleaseIntoAnEmptyScriptWritesTheClickAlone) {
    record();
    at(1100, Msg::LButtonUp);
    EXPECT_EQ(lines(), (Lines{"LCLICK(0,0)"}));
}

TEST_F(RecorderTest, WindowModeRecordsClientCoordinates) {
    platform.addWindow({555, 100, 200, 400, 500, 1, ""});
    engine->windowMode().WindowMode = true;
    engine->windowMode().TargetWindow = 555;
    record();
    move(1100, 40, 210);
    at(1700, Msg::RButtonDown);
    EXPECT_EQ(lines(), (Lines{"WAITMS(700)", "RDOWN(-60,10)"}));
}

TEST_F(RecorderTest, KeyCodesFromTheTableOrTheLayout) {
    record();
    const std::pair<int32_t, const char*> cases[] = {
        {0x8037, "KEYDOWN(154)"}, {0x804B, "KEYDOWN(37)"}, {0x805B, "KEYDOWN(91)"}, {0x8045, "KEYDOWN(144)"},
        {0x1E, "KEYDOWN(65)"},    {0x01, "KEYDOWN(27)"},   {0x2A, "KEYDOWN(16)"},   {0x801C, "KEYDOWN(0)"},
        // The keypad: *, - and + as themselves, the digits as the layout's navigation keys.
        {0x37, "KEYDOWN(106)"},   {0x4A, "KEYDOWN(109)"},  {0x4E, "KEYDOWN(107)"},  {0x47, "KEYDOWN(36)"},
        {0x4C, "KEYDOWN(12)"},    {0x53, "KEYDOWN(46)"},
    };
    for (auto [scan, line] : cases) {
        engine->setScriptLines({});
        at(1000, Msg::KeyDown, 0, scan);
        EXPECT_EQ(lines(), (Lines{line})) << std::hex << scan;
    }
    // Keys with Alt held, the middle button and the wheel write nothing.
    engine->setScriptLines({});
    for (int32_t msg : {0x104, 0x105, 0x207, 0x208, 0x20A}) at(2000, msg, 1, 0x1E);
    EXPECT_TRUE(lines().empty());
}

TEST_F(RecorderTest, RecordsQueuedBeforeAStopAreDropped) {
    record();
    platform.setTickCount(1500);
    hook->callback(HookRecord{Msg::KeyDown, 0, 0x1E, 0, 0});  // queued, not yet handled
    engine->cmdOffClick();
    while (loop.runOne()) {
    }
    EXPECT_TRUE(lines().empty());
}

}  // namespace
}  // namespace mrv::test
