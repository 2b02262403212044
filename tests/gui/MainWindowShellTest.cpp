// The main window as a shell: keys typed into it, where it goes when its stored
// place is lost, Qt's own texts, opening help and the site, and its message boxes.
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QUrl>
#include <fstream>
#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "app/MainWindow.h"
#include "app/QtTranslation.h"
#include "app/WindowPlacement.h"
#include "platform/fake/FakePlatform.h"

namespace mrv {
namespace {

class MainShell : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    std::string home() const { return dir.path().toStdString() + "/"; }
    void config(const char* text) { std::ofstream(home() + "config.ini") << text; }
    // The window as the user gets it: shown and active (keys go to its focus).
    void start(bool hookMessages = true) {
        main = std::make_unique<frmMain>(platform.desktop(), home(), home());
        if (hookMessages) main->messageBoxHook = [this](const QString& t) { messages << t; };
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
    template <typename T>
    T* child(const char* name) {
        auto* w = main->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Keys typed into the window go where its keyboard focus is.
    void type(std::initializer_list<Qt::Key> keys) {
        for (Qt::Key k : keys) {
            QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : main.get();
            QTest::keyClick(to, k);
        }
    }

    QTemporaryDir dir;
    FakePlatform platform;
    std::unique_ptr<frmMain> main;
    QStringList messages;
};

TEST_F(MainShell, KeysTypedIntoTheWindowPressNoFlatButton) {
    start();
    for (const char* name : {"sbtnLoadMacro", "sbtnSaveMacro", "sbtnEditor", "sbtnLog", "sbtnScheduler",
                             "sbtnSetting", "sbtnHelp", "cmdOn", "cmdRecord", "cmdOff", "cbSchedOn"})
        EXPECT_EQ(child<QWidget>(name)->focusPolicy(), Qt::NoFocus) << name;

    // Clicked with the mouse, the record button starts a recording (without the
    // hook library here); the keys typed next do not stop it.
    QTest::mouseClick(child<QPushButton>("cmdRecord"), Qt::LeftButton);
    ASSERT_EQ(main->engine().runState(), kRecording);
    type({Qt::Key_Space, Qt::Key_Return, Qt::Key_Tab, Qt::Key_Space, Qt::Key_Down, Qt::Key_Space});
    EXPECT_EQ(main->engine().runState(), kRecording);
    QTest::mouseClick(child<QPushButton>("cmdOff"), Qt::LeftButton);
    EXPECT_EQ(main->engine().runState(), kIdle);

    // The scheduler's switch follows the mouse only.
    auto* sched = child<QCheckBox>("cbSchedOn");
    QTest::mouseClick(sched, Qt::LeftButton);
    ASSERT_TRUE(sched->isChecked());
    type({Qt::Key_Space, Qt::Key_Up, Qt::Key_Down, Qt::Key_Minus});
    EXPECT_TRUE(sched->isChecked());
}

TEST(VisiblePosition, KeptWhileSomeOfTheTitleBarIsOnAScreen) {
    const QList<QRect> screens{QRect(0, 0, 1280, 1024), QRect(1280, 0, 1920, 1080)};
    const QRect primary(0, 0, 1280, 1000);
    const QSize size(442, 278);
    struct Case {
        QPoint stored;
        bool kept;
    };
    const Case cases[] = {
        {{300, 250}, true},    {{2500, 900}, true},  {{-441, 0}, true},   {{3199, 1079}, true},
        {{-3000, 5000}, false}, {{-442, 10}, false},  {{600, 1080}, false}, {{100, -24}, false},
        {{100, -23}, true},    {{3200, 10}, false},
        // Corners at the ends of the 32-bit range: the far edges do not wrap round.
        {{INT32_MAX, INT32_MIN}, false}, {{INT32_MIN, INT32_MAX}, false}, {{INT32_MAX - 100, 0}, false},
        {{INT32_MIN, 0}, false}, {{0, INT32_MIN}, false},
    };
    for (const Case& c : cases) {
        QPoint got = VisiblePosition(c.stored, size, 24, screens, primary);
        EXPECT_EQ(got, c.kept ? c.stored : QPoint(419, 361)) << c.stored.x() << "," << c.stored.y();
    }
}

TEST_F(MainShell, AWindowStoredOffEveryScreenIsCentredOnThePrimaryOne) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const char* stored : {"left=-3000\ntop=5000\n", "left=2147483647\ntop=-2147483648\n"}) {
        config((std::string("[window]\n") + stored).c_str());
        start();
        EXPECT_LE((main->frameGeometry().center() - area.center()).manhattanLength(), 2)
            << stored << main->pos().x() << "," << main->pos().y();
        main.reset();
    }
    // Partly on the screen, it stays where it was put.
    config("[window]\nleft=-400\ntop=10\n");
    start();
    EXPECT_EQ(main->pos(), QPoint(-400, 10));
}

TEST(QtTranslation, QtsOwnButtonsSpeakRussian) {
    QTranslator* translator = InstallQtTranslation(*qApp);
    ASSERT_NE(translator, nullptr) << "Qt's Russian translation (qt6-translations-l10n) is not installed";
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Yes | QDialogButtonBox::No |
                         QDialogButtonBox::Save);
    QString cancel = box.button(QDialogButtonBox::Cancel)->text();
    QString yes = box.button(QDialogButtonBox::Yes)->text();
    QString no = box.button(QDialogButtonBox::No)->text();
    QCoreApplication::removeTranslator(translator);
    delete translator;
    EXPECT_EQ(cancel.remove('&'), "Отмена");
    EXPECT_EQ(yes.remove('&'), "Да");
    EXPECT_EQ(no.remove('&'), "Нет");
}

// Takes what the desktop is asked to open, as an opener of the desktop would.
class Opener : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl& url) { opened << url; }
};

TEST_F(MainShell, HelpAndTheSiteNameWhatCouldNotBeOpened) {
    std::ofstream(home() + "help.html") << "<p>help</p>";
    start();
    // The offscreen desktop has nothing to open anything with.
    main->sbtnHelpClick();
    main->Image1Click();
    EXPECT_EQ(messages, (QStringList{"Не удалось открыть файл справки: " + QDir::toNativeSeparators(dir.path()) +
                                         "/help.html",
                                     "Не удалось открыть адрес: https://morvane.net"}));

    // With an opener, nothing is said.
    Opener opener;
    QDesktopServices::setUrlHandler("file", &opener, "open");
    QDesktopServices::setUrlHandler("https", &opener, "open");
    messages.clear();
    main->sbtnHelpClick();
    main->Image1Click();
    QDesktopServices::unsetUrlHandler("file");
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
    EXPECT_EQ(opener.opened, (QList<QUrl>{QUrl::fromLocalFile(dir.path() + "/help.html"), QUrl("https://morvane.net")}));
}

TEST_F(MainShell, MessagesInAPlainBoxAndTheCycleCountInFull) {
    start(false);
    // The box does not wait for its answer: it is answered once it is up.
    auto answer = [this]() -> std::pair<QString, QMessageBox::Icon> {
        QMessageBox* box = nullptr;
        if (!QTest::qWaitFor([&] { return (box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())); }, 5000))
            return {"(no box)", QMessageBox::Information};
        const std::pair<QString, QMessageBox::Icon> seen{box->text(), box->icon()};
        box->button(QMessageBox::Ok)->click();
        if (!QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }, 5000))
            return {"(the box stayed)", QMessageBox::Information};
        return seen;
    };
    main->cmdRecordClick();  // no hook library here: a box at the start and one at the stop
    EXPECT_EQ(answer(), std::make_pair(QString("Ошибка при загрузке DLL !"), QMessageBox::NoIcon));
    main->cmdOffClick();
    EXPECT_EQ(answer().first, "Ошибка при загрузке DLL !");

    main->setStatusText(0, "Циклов: 1513 из 1000000");
    auto* panel = main->findChild<QStatusBar*>("StatusBar1")->findChildren<QLabel*>().at(0);
    const int needed = panel->fontMetrics().horizontalAdvance(panel->text());
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->contentsRect().width() >= needed; }, 5000))
        << panel->contentsRect().width() << " < " << needed;
    EXPECT_GE(panel->width(), 120);
}

}  // namespace
}  // namespace mrv

#include "MainWindowShellTest.moc"
