// The main window's hotkeys over the fake desktop: registered by every
// LoadSettings, presses dispatched to the run controls and the editor.
// QScintilla's headers use the signals and slots keywords.
#undef QT_NO_KEYWORDS
#include <Qsci/qsciscintilla.h>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

#include "program/Hotkeys.h"
#include "app/MainWindow.h"
#include "editorwindow/EditWindow.h"
#include "platform/HotkeyNames.h"
#include "platform/fake/FakePlatform.h"

namespace mrv {
namespace {

constexpr uint32_t F1 = 0x70, F2 = 0x71, F3 = 0x72, F4 = 0x73, F5 = 0x74, F6 = 0x75, C = kHotkeyCtrl;

class MainHotkeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        home = dir.path().toStdString() + "/";
        config("F1");
        main = std::make_unique<frmMain>(platform.desktop(), home, home);
        main->messageBoxHook = [this](const QString& t) { messages << t; };
    }
    void config(const std::string& start) {
        std::ofstream f(home + "config.ini", std::ios::binary);
        f << "[hotkey]\r\nctrl=1\r\nalt=0\r\nstart=" << start << "\r\nstop=F2\r\nrecord=F3\r\nins1=F4\r\ncwnd=F5\r\n";
    }
    FakeHotkeys& keys() { return platform.hotkeys(); }

    QTemporaryDir dir;
    std::string home;
    FakePlatform platform;
    std::unique_ptr<frmMain> main;
    QStringList messages;
};

TEST_F(MainHotkeysTest, EveryLoadSettingsRegistersAndAReplacedKeyStaysHeldDoingNothing) {
    EXPECT_TRUE(keys().held().empty());
    main->LoadSettings();
    EXPECT_EQ(main->hotkeys().codes().start, F1 | C);
    for (uint32_t code : {F1 | C, F2 | C, F3 | C, F4 | C, F5 | C}) EXPECT_TRUE(keys().held().count(code)) << code;
    EXPECT_FALSE(keys().press(F1));  // the plain key goes to the program with the focus

    // Start F1 -> F6: F6 starts, Ctrl+F1 stays held and reaches nothing.
    config("F6");
    const size_t before = keys().attempts().size();
    main->LoadSettings();
    EXPECT_GT(keys().attempts().size(), before);  // registered again, refusals included
    EXPECT_TRUE(keys().held().count(F1 | C));
    main->LoadScript(QString());  // no script: a start refuses with its message
    ASSERT_TRUE(keys().press(F1 | C));
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_TRUE(keys().press(F6 | C));
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(MainHotkeysTest, QuickInsertReachesTheEditorAndWindowModeSwitchesOnlyWhenIdle) {
    main->LoadSettings();
    platform.setCursor({100, 200});
    ASSERT_TRUE(keys().press(F4 | C));
    // No snapshot taken yet: every pixel reads as white.
    const QString inserted = main->editorWindow()->textControl()->text();
    EXPECT_EQ(inserted.toStdString(), "LCLICK(100,200)  // #FFFFFF");

    ASSERT_TRUE(keys().press(F5 | C));
    EXPECT_TRUE(main->engine().windowMode().WindowMode);
    ASSERT_TRUE(keys().press(F5 | C));
    EXPECT_FALSE(main->engine().windowMode().WindowMode);

    // While a script plays: no insert, no switch; the stop works, under a held Shift too.
    std::ofstream(home + "s.mvs", std::ios::binary) << "WAIT(100)\r\n";
    ASSERT_TRUE(main->LoadScript(QString::fromStdString(home + "s.mvs")));
    ASSERT_TRUE(keys().press(F1 | C));
    ASSERT_EQ(main->engine().runState(), kPlaying);
    keys().press(F4 | C);
    keys().press(F5 | C);
    EXPECT_EQ(main->editorWindow()->textControl()->text(), inserted);
    EXPECT_FALSE(main->engine().windowMode().WindowMode);
    ASSERT_TRUE(keys().press(F2 | C | kHotkeyShift));
    EXPECT_EQ(main->engine().runState(), kIdle);
}

}  // namespace
}  // namespace mrv
