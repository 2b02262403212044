// The main window on the offscreen platform, over the fake desktop: its
// controls, what runs and records do to them, and where it places itself.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <fstream>
#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "app/LogWindow.h"
#include "app/MainWindow.h"
#include "app/SchedulerWindow.h"
#include "app/SettingsDialog.h"
#include "editorwindow/EditWindow.h"
#include "platform/fake/FakePlatform.h"
#include "scheduler/Scheduler.h"

namespace mrv {
namespace {

// The main window, telling the test each status text as the engine sets it.
class ObservedMain : public frmMain {
public:
    using frmMain::frmMain;
    std::function<void(int panel, const std::string& text)> onStatus;
    void setStatusText(int panel, const std::string& text) override {
        frmMain::setStatusText(panel, text);
        if (onStatus) onStatus(panel, text);
    }
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        home = dir.path().toStdString() + "/";
    }
    void create() {
        auto observed = std::make_unique<ObservedMain>(platform.desktop(), home, home);
        observed_ = observed.get();
        main = std::move(observed);
        main->messageBoxHook = [this](const QString& t) { messages << t; };
    }
    template <typename T>
    T* child(const char* name) {
        auto* w = main->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString panel(int i) { return main->findChild<QStatusBar*>("StatusBar1")->findChildren<QLabel*>().at(i)->text(); }
    void script(const std::vector<std::string>& lines) {
        std::ofstream f(home + "s.mvs", std::ios::binary);
        for (const auto& l : lines) f << l << "\r\n";
        f.close();
        ASSERT_TRUE(main->LoadScript(QString::fromStdString(home + "s.mvs")));
    }

    QTemporaryDir dir;
    std::string home;
    FakePlatform platform;
    std::unique_ptr<frmMain> main;
    ObservedMain* observed_ = nullptr;
    QStringList messages;
};

TEST_F(MainWindowTest, ControlsCaptionsAndDefaults) {
    create();
    EXPECT_EQ(main->windowTitle(), "Morvane v3.1 final");
    EXPECT_EQ(main->size(), QSize(440, 254));
    EXPECT_EQ(main->minimumSize(), main->maximumSize());
    struct Caption {
        const char* name;
        const char* text;
    };
    for (const Caption& c : {Caption{"cmdOn", " ЗАПУСК СЦЕНАРИЯ"}, Caption{"cmdRecord", " ЗАПИСЬ СЦЕНАРИЯ"},
                             Caption{"cmdOff", " ОСТАНОВИТЬ"}})
        EXPECT_EQ(child<QPushButton>(c.name)->text(), c.text);
    for (const Caption& c : {Caption{"sbtnLoadMacro", "Загрузить сценарий"}, Caption{"sbtnSaveMacro", "Сохранить сценарий"},
                             Caption{"sbtnEditor", "Редактор сценария"}, Caption{"sbtnLog", "Лог"},
                             Caption{"sbtnScheduler", "Планировщик задач"}, Caption{"sbtnSetting", "Настройки программы"},
                             Caption{"sbtnHelp", "Почитать справку"}})
    {
        EXPECT_EQ(child<QToolButton>(c.name)->toolTip(), c.text);
        EXPECT_EQ(child<QToolButton>(c.name)->accessibleName(), c.text);  // icon only: found by its hint
    }
    for (const Caption& c : {Caption{"GroupBox1", "Выполнение сценария"}, Caption{"GroupBox2", "Управление"},
                             Caption{"GroupBox3", "Планировщик"}, Caption{"GroupBox4", "Оконный режим"}})
        EXPECT_EQ(child<QGroupBox>(c.name)->title(), c.text);
    EXPECT_TRUE(child<QRadioButton>("rbRepeat")->isChecked());
    EXPECT_EQ(child<QRadioButton>("rbLimit")->text(), "N количество раз");
    EXPECT_EQ(child<QRadioButton>("rbTimer")->text(), "через интервал");
    EXPECT_EQ(child<QLineEdit>("txtLimit")->text(), "1");
    EXPECT_EQ(child<QLineEdit>("txtEachValue")->text(), "5");
    EXPECT_EQ(child<QLineEdit>("txtEachValue")->maxLength(), 3);
    auto* unit = child<QComboBox>("cbRepeatType");
    EXPECT_EQ(unit->currentIndex(), 1);
    EXPECT_EQ(unit->count(), 3);
    EXPECT_EQ(unit->itemText(0), "сек.");
    EXPECT_EQ(child<QCheckBox>("cbSchedOn")->text(), "Планировщик неактивен");
    EXPECT_EQ(child<QLabel>("lblWinmodeStat")->text(), "выкл");
    EXPECT_EQ(panel(0), "Циклов: 0");
    EXPECT_EQ(panel(1), "Всего строк: 0");
    QStringList items;
    for (QAction* a : main->trayMenu()->actions()) items << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(items, (QStringList{"Запуск", "Запись", "Остановить", "-", "Редактор", "-", "Выход"}));
    EXPECT_EQ(main->logWindow()->windowTitle(), "Morvane - Log");
    EXPECT_EQ(main->editorWindow()->windowTitle(), "Morvane - Редактор сценария");
    EXPECT_EQ(main->schedulerWindow()->windowTitle(), "Morvane - Планировщик");
    EXPECT_EQ(main->settingsDialog()->windowTitle(), "Morvane - Настройки");
}

TEST_F(MainWindowTest, ControlsFollowPlayingAndRecording) {
    create();
    main->show();
    main->cmdOnClick();
    EXPECT_EQ(messages, QStringList{"Запуск невозможен! Загрузите или запишите сценарий."});
    script({"SETVAR($A,1)", "WAIT(10)"});
    EXPECT_EQ(panel(1), "Всего строк: 2");
    child<QPushButton>("cmdOn")->click();
    EXPECT_FALSE(child<QPushButton>("cmdOn")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("cmdRecord")->isEnabled());
    EXPECT_FALSE(child<QGroupBox>("GroupBox1")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("cmdOff")->isEnabled());
    // Line 2 waits ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel(1) == "Выполняется команда: 2 из 2"; }, 30000));
    EXPECT_EQ(panel(0), "Циклов: 1");
    QStringList enabled;
    for (QAction* a : main->trayMenu()->actions())
        if (!a->isSeparator() && a->isEnabled()) enabled << a->text();
    EXPECT_EQ(enabled, (QStringList{"Остановить", "Выход"}));
    child<QPushButton>("cmdOff")->click();
    EXPECT_TRUE(child<QPushButton>("cmdOn")->isEnabled());
    EXPECT_TRUE(child<QGroupBox>("GroupBox1")->isEnabled());
    EXPECT_EQ(panel(1), "Всего строк: 2");

    // Recording without the hook library: the message, and the repeat group stays usable.
    child<QPushButton>("cmdRecord")->click();
    EXPECT_EQ(messages.last(), "Ошибка при загрузке DLL !");
    EXPECT_FALSE(child<QPushButton>("cmdOn")->isEnabled());
    EXPECT_TRUE(child<QGroupBox>("GroupBox1")->isEnabled());
    EXPECT_EQ(main->tray()->property("IconIndex").toInt(), 2);
    // The tray's "Остановить" is never disabled and works from code.
    for (QAction* a : main->trayMenu()->actions())
        if (a->text() == "Остановить") a->trigger();
    EXPECT_EQ(main->engine().runState(), kIdle);
    EXPECT_EQ(panel(1), "Всего строк: 0");
}

TEST_F(MainWindowTest, TheSchedulerSwitchAndItsEventsGoThroughTheButtons) {
    create();
    std::ofstream(home + "o.mvs", std::ios::binary) << "WAIT(10)\r\nLCLICK (1, 2)\r\n";
    Scheduler& scheduler = main->scheduler();
    scheduler.appendEvent("9:05:00", "START");  // nothing loaded: refused with the message
    scheduler.appendEvent("9:05:00", "OPEN " + home + "o.mvs");
    scheduler.appendEvent("9:05:01", "START");
    scheduler.appendEvent("9:05:02", "STOP");
    auto* on = child<QCheckBox>("cbSchedOn");
    auto* timer = main->schedulerWindow()->findChild<QTimer*>("tmrProc");
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isActive());
    auto tickAt = [&](int second) {
        platform.setLocalTime(LocalTime{2026, 12, 13, 9, 5, second});
        main->schedulerWindow()->tmrProcTimer();
    };

    on->click();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 333);
    EXPECT_EQ(on->text(), "Планировщик неактивен");  // the count shows from the first tick
    tickAt(0);
    EXPECT_EQ(on->text(), "Выполнено: 2 из 4");
    EXPECT_EQ(messages, QStringList{"Запуск невозможен! Загрузите или запишите сценарий."});
    // OPEN: the lines as written in the file, and nothing else.
    EXPECT_EQ(main->engine().scriptLines(), (std::vector<std::string>{"WAIT(10)", "LCLICK (1, 2)"}));
    EXPECT_TRUE(main->engine().scriptSource().empty());
    EXPECT_EQ(panel(1), "Всего строк: 0");
    tickAt(1);
    EXPECT_EQ(main->engine().runState(), kPlaying);
    EXPECT_FALSE(child<QPushButton>("cmdOn")->isEnabled());
    tickAt(2);
    EXPECT_EQ(main->engine().runState(), kIdle);
    EXPECT_TRUE(child<QPushButton>("cmdOn")->isEnabled());
    EXPECT_EQ(on->text(), "Выполнено: 4 из 4");

    on->click();
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(on->text(), "Планировщик неактивен");
    // Closing the scheduler window only hides it; the main window's button shows it again.
    main->sbtnSchedulerClick();
    EXPECT_TRUE(main->schedulerWindow()->isVisible());
    main->schedulerWindow()->close();
    EXPECT_FALSE(main->schedulerWindow()->isVisible());
    on->click();
    EXPECT_TRUE(timer->isActive());
    main.reset();  // the window goes before the scheduler it shows
}

// A refused start's box does not hold up the schedule: while it waits for its
// answer, tmrProc goes on ticking and the events due meanwhile fire.
TEST_F(MainWindowTest, TheSchedulerTicksOnWhileARefusedStartsBoxIsOpen) {
    create();
    main->messageBoxHook = nullptr;  // the real box
    std::ofstream(home + "o.mvs", std::ios::binary) << "WAIT(10)\r\n";
    Scheduler& scheduler = main->scheduler();
    scheduler.appendEvent("9:05:00", "START");  // nothing loaded: refused with a box
    scheduler.appendEvent("9:05:02", "STOP");
    scheduler.appendEvent("9:05:03", "OPEN " + home + "o.mvs");
    platform.setLocalTime(LocalTime{2026, 12, 13, 9, 5, 0});
    child<QCheckBox>("cbSchedOn")->click();

    // The clock goes on while nobody answers the box. A timer of the test's own
    // moves it, and would also run inside a box that waited in a loop of its own;
    // after a generous while it answers the box, so that a fault fails, not hangs.
    QString text;
    bool firedWhileOpen[3] = {};
    QElapsedTimer waited;
    waited.start();
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        text = box->text();
        const std::vector<ScheduleEvent>& events = scheduler.events();
        for (size_t i = 0; i < 3; ++i) firedWhileOpen[i] = events[i].done;
        if (firedWhileOpen[2] || waited.elapsed() > 20000) {
            box->button(QMessageBox::Ok)->click();
            driver.stop();
        } else if (firedWhileOpen[1]) {
            platform.setLocalTime(LocalTime{2026, 12, 13, 9, 5, 3});
        } else {
            platform.setLocalTime(LocalTime{2026, 12, 13, 9, 5, 2});
        }
    });
    driver.start(20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !driver.isActive(); }, 30000));
    EXPECT_EQ(text, "Запуск невозможен! Загрузите или запишите сценарий.");
    EXPECT_TRUE(firedWhileOpen[1]) << "the STOP due while the box was open";
    EXPECT_TRUE(firedWhileOpen[2]) << "the OPEN due while the box was open";
    EXPECT_EQ(main->engine().scriptLines(), std::vector<std::string>{"WAIT(10)"});
    EXPECT_EQ(child<QCheckBox>("cbSchedOn")->text(), "Выполнено: 3 из 3");
}

TEST_F(MainWindowTest, TheRepeatModeIsReadAtTheEndOfEachPass) {
    create();
    main->show();
    script({"INC($A)", "WAITMS(30)"});
    // Switched while running (only code can: the group is disabled) as the second
    // pass ends: that pass was judged in the old mode, the next pass end obeys it.
    observed_->onStatus = [&](int panel, const std::string& text) {
        if (panel != 0 || text != "Циклов: 2") return;
        child<QLineEdit>("txtLimit")->setText("3");
        child<QRadioButton>("rbLimit")->setChecked(true);
    };
    main->cmdOnClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->engine().runState() == kIdle; }, 30000));
    EXPECT_EQ(panel(0), "Циклов: 3 из 1");  // the limit was read at the start
    EXPECT_EQ(panel(1), "Всего строк: 2");
}

TEST_F(MainWindowTest, EveryShowingPlacesTheWindows) {
    std::ofstream(home + "config.ini") << "[window]\nleft=300\ntop=250\nsound=1\n";
    create();
    main->show();
    EXPECT_EQ(main->pos(), QPoint(300, 250));
    EXPECT_EQ(main->editorWindow()->pos(), QPoint(300, 250));
    EXPECT_EQ(main->logWindow()->pos(), QPoint(350, 300));
    EXPECT_EQ(main->schedulerWindow()->pos(), QPoint(400, 350));
    EXPECT_EQ(main->settingsDialog()->pos(), QPoint(450, 400));
    EXPECT_EQ(main->engine().settings().SoundsOn, 1);
    main->move(10, 10);
    main->hide();
    main->show();
    EXPECT_EQ(main->pos(), QPoint(300, 250));  // back to the stored place
    main->close();
    std::ifstream in(home + "config.ini");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("top=250"), std::string::npos) << text;
    EXPECT_NE(text.find("left=300"), std::string::npos) << text;
    EXPECT_NE(text.find("sound=1"), std::string::npos) << text;
}

TEST_F(MainWindowTest, ApplyingTheSettingsLoadsThem) {
    create();
    main->show();
    EXPECT_EQ(main->engine().settings().BalloonsOn, 0);
    main->settingsDialog()->show();
    main->settingsDialog()->findChild<QCheckBox*>("CheckBox5")->setChecked(true);  // balloons
    main->settingsDialog()->findChild<QPushButton*>("cmdApply")->click();
    EXPECT_EQ(main->engine().settings().BalloonsOn, 1);
    EXPECT_EQ(main->engine().settings().SoundsOn, 1);  // the dialog's default
    EXPECT_FALSE(main->settingsDialog()->isVisible());
}

TEST_F(MainWindowTest, LoadAndSaveKeepTheScriptAsWritten) {
    create();
    const std::string path = home + "in.mvs";
    std::ofstream(path, std::ios::binary) << "LCLICK (1, 2)\r\n  \r\nTRAYSAY(\"a  b\")";
    main->fileDialogAnswer = [&](bool save) { return QString::fromStdString(save ? home + "out.mvs" : path); };
    main->sbtnLoadMacroClick();
    EXPECT_EQ(main->engine().scriptLines(), (std::vector<std::string>{"LCLICK(1,2)", "", "TRAYSAY(\"a  b\")"}));
    EXPECT_EQ(panel(1), "Всего строк: 3");
    main->sbtnSaveMacroClick();
    std::ifstream in(home + "out.mvs", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "LCLICK (1, 2)\r\n  \r\nTRAYSAY(\"a  b\")\r\n");
    main->fileDialogAnswer = [](bool) { return QString(); };  // cancelled: nothing changes
    main->sbtnLoadMacroClick();
    EXPECT_EQ(main->engine().scriptLines().size(), 3u);
    // A folder or a missing file cannot be read: the script and the line count stay.
    for (const std::string& unreadable : {home, home + "missing.mvs"}) {
        main->fileDialogAnswer = [&](bool) { return QString::fromStdString(unreadable); };
        main->sbtnLoadMacroClick();
        EXPECT_EQ(main->engine().scriptSource(), (std::vector<std::string>{"LCLICK (1, 2)", "  ", "TRAYSAY(\"a  b\")"}))
            << unreadable;
        EXPECT_EQ(main->engine().scriptLines().size(), 3u) << unreadable;
        EXPECT_EQ(panel(1), "Всего строк: 3") << unreadable;
    }
}

TEST_F(MainWindowTest, AFailedSaveSaysSoInABox) {
    create();
    main->messageBoxHook = nullptr;  // the real box
    script({"HALT"});
    const QString file = ReadOnlyFile(dir.filePath("ro.mvs"));
    main->fileDialogAnswer = [&](bool) { return file; };
    MessageBoxAnswerer boxes;
    main->sbtnSaveMacroClick();
    EXPECT_EQ(boxes.seen, QStringList{ReadOnlySaveBox(file)});
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old");
}

// The editor from the main window's button and the tray's "Редактор".
TEST_F(MainWindowTest, TheEditorTakesTheMainWindowsPlace) {
    create();
    main->show();
    script({"HALT"});
    editor::EditWindow* edit = main->editorWindow();
    QAction* trayEditor = nullptr;
    for (QAction* a : main->trayMenu()->actions())
        if (a->text() == "Редактор") trayEditor = a;
    ASSERT_NE(trayEditor, nullptr);

    child<QToolButton>("sbtnEditor")->click();
    EXPECT_TRUE(edit->isVisible());
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(edit->scriptText(), std::vector<std::string>{"HALT"});
    // Quick insert goes to the editor's text, above the caret's line.
    main->InsertTemplate({"LCLICK(5,6)"});
    EXPECT_EQ(edit->scriptText(), (std::vector<std::string>{"LCLICK(5,6)", "HALT"}));
    edit->close();  // FormClose brings the main window back
    EXPECT_FALSE(edit->isVisible());
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(edit->timerActive());

    // The tray item opens it, and hides an open editor with the main window.
    trayEditor->trigger();
    EXPECT_TRUE(edit->isVisible());
    EXPECT_FALSE(main->isVisible());
    trayEditor->trigger();
    EXPECT_FALSE(edit->isVisible());
    EXPECT_FALSE(main->isVisible());

    // Minimised into the tray, closing the editor leaves the main window hidden.
    main->logic().MinimizedToTray = true;
    trayEditor->trigger();
    edit->close();
    EXPECT_FALSE(main->isVisible());
}

TEST_F(MainWindowTest, APlayHidesTheEditorAndItsReadoutsGoOn) {
    create();
    main->show();
    script({"WAIT(10)"});
    editor::EditWindow* edit = main->editorWindow();
    main->sbtnEditorClick();
    ASSERT_TRUE(edit->isVisible());
    main->cmdOnClick();
    EXPECT_FALSE(edit->isVisible());
    EXPECT_TRUE(edit->timerActive());  // Timer1 keeps renewing the snapshot
    EXPECT_FALSE(main->isVisible());   // the editor did not show the main window
    main->sbtnEditorClick();           // refused while playing
    EXPECT_FALSE(edit->isVisible());
    main->cmdOffClick();
    main->sbtnEditorClick();
    EXPECT_TRUE(edit->isVisible());
}

TEST_F(MainWindowTest, TheEditorStaysOnTopAndIsTranslucentWithTheMainWindow) {
    std::ofstream(home + "config.ini") << "[window]\nleft=40\ntop=30\nontop=1\ntrans=1\n";
    create();
    main->show();
    editor::EditWindow* edit = main->editorWindow();
    for (QWidget* w : {static_cast<QWidget*>(main.get()), static_cast<QWidget*>(edit)}) {
        EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << w->objectName().toStdString();
        EXPECT_NEAR(w->windowOpacity(), 200.0 / 255.0, 0.01) << w->objectName().toStdString();
    }
    EXPECT_EQ(edit->pos(), QPoint(40, 30));  // placed at the main window's corner
}

}  // namespace
}  // namespace mrv
