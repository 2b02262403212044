// Window mode switching and the tracking of the window under the pointer.
#include "TestSupport.h"

namespace mrv::test {
namespace {

class WindowModeTest : public EngineTest {
protected:
    void SetUp() override {
        platform.addWindow({100, 0, 0, 500, 500, 11, "/usr/bin/xterm"});
        platform.addWindow({200, 50, 50, 100, 100, 22, "/opt/app/bin/editor"});  // a child lying above
        platform.addWindow({300, 600, 0, 700, 100, 33, ""});                     // unreadable executable
    }
    void tick() { engine->windowMode().Timer1Timer(platform, platform, view); }
};

TEST_F(WindowModeTest, LabelsFollowThePointerOnlyWhenTheWindowChanges) {
    platform.setCursor({10, 10});
    tick();
    EXPECT_EQ(view.shownHandle, 100u);
    EXPECT_EQ(view.shownPid, 11u);
    EXPECT_EQ(view.shownExe, "xterm");
    tick();
    platform.setCursor({20, 20});
    tick();
    EXPECT_EQ(view.windowUpdates, 1);
    platform.setCursor({60, 60});  // the innermost window, not its top level
    tick();
    EXPECT_EQ(view.shownHandle, 200u);
    EXPECT_EQ(view.shownExe, "editor");
    platform.setCursor({650, 50});
    tick();
    tick();
    EXPECT_EQ(view.shownExe, "");
    EXPECT_EQ(view.windowUpdates, 3);
    EXPECT_EQ(platform.callsNamed("ProcessExeName").size(), 3u);  // not retried every tick
}

TEST_F(WindowModeTest, SwitchingOnTakesTheShownWindowAndFreezesTheLabels) {
    platform.setCursor({60, 60});
    tick();
    engine->windowMode().DoSetWnd(999);
    engine->windowMode().WindowModeOn(view);
    EXPECT_TRUE(view.windowModeLabel);
    EXPECT_EQ(engine->windowMode().TargetWindow, 200);
    platform.setCursor({10, 10});
    tick();
    EXPECT_EQ(view.shownHandle, 200u);
    engine->windowMode().DoSetWnd(5);
    engine->windowMode().WindowModeOn(view);  // already on: nothing is read again
    EXPECT_EQ(engine->windowMode().TargetWindow, 5);
    engine->windowMode().WindowModeOff(view);
    EXPECT_FALSE(view.windowModeLabel);
    EXPECT_EQ(engine->windowMode().TargetWindow, 5);
    tick();
    EXPECT_EQ(view.shownHandle, 100u);
}

TEST_F(WindowModeTest, StartAndStopLeaveWindowModeAlone) {
    engine->windowMode().WindowMode = true;
    engine->windowMode().TargetWindow = 42;
    load({"SETWND(43)", "HALT"});
    start();
    EXPECT_EQ(engine->runState(), kIdle);
    EXPECT_TRUE(engine->windowMode().WindowMode);
    EXPECT_EQ(engine->windowMode().TargetWindow, 43);
}

}  // namespace
}  // namespace mrv::test
