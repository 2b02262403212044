// Starting, pacing, repeating and stopping a run through the real worker.
#include "TestSupport.h"

namespace mrv::test {
namespace {

class RunControlTest : public EngineTest {
protected:
    int stepsRun() const { return static_cast<int>(view.stepTexts.size()); }
    TmyTread::State workerState() const { return engine->currentWorker()->state(); }
};

TEST_F(RunControlTest, AnEmptyScriptIsRefusedWithAMessage) {
    engine->cmdOnClick();
    EXPECT_EQ(view.messages, (std::vector<std::string>{"Запуск невозможен! Загрузите или запишите сценарий."}));
    EXPECT_EQ(engine->runState(), kIdle);
    EXPECT_EQ(engine->currentWorker(), nullptr);
}

TEST_F(RunControlTest, StartEntersPlayingAndStopReturnsToIdle) {
    changeSettings([](Settings& s) { s.SoundsOn = 1; });
    changeSettings([](Settings& s) { s.BalloonsOn = 1; });
    load({"SETVAR($A,1)", "WAIT(10)"});
    engine->cmdOnClick();
    EXPECT_EQ(view.status[0], "Циклов: 0");
    settle();
    EXPECT_EQ(engine->runState(), kPlaying);
    EXPECT_EQ(view.disabled, kAllRunControls);
    EXPECT_EQ(view.trayIcon, 1);
    EXPECT_EQ(view.editorHidden, 1);
    EXPECT_EQ(view.balloons, (std::vector<std::string>{"Выполнение сценария запущено"}));
    EXPECT_EQ(view.status[0], "Циклов: 1");
    EXPECT_EQ(workerState(), TmyTread::State::Held);  // held by WAIT(10)
    EXPECT_EQ(engine->values().GetVar("$A"), 1);

    engine->cmdOnClick();  // a second start is ignored
    EXPECT_EQ(view.editorHidden, 1);

    engine->cmdOffClick();
    EXPECT_EQ(engine->runState(), kIdle);
    EXPECT_EQ(view.disabled, 0u);
    EXPECT_EQ(view.trayIcon, 0);
    EXPECT_EQ(view.status[1], "Всего строк: 2");
    EXPECT_EQ(view.balloons.back(), "Выполнение сценария остановлено");
    EXPECT_EQ(engine->values().GetVar("$A"), 0);
    // The held worker ends at once; its timer is gone and no further step runs.
    engine->currentWorker()->waitUntilIdle();
    EXPECT_TRUE(engine->currentWorker()->Finished());
    EXPECT_EQ(loop.armedTimers(), 1u);  // only the balloon's
    advance(20000);
    EXPECT_EQ(stepsRun(), 2);

    const std::string appDir = engine->AppDir();
    auto sounds = platform.callsNamed("PlaySound");
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].text, appDir + "sound/play.wav");
    EXPECT_EQ(sounds[1].text, appDir + "sound/stop.wav");
}

TEST_F(RunControlTest, RepeatModeCountsPassesAndWrapsToTheFirstLine) {
    load({"SETVAR($A,1)", "INC($A)", "INC($A)"});
    engine->cmdOnClick();
    steps(2);
    EXPECT_EQ(view.status[0], "Циклов: 0");
    EXPECT_EQ(view.status[1], "Выполняется команда: 2 из 3");
    steps(1);
    EXPECT_EQ(view.status[0], "Циклов: 1");
    steps(1);
    EXPECT_EQ(view.stepTexts.back(), "Выполняется команда: 1 из 3");
    EXPECT_EQ(engine->runState(), kPlaying);
}

TEST_F(RunControlTest, LimitedModeStopsAfterItsPasses) {
    struct Case {
        const char* limit;
        int passes;
        const char* shownLimit;
    };
    for (const Case& c : {Case{"3", 3, "3"}, Case{"0", 1, "1"}, Case{"-3", 1, "1"}}) {
        SCOPED_TRACE(c.limit);
        view.mode = RepeatMode::Limit;
        view.limit = c.limit;
        view.stepTexts.clear();
        load({"INC($A)", "SETVAR($A,1)"});
        runToEnd();
        EXPECT_EQ(engine->runState(), kIdle);
        EXPECT_EQ(stepsRun(), 2 * c.passes);
        EXPECT_EQ(view.limit, c.shownLimit);
        EXPECT_EQ(view.status[0], "Циклов: " + std::to_string(c.passes) + " из " + c.shownLimit);
    }
}

TEST_F(RunControlTest, FieldsThatHoldNoIntegerRefuseTheStart) {
    load({"INC($A)"});
    view.mode = RepeatMode::Limit;
    view.limit = "abc";
    engine->cmdOnClick();
    view.mode = RepeatMode::Timer;
    view.each = "";
    engine->cmdOnClick();
    EXPECT_EQ(view.messages.size(), 2u);
    EXPECT_EQ(engine->runState(), kIdle);
    EXPECT_EQ(engine->currentWorker(), nullptr);
}

TEST_F(RunControlTest, IntervalModePausesBetweenPasses) {
    struct Case {
        const char* each;
        int unit;
        int64_t pause;
    };
    for (const Case& c : {Case{"5", 0, 5000}, Case{"5", 2, 5 * 3600000LL}, Case{"0", 0, 1000}, Case{"-2", 1, 60000}}) {
        SCOPED_TRACE(std::string(c.each) + " unit " + std::to_string(c.unit));
        view.mode = RepeatMode::Timer;
        view.each = c.each;
        view.typeIndex = c.unit;
        view.stepTexts.clear();
        load({"INC($A)", "INC($A)"});
        start();
        EXPECT_EQ(stepsRun(), 2);  // the first pass starts at once
        EXPECT_EQ(view.status[0], "Циклов: 1");
        EXPECT_EQ(workerState(), TmyTread::State::Held);
        EXPECT_EQ(loop.nextTimerIn(), std::min<int64_t>(c.pause, 5000));  // the balloon timer may come first
        advance(c.pause - 1);
        EXPECT_EQ(stepsRun(), 2);
        advance(1);
        EXPECT_EQ(stepsRun(), 4);
        EXPECT_EQ(view.status[0], "Циклов: 2");
        engine->cmdOffClick();
        settle();
    }
    EXPECT_EQ(view.each, "1");  // values below 1 count as 1 and the field shows it
}

TEST_F(RunControlTest, APassEndingOnAWaitPausesTheWholeInterval) {
    view.mode = RepeatMode::Timer;
    view.each = "60";
    view.typeIndex = 1;  // minutes
    load({"MOVE(1,1)", "MOVE(2,2)", "WAIT(1)"});
    start();
    EXPECT_EQ(stepsRun(), 3);
    advance(1000);  // WAIT(1) is over, the interval is not
    EXPECT_EQ(stepsRun(), 3);
    EXPECT_EQ(workerState(), TmyTread::State::Held);
    advance(3'600'000 - 1000 - 1);
    EXPECT_EQ(stepsRun(), 3);
    advance(1);
    EXPECT_EQ(stepsRun(), 6);
    EXPECT_EQ(view.status[0], "Циклов: 2");
    advance(1000);
    EXPECT_EQ(stepsRun(), 6);  // and again a whole hour after the second pass
    advance(3'600'000 - 1000);
    EXPECT_EQ(stepsRun(), 9);
}

TEST_F(RunControlTest, TheIntervalTimerDoesNotCutALaterWaitShort) {
    view.mode = RepeatMode::Timer;
    view.each = "5";
    view.typeIndex = 0;  // seconds
    load({"WAIT(10)", "MOVE(1,1)", "WAIT(1)"});
    start();
    EXPECT_EQ(stepsRun(), 1);
    advance(10'000);
    EXPECT_EQ(stepsRun(), 3);  // the pass ends on WAIT(1), held by both timers
    advance(1000);
    EXPECT_EQ(stepsRun(), 3);  // WAIT(1) lets go of its hold only
    advance(4000);
    EXPECT_EQ(stepsRun(), 4);  // the pause is over: WAIT(10) of the second pass
    advance(9999);
    EXPECT_EQ(stepsRun(), 4);
    advance(1);
    EXPECT_EQ(stepsRun(), 6);
}

TEST_F(RunControlTest, WaitsHoldTheWorkerForTheirTime) {
    struct Case {
        const char* line;
        int64_t ms;
    };
    for (const Case& c : {Case{"WAIT(0)", 50}, Case{"WAIT(-2)", 50}, Case{"WAIT(3)", 3000}, Case{"WAITMS(0)", 1},
                          Case{"WAITMS(1)", 1}, Case{"WAITMS(250)", 250}, Case{"WAITMS(2)", 2}}) {
        SCOPED_TRACE(c.line);
        view.stepTexts.clear();
        load({c.line, "INC($A)", "WAIT(1000)"});
        start();
        EXPECT_EQ(stepsRun(), 1);
        EXPECT_EQ(workerState(), TmyTread::State::Held);
        advance(c.ms - 1);
        EXPECT_EQ(stepsRun(), 1);
        advance(1);
        EXPECT_EQ(stepsRun(), 3);
        engine->cmdOffClick();
        settle();
    }
}

TEST_F(RunControlTest, HaltStopsExactlyAsTheStopButton) {
    changeSettings([](Settings& s) { s.SoundsOn = 1; });
    view.mode = RepeatMode::Limit;
    view.limit = "5";
    load({"SETVAR($A,1)", "HALT", "INC($A)"});
    runToEnd();
    EXPECT_EQ(engine->runState(), kIdle);
    EXPECT_EQ(stepsRun(), 2);
    EXPECT_EQ(engine->values().GetVar("$A"), 0);
    EXPECT_EQ(platform.callsNamed("PlaySound").size(), 2u);  // play, stop
    EXPECT_TRUE(engine->currentWorker()->Finished());

    // In a one-line script the stopped step still completes its pass, but the
    // stop is not repeated by the pass limit.
    view.limit = "1";
    view.stepTexts.clear();
    load({"HALT"});
    runToEnd();
    EXPECT_EQ(stepsRun(), 1);
    EXPECT_EQ(view.status[0], "Циклов: 1 из 1");
    EXPECT_EQ(platform.callsNamed("PlaySound").size(), 4u);
}

TEST_F(RunControlTest, AScriptOfOneEmptyLineCompletesAPassEveryStep) {
    load({""});
    engine->cmdOnClick();
    steps(3);
    EXPECT_EQ(view.status[0], "Циклов: 3");
}

TEST_F(RunControlTest, AnErrorEndsTheWorkerButLeavesTheRunPlaying) {
    load({"SETVAR($A,1)", "MOVE(1.5,2)", "SETVAR($B,1)"});
    start();
    EXPECT_EQ(engine->runState(), kPlaying);
    EXPECT_TRUE(engine->currentWorker()->Finished());
    EXPECT_EQ(view.status[1], "Выполняется команда: 2 из 3");
    EXPECT_EQ(view.disabled, kAllRunControls);
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_EQ(view.errors[0].first, 2);
    EXPECT_EQ(engine->values().GetVar("$B"), 0);
    engine->cmdOffClick();
    EXPECT_EQ(engine->runState(), kIdle);
    EXPECT_EQ(view.disabled, 0u);
}

TEST_F(RunControlTest, AShorterScriptLoadedDuringARunEndsTheWorker) {
    load({"INC($A)", "INC($A)", "WAIT(1)", "INC($A)"});
    start();
    load({"INC($A)"});
    advance(1000);
    EXPECT_TRUE(engine->currentWorker()->Finished());
    EXPECT_EQ(view.errors.size(), 1u);
    EXPECT_EQ(engine->runState(), kPlaying);
}

TEST_F(RunControlTest, AStepAskedForBeforeAStopDoesNotRunAfterIt) {
    load({"INC($A)"});
    engine->cmdOnClick();
    engine->currentWorker()->waitUntilIdle();  // the first step is queued
    engine->cmdOffClick();
    settle();
    EXPECT_EQ(stepsRun(), 0);
    EXPECT_TRUE(engine->currentWorker()->Finished());
}

TEST_F(RunControlTest, ANewRunAfterAStopDuringAPauseStartsClean) {
    view.mode = RepeatMode::Timer;
    view.each = "5";
    view.typeIndex = 0;
    load({"SETVAR($A,7)"});
    start();
    auto first = engine->currentWorker();
    engine->cmdOffClick();
    view.mode = RepeatMode::Repeat;
    load({"IF_VAR($A,0)", "WAIT(60)", "END_IF"});
    start();
    EXPECT_NE(engine->currentWorker(), first);
    first->waitUntilIdle();  // it was let go at the stop and ends by itself
    EXPECT_TRUE(first->Finished());
    // Variables of the earlier run are gone, and the old pause cannot cut the new WAIT short.
    EXPECT_EQ(stepsRun(), 3);
    advance(5000);
    EXPECT_EQ(stepsRun(), 3);
    advance(55000);
    EXPECT_EQ(stepsRun(), 6);  // END_IF, then IF and WAIT of the next pass
}

TEST_F(RunControlTest, GentleModeAndPriorityReachTheWorker) {
    changeSettings([](Settings& s) { s.GentleMode = 1; });
    changeSettings([](Settings& s) { s.PriorityLevel = 4; });
    load({"INC($A)", "WAIT(1)"});
    start();
    auto calls = platform.calls();
    ASSERT_EQ(calls.size(), 2u);  // held by WAIT(1) before its pause
    EXPECT_EQ(calls[0], (PlatformCall{"SetThreadPriority", {2}, {}, {}}));
    EXPECT_EQ(calls[1], (PlatformCall{"Sleep", {11}, {}, {}}));
    engine->cmdOffClick();
    settle();

    // A level outside 0..4 leaves the worker at normal priority; other gentle values do not pause.
    platform.clearCalls();
    changeSettings([](Settings& s) { s.GentleMode = 2; });
    changeSettings([](Settings& s) { s.PriorityLevel = 7; });
    start();
    EXPECT_TRUE(platform.calls().empty());
}

TEST_F(RunControlTest, StopWhileIdleRunsOnlyTheCommonTail) {
    changeSettings([](Settings& s) { s.SoundsOn = 1; });
    engine->values().SetVar("$A", 3);
    view.disabled = kAllRunControls;
    engine->cmdOffClick();
    EXPECT_EQ(view.disabled, 0u);
    EXPECT_EQ(engine->values().GetVar("$A"), 0);
    EXPECT_EQ(platform.callsNamed("PlaySound").size(), 1u);
    EXPECT_TRUE(view.balloons.empty());
}

TEST_F(RunControlTest, BalloonsDisappearFiveSecondsAfterTheLastOne) {
    load({"TRAYSAY(one)", "WAIT(3)", "TRAYSAY(two)", "WAIT(60)"});
    start();
    EXPECT_TRUE(view.balloonVisible);
    advance(3000);
    EXPECT_EQ(view.balloons, (std::vector<std::string>{"ONE", "TWO"}));
    advance(4999);
    EXPECT_TRUE(view.balloonVisible);
    advance(1);
    EXPECT_FALSE(view.balloonVisible);
}

}  // namespace
}  // namespace mrv::test
