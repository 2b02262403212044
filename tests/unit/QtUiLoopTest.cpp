// The engine on Qt's event loop: steps, waits and a stop, with real time.
#include <QCoreApplication>
#include <QTimer>
#include <thread>

#include "TestSupport.h"
#include "app/QtUiLoop.h"

namespace mrv::test {
namespace {

TEST(QtUiLoop, RunsAScriptWithWaitsToItsEndOnTheLoopThread) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QtUiLoop loop;
    FakePlatform platform;
    RecordingView view;
    TempDir dir;
    view.mode = RepeatMode::Limit;
    view.limit = "2";
    Engine engine(platform.desktop(), loop, view, dir.path());
    engine.setScriptLines({"INC($A)", "SETVAR($A,1,1)", "WAITMS(20)", "INC($A)", "LOGWRITE(a,$A)"});

    // A stopped timer never fires; calls posted from other threads arrive.
    bool stoppedFired = false;
    loop.stopTimer(loop.startTimer(1, [&] { stoppedFired = true; }));
    const auto uiThread = std::this_thread::get_id();
    bool postedOnUiThread = false;
    std::thread([&] { loop.post([&] { postedOnUiThread = std::this_thread::get_id() == uiThread; }); }).join();

    QTimer::singleShot(0, [&] { engine.cmdOnClick(); });
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (engine.runState() == kIdle || !view.errors.empty()) app.quit();
    });
    watchdog.start(5);
    QTimer::singleShot(10000, [&] { app.quit(); });
    app.exec();

    EXPECT_EQ(engine.runState(), kIdle);
    EXPECT_TRUE(view.errors.empty());
    EXPECT_EQ(view.stepTexts.size(), 10u);
    EXPECT_EQ(view.status[0], "Циклов: 2 из 2");
    EXPECT_EQ(view.logLines.size(), 2u);
    EXPECT_FALSE(stoppedFired);
    EXPECT_TRUE(postedOnUiThread);
    engine.currentWorker()->join();
}

}  // namespace
}  // namespace mrv::test
