// The main window's own handle reaches the window-mode commands: LUP tells the
// target which window had the focus.
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

#include "app/MainWindow.h"
#include "platform/fake/FakePlatform.h"

namespace mrv {
namespace {

TEST(OwnWindow, LupInWindowModePostsTheMainWindowsCurrentHandle) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string home = dir.path().toStdString() + "/";
    {
        std::ofstream f(home + "s.mvs", std::ios::binary);
        f << "LUP(5,6)\r\n";
    }
    FakePlatform platform;
    frmMain main(platform.desktop(), home, home);
    main.messageBoxHook = [](const QString&) {};
    main.show();
    ASSERT_TRUE(main.LoadScript(QString::fromStdString(home + "s.mvs")));
    main.engine().windowMode().WindowMode = true;
    main.engine().windowMode().TargetWindow = 4321;

    // The focus message is the first one LUP posts; its wParam is our window.
    main.cmdOnClick();
    for (int i = 0; i < 500 && platform.callsNamed("PostMessageA").empty(); ++i) QTest::qWait(10);
    main.cmdOffClick();
    const auto posts = platform.callsNamed("PostMessageA");
    ASSERT_FALSE(posts.empty());
    ASSERT_NE(main.winId(), 0u);
    EXPECT_EQ(posts.front().args.at(0), 4321);
    EXPECT_EQ(posts.front().args.at(2), static_cast<int64_t>(static_cast<uint32_t>(main.winId())));
}

}  // namespace
}  // namespace mrv
