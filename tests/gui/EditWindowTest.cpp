// The editor window on the offscreen platform, over a real engine on the fake desktop.
#include "editorwindow/EditWindow.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <future>
#include <random>
#include <sstream>
#include <thread>

#include "GuiTestSupport.h"
#include "ui/EngineEditorHost.h"
#include "editorwindow/ScriptLexer.h"
#include "editor/ScriptTemplates.h"
#include "engine/Checker.h"
#include "engine/Engine.h"
#include "ManualLoop.h"
#include "core/QuietView.h"
#include "platform/fake/FakePlatform.h"

using namespace mrv;
using namespace mrv::editor;
using Lines = std::vector<std::string>;

namespace {

class StatusView : public QuietView {
public:
    std::string lineCount = "Всего строк: 0";
    void setStatusText(int panel, const std::string& text) override {
        if (panel == 1) lineCount = text;
    }
};

class ScriptedDialogs : public EditorFileDialogs {
public:
    std::string open, save;
    std::string openFileName() override { return open; }
    std::string saveFileName() override { return save; }
};

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class EditWindowTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FakePlatform platform;
    ManualLoop loop;
    StatusView view;
    Engine engine{platform.desktop(), loop, view, dir.path().toStdString() + "/"};
    EngineEditorHost host{engine};
    ScriptedDialogs dialogs;
    bool minimized = false;
    std::vector<bool> mainWindow;  // every visibility the editor gave the main window
    std::unique_ptr<EditWindow> w;

    void SetUp() override {
        host.isMinimizedToTray = [this] { return minimized; };
        host.showMainWindow = [this](bool v) { mainWindow.push_back(v); };
        w = std::make_unique<EditWindow>(host, &dialogs);
    }
    QsciScintilla& text() { return *w->textControl(); }
    std::string path(const char* name) { return dir.filePath(name).toStdString(); }
    void setCaret(int line, int column) { text().setCursorPosition(line, column); }
    QString label(const char* name) { return w->findChild<QLabel*>(name)->text(); }
    int styleAt(int line, int column) {
        text().SendScintilla(QsciScintilla::SCI_COLOURISE, 0L, -1L);
        const long pos = text().positionFromLineIndex(line, column);
        return static_cast<int>(text().SendScintilla(QsciScintilla::SCI_GETSTYLEAT, static_cast<unsigned long>(pos)));
    }
};

TEST_F(EditWindowTest, ControlsCarryTheirNamesCaptionsAndHints) {
    EXPECT_EQ(w->objectName(), "frmEdit");
    EXPECT_EQ(w->windowTitle(), "Morvane - Редактор сценария");
    EXPECT_EQ(w->size(), QSize(529, 393));
    EXPECT_EQ(w->minimumSize(), QSize(487, 393));
    struct Button {
        const char* name;
        QString text, hint;
    } buttons[] = {
        {"SpeedButton3", "", "Загрузить сценарий"},   {"SpeedButton4", "", "Сохранить сценарий"},
        {"SpeedButton1", "мышь      ", ""},           {"SpeedButton2", "клавиатура", ""},
        {"sbOther", "прочее    ", ""},                {"cmdUndo", "", "Отменить"},
        {"cmdRedo", "", "Восстановить"},              {"cmdResetMacros", "", "К последнему состоянию"},
        {"cmdApplyMacros", "ПРИМЕНИТЬ ", "Применить изменения (Ctrl+Enter)"},
    };
    for (const Button& b : buttons) {
        auto* button = w->findChild<QToolButton*>(b.name);
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), b.text) << b.name;
        EXPECT_EQ(button->toolTip(), b.hint) << b.name;
        // Icon-only buttons are found by their hint over the accessibility bus.
        if (b.text.isEmpty()) {
            EXPECT_EQ(button->accessibleName(), b.hint) << b.name;
        }
        EXPECT_LE(button->geometry().right(), 105) << b.name;
    }
    EXPECT_EQ(label("Label1"), "X,Y:  0000,0000");
    EXPECT_EQ(label("Label2"), "Цвет: #FFFFFF");
    EXPECT_EQ(label("Label3"), "hWND: desktop");
    EXPECT_EQ(w->findChild<QWidget*>("Shape1")->size(), QSize(8, 8));
    EXPECT_EQ(w->findChild<QObject*>("Timer1")->property("interval").toInt(), 333);
    EXPECT_FALSE(w->timerActive());
    // The text fills the rest: outer size less 145 wide and 87 high, also after a resize.
    const auto outerLess = [&](int dw, int dh) { return w->frameGeometry().size() - QSize(dw, dh); };
    EXPECT_EQ(text().size(), outerLess(145, 87));
    w->show();
    w->resize(700, 500);
    EXPECT_GE(w->frameGeometry().width(), 700);
    EXPECT_EQ(text().size(), outerLess(145, 87));
    EXPECT_GE(text().x(), 105);
}

TEST_F(EditWindowTest, ApplyMakesTheTextTheScript) {
    text().setText("WAIT (5)\n  // body\nKEYSTRING (\"a b\", $x)\n");
    w->cmdApplyMacrosClick();
    EXPECT_EQ(engine.scriptSource(), (Lines{"WAIT (5)", "  // body", "KEYSTRING (\"a b\", $x)", ""}));
    EXPECT_EQ(engine.scriptLines(), (Lines{"WAIT(5)", "//body", "KEYSTRING(\"a b\",$x)", ""}));
    EXPECT_EQ(view.lineCount, "Всего строк: 4");
    EXPECT_EQ(text().text(), "WAIT (5)\n  // body\nKEYSTRING (\"a b\", $x)\n");  // the control keeps its spaces

    text().clear();
    w->cmdApplyMacrosClick();
    EXPECT_TRUE(engine.scriptSource().empty());
    EXPECT_TRUE(engine.scriptLines().empty());
    EXPECT_EQ(view.lineCount, "Всего строк: 0");
}

// One blank line and no line at all both show as an empty text: each comes
// back from apply and save as it went in, until the text is changed.
TEST_F(EditWindowTest, OneBlankLineStaysALine) {
    const struct {
        Lines source;
        std::string saved;
    } cases[] = {{{""}, "\r\n"}, {{}, ""}, {{"", ""}, "\r\n\r\n"}};
    for (const auto& c : cases) {
        engine.setScriptSource(c.source);
        w->show();
        w->cmdApplyMacrosClick();
        EXPECT_EQ(engine.scriptSource(), c.source) << c.saved.size();
        EXPECT_EQ(view.lineCount, "Всего строк: " + std::to_string(c.source.size()));
        dialogs.save = path("saved.mvs");
        w->SpeedButton4Click();
        EXPECT_EQ(readBytes(dialogs.save), c.saved);
        w->close();
    }
    // Loaded into the editor from a file of one blank line: the same.
    writeBytes(path("blank.mvs"), "\r\n");
    dialogs.open = path("blank.mvs");
    w->show();
    w->SpeedButton3Click();
    w->SpeedButton4Click();
    EXPECT_EQ(readBytes(dialogs.save), "\r\n");
    // Typed into and emptied again, the text is empty: no line.
    QTest::keyClick(&text(), 'x');
    QTest::keyClick(&text(), Qt::Key_Backspace);
    w->cmdApplyMacrosClick();
    EXPECT_TRUE(engine.scriptSource().empty());
}

TEST_F(EditWindowTest, OpeningShowsTheScriptAndClosingShowsTheMainWindow) {
    engine.setScriptSource({"HALT", "\xC6\xE4\xE0\xF2\xFC"});
    ASSERT_TRUE(w->toggleFromMainWindow());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(mainWindow, std::vector<bool>{false});
    EXPECT_EQ(text().text(), "HALT\nЖдать");
    EXPECT_TRUE(w->timerActive());
    EXPECT_FALSE(text().isUndoAvailable());

    text().append("\nunapplied");
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->timerActive());
    EXPECT_EQ(mainWindow, (std::vector<bool>{false, true}));
    w->show();
    EXPECT_EQ(text().text(), "HALT\nЖдать");  // edits never applied are gone

    // Minimised to the tray: closing leaves the main window alone.
    minimized = true;
    w->close();
    EXPECT_EQ(mainWindow, (std::vector<bool>{false, true}));

    // The main window's button hides a visible editor without FormClose.
    w->show();
    ASSERT_TRUE(w->toggleFromMainWindow());
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->timerActive());
}

TEST_F(EditWindowTest, OpeningIsRefusedWhilePlayingOrRecording) {
    engine.loadScript({"WAIT(100)"});
    engine.cmdOnClick();
    ASSERT_EQ(engine.runState(), kPlaying);
    EXPECT_FALSE(w->toggleFromMainWindow());
    engine.cmdOffClick();
    engine.beginRecording();
    EXPECT_FALSE(w->toggleFromMainWindow());
    engine.endRecording();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(mainWindow.empty());
    // A start hides an open editor; its timer keeps renewing the snapshot.
    w->show();
    w->hideForRun();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->timerActive());
    EXPECT_TRUE(mainWindow.empty());
}

TEST_F(EditWindowTest, UndoRedoAndBackToTheLastState) {
    engine.setScriptSource({"HALT"});
    w->show();
    setCaret(0, 4);
    text().insert("X");
    EXPECT_EQ(text().text(), "HALTX");
    w->cmdUndoClick();
    EXPECT_EQ(text().text(), "HALT");
    w->cmdRedoClick();
    EXPECT_EQ(text().text(), "HALTX");

    const std::string file = path("other.mvs");
    writeBytes(file, "WAIT (1)\r\nGOTO (1)\r\n");
    dialogs.open = file;
    w->SpeedButton3Click();
    EXPECT_EQ(w->scriptText(), (Lines{"WAIT (1)", "GOTO (1)"}));
    EXPECT_EQ(engine.scriptSource(), Lines{"HALT"});  // nothing changes until apply
    w->cmdResetMacrosClick();
    EXPECT_EQ(text().text(), "HALT");
    EXPECT_FALSE(text().isUndoAvailable());
    EXPECT_FALSE(text().isRedoAvailable());
}

TEST_F(EditWindowTest, LoadAndSaveGiveBackEveryByte) {
    std::mt19937 random(7);
    std::string binary;
    for (int i = 0; i < 20000; ++i) {
        char c = static_cast<char>(random() & 0xFF);
        if (c == '\r' || c == '\n') c = '\x98';
        binary += c;
        if (i % 61 == 60) binary += "\r\n";
    }
    binary += "\r\n";
    std::string manyLines;
    for (int i = 0; i < 100000; ++i) manyLines += "LCLICK (" + std::to_string(i) + ", 1)\r\n";
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"text", "WAIT (5)\r\n\r\n   \r\nKEYSTRING (\"\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0\", $x)\r\n{ open\r\n"},
        {"nul and 0x98", std::string("A\0B\x98\x98\r\n\0\r\n", 10)},
        {"binary", binary},
        {"1 MB line", std::string(1 << 20, 'W') + "\r\n"},
        {"100 000 lines", manyLines},
    };
    for (const auto& f : files) {
        const std::string in = path("in.mvs"), out = path("out.mvs");
        writeBytes(in, f.bytes);
        dialogs.open = in;
        dialogs.save = out;
        w->SpeedButton3Click();
        w->SpeedButton4Click();
        EXPECT_TRUE(readBytes(out) == f.bytes) << f.name;
        // Applied and saved by the engine's side: the same bytes.
        w->cmdApplyMacrosClick();
        EXPECT_EQ(engine.scriptSource(), w->scriptText()) << f.name;
    }
    // Only line ends are rewritten, as CR LF.
    writeBytes(path("in.mvs"), "a\rb\nc");
    w->SpeedButton3Click();
    w->SpeedButton4Click();
    EXPECT_EQ(readBytes(path("out.mvs")), "a\r\nb\r\nc\r\n");
}

TEST_F(EditWindowTest, AFailedLoadOrCancelledDialogChangesNothing) {
    text().setText("HALT");
    for (const std::string& name : {std::string(), dir.path().toStdString(), path("missing.mvs")}) {
        dialogs.open = name;
        w->SpeedButton3Click();
        EXPECT_EQ(text().text(), "HALT") << name;
    }
    dialogs.save.clear();
    w->SpeedButton4Click();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 0);
}

TEST_F(EditWindowTest, AFailedSaveSaysSoInABox) {
    text().setText("HALT");
    dialogs.save = ReadOnlyFile(dir.filePath("ro.mvs")).toStdString();
    MessageBoxAnswerer boxes;
    w->SpeedButton4Click();
    EXPECT_EQ(boxes.seen, QStringList{ReadOnlySaveBox(dir.filePath("ro.mvs"))});
    EXPECT_EQ(readBytes(dialogs.save), "old");
}

TEST_F(EditWindowTest, InsertTemplateGoesAboveTheCaretsLine) {
    const Lines ifVar = FindTemplate("IFVAR1")->lines;
    const Lines click = FindTemplate("LCLICKxy1")->lines;
    const struct {
        QString text;
        int line, column;
        Lines lines;
        Lines expected;
    } cases[] = {
        {"", 0, 0, click, {"LCLICK(0,0)"}},
        {"1\n2\n3\n4\n5", 2, 0, ifVar, {"1", "2", "IF_VAR($var,1)", "  // body", "END_IF", "3", "4", "5"}},
        {"1\n2\nWAIT (5)\n4\n5", 2, 4, click, {"1", "2", "LCLICK(0,0)", "WAIT (5)", "4", "5"}},  // mid-line: not split
        {"ab\ncd", 1, 2, ifVar, {"ab", "IF_VAR($var,1)", "  // body", "END_IF", "cd"}},
    };
    for (const auto& c : cases) {
        text().setText(c.text);
        setCaret(c.line, c.column);
        w->InsertTemplate(c.lines);
        EXPECT_EQ(w->scriptText(), c.expected) << c.text.toStdString();
        int line = -1, column = -1;
        text().getCursorPosition(&line, &column);
        EXPECT_EQ(line, c.line) << c.text.toStdString();
        EXPECT_EQ(column, std::min<int>(c.column, static_cast<int>(c.lines.front().size())));
        EXPECT_FALSE(text().hasSelectedText());
    }
    // Also while the window is hidden (the quick-insert hotkey), and one undo takes it back.
    w->hide();
    text().setText("HALT");
    w->InsertTemplate({"LCLICK(5,6)"});
    EXPECT_EQ(w->scriptText(), (Lines{"LCLICK(5,6)", "HALT"}));
    w->cmdUndoClick();
    EXPECT_EQ(w->scriptText(), Lines{"HALT"});
}

TEST_F(EditWindowTest, EveryMenuItemInsertsItsLines) {
    const auto& menus = TemplateMenus();
    for (int m = 0; m < 3; ++m) {
        QMenu* menu = w->templateMenu(m);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName().toStdString(), menus[static_cast<size_t>(m)].name);
        // Submenus first, in order, then the items on the menu itself.
        QList<QAction*> actions = menu->actions();
        int index = 0;
        for (const TemplateGroup& group : menus[static_cast<size_t>(m)].groups) {
            QList<QAction*> items;
            if (group.caption.empty()) {
                items = actions.mid(index, static_cast<qsizetype>(group.items.size()));
                index += static_cast<int>(group.items.size());
            } else {
                QAction* sub = actions.value(index++);
                ASSERT_TRUE(sub && sub->menu());
                EXPECT_EQ(sub->text().toStdString(), group.caption);
                items = sub->menu()->actions();
            }
            ASSERT_EQ(items.size(), static_cast<qsizetype>(group.items.size()));
            for (size_t i = 0; i < group.items.size(); ++i) {
                QAction* a = items[static_cast<qsizetype>(i)];
                EXPECT_EQ(a->objectName().toStdString(), group.items[i].name);
                EXPECT_EQ(a->text().toStdString(), group.items[i].caption);
                text().setText("END");
                setCaret(0, 1);
                a->trigger();
                Lines expected = group.items[i].lines;
                expected.push_back("END");
                EXPECT_EQ(w->scriptText(), expected) << group.items[i].name;
            }
        }
        EXPECT_EQ(index, actions.size());
    }
    // IF_PIXEL_IN applied: five arguments, the blank before the colour gone.
    text().clear();
    w->findChild<QAction*>("IFPIXELIN1")->trigger();
    w->cmdApplyMacrosClick();
    EXPECT_EQ(engine.scriptLines().front(), "IF_PIXEL_IN(0,0,100,100,#FFFFFF)");
}

TEST_F(EditWindowTest, ReadoutsFollowThePointer) {
    Image screen;
    screen.resize(200, 100);
    screen.at(10, 20) = 0x123456;
    screen.at(5, 5) = 0xABCDEF;
    platform.setScreen(screen);
    platform.addWindow({77, 100, 50, 300, 300, 1, "/bin/probe"});
    platform.setCursor({10, 20});
    w->Timer1Timer();
    EXPECT_EQ(label("Label1"), "X,Y:  10,20");
    EXPECT_EQ(label("Label2"), "Цвет: #123456");
    EXPECT_EQ(label("Label3"), "hWND: 0");
    EXPECT_EQ(w->statusText(1), "Режим эмуляции");
    EXPECT_EQ(w->statusText(0), "");
    EXPECT_EQ(w->shapeColor(), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(engine.screen().ScreenSnapshot.width, 200);  // the snapshot is renewed

    // Window mode: the position turns into the target's client coordinates before the colour is read.
    engine.windowMode().WindowMode = true;
    engine.windowMode().TargetWindow = 77;
    platform.setCursor({105, 55});
    w->Timer1Timer();
    EXPECT_EQ(label("Label1"), "X,Y:  5,5");
    EXPECT_EQ(label("Label2"), "Цвет: #ABCDEF");
    EXPECT_EQ(label("Label3"), "hWND: 77");
    EXPECT_EQ(w->statusText(1), "Оконный режим (77)");
    platform.setCursor({30, 20});  // left of and above the target
    w->Timer1Timer();
    EXPECT_EQ(label("Label1"), "X,Y:  -70,-30");
    EXPECT_EQ(label("Label2"), "Цвет: #FFFFFF");
    // Handles read as unsigned.
    engine.windowMode().TargetWindow = -2;
    w->Timer1Timer();
    EXPECT_EQ(w->statusText(1), "Оконный режим (4294967294)");
}

TEST_F(EditWindowTest, ColoursFollowTheRulesAndCommentsRunOn) {
    ScriptLexer* lexer = dynamic_cast<ScriptLexer*>(text().lexer());
    ASSERT_NE(lexer, nullptr);
    EXPECT_EQ(lexer->color(ScriptLexer::Keyword), QColor(0, 0, 128));
    EXPECT_EQ(lexer->color(ScriptLexer::Comment), QColor(0, 128, 0));
    EXPECT_EQ(lexer->color(ScriptLexer::String), QColor(128, 0, 128));
    EXPECT_EQ(lexer->color(ScriptLexer::Number), QColor(0, 0, 255));
    text().setText("WAIT (5)\nLCLICK(0,0)\nHALT\nHALT");
    EXPECT_EQ(styleAt(0, 0), ScriptLexer::Keyword);
    EXPECT_EQ(styleAt(0, 6), ScriptLexer::Number);
    EXPECT_EQ(styleAt(1, 0), ScriptLexer::Plain);
    EXPECT_EQ(styleAt(3, 0), ScriptLexer::Keyword);
    // A "{" typed on line 1 turns everything below into a comment; "}" ends it.
    setCaret(0, 0);
    text().insert("{");
    EXPECT_EQ(styleAt(3, 0), ScriptLexer::Comment);
    setCaret(2, 4);
    text().insert("}");
    EXPECT_EQ(styleAt(2, 0), ScriptLexer::Comment);
    EXPECT_EQ(styleAt(3, 0), ScriptLexer::Keyword);
}

// A "{" on line 1 turns a long script into one comment: a jump to its end
// styles a slice when painting (the rest following when idle), not all of it
// in one go, and the comment still reaches the last line and ends at "}".
TEST_F(EditWindowTest, ABraceOnLine1OfALongScriptIsStyledInSlices) {
    engine.setScriptSource(Lines(150000, "WAIT (1)"));
    w->show();
    text().setWrapMode(QsciScintilla::WrapNone);  // else wrapping the lines above styles them all
    text().setFocus();
    text().viewport()->grab();
    QTest::keyClick(&text(), '{');
    text().viewport()->grab();
    const long length = text().SendScintilla(QsciScintilla::SCI_GETLENGTH);
    QTest::keyClick(&text(), Qt::Key_End, Qt::ControlModifier);
    text().viewport()->grab();
    EXPECT_LT(text().SendScintilla(QsciScintilla::SCI_GETENDSTYLED), length);
    EXPECT_EQ(styleAt(149999, 0), ScriptLexer::Comment);
    QTest::keyClicks(&text(), "}HALT");
    EXPECT_EQ(styleAt(149999, 8), ScriptLexer::Comment);
    EXPECT_EQ(styleAt(149999, 9), ScriptLexer::Keyword);
}

}  // namespace

namespace {

TEST_F(EditWindowTest, FirstLettersOfferCommandsAndABracketShowsThePattern) {
    w->show();
    text().setFocus();
    QTest::keyClicks(&text(), "  lc");
    EXPECT_TRUE(text().SendScintilla(QsciScintilla::SCI_AUTOCACTIVE));
    text().SendScintilla(QsciScintilla::SCI_AUTOCCOMPLETE);
    EXPECT_EQ(text().text(), "  LCLICK");
    QTest::keyClicks(&text(), " (");
    EXPECT_TRUE(text().SendScintilla(QsciScintilla::SCI_CALLTIPACTIVE));
    EXPECT_FALSE(text().SendScintilla(QsciScintilla::SCI_AUTOCACTIVE));
    QTest::keyClicks(&text(), "1,2)");
    EXPECT_FALSE(text().SendScintilla(QsciScintilla::SCI_CALLTIPACTIVE));
    // Enter after a command typed out in full is a new line, not a choice from
    // the list, whether the list still offers longer words or none.
    for (const char* typed : {"wait(1)", "HALT", "GETSCREEN", "LOGCLEAR", "halt", "wait", "  INC", "lc"}) {
        text().clear();
        QTest::keyClicks(&text(), typed);
        QTest::keyClick(&text(), Qt::Key_Return);
        QTest::keyClicks(&text(), "NEXT");
        EXPECT_EQ(text().text(), QString(typed) + "\nNEXT") << typed;
    }
    // An entry picked with the arrows is taken by Enter.
    text().clear();
    QTest::keyClicks(&text(), "wa");
    QTest::keyClick(&text(), Qt::Key_Down);
    QTest::keyClick(&text(), Qt::Key_Return);
    EXPECT_EQ(text().text(), "WAITMS");
    // Not after other text on the line, and not for words that are no command.
    text().clear();
    QTest::keyClicks(&text(), "x lc");
    EXPECT_FALSE(text().SendScintilla(QsciScintilla::SCI_AUTOCACTIVE));
    QTest::keyClicks(&text(), "zz(");
    EXPECT_FALSE(text().SendScintilla(QsciScintilla::SCI_CALLTIPACTIVE));
}

// The keyboard alone reaches every control: the focus starts in the text, Tab
// stays a tab, Ctrl+Tab and Ctrl+Shift+Tab leave the text, Ctrl+Enter applies.
TEST_F(EditWindowTest, TheKeyboardLeavesTheTextAndApplies) {
    engine.setScriptSource({"HALT"});
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    ASSERT_EQ(QApplication::focusWidget(), &text());
    QTest::keyClick(&text(), Qt::Key_Tab);
    EXPECT_EQ(text().text(), "\tHALT");
    EXPECT_EQ(QApplication::focusWidget(), &text());
    QTest::keyClick(&text(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), w->findChild<QToolButton*>("SpeedButton3"));
    text().setFocus();
    QTest::keyClick(&text(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), w->findChild<QToolButton*>("cmdApplyMacros"));
    EXPECT_EQ(text().text(), "\tHALT");

    text().setFocus();
    for (Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(&text(), 'X');
        QTest::keyClick(&text(), enter, Qt::ControlModifier | (enter == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier));
        EXPECT_EQ(engine.scriptSource(), Lines{text().text().toStdString()}) << enter;
        EXPECT_FALSE(text().text().contains('\n'));
    }
}

TEST_F(EditWindowTest, StaysOnTopAndTranslucentOnRequest) {
    w->show();
    text().setText("unapplied");
    w->setStayOnTop(true);
    w->setTranslucent(true);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(text().text(), "unapplied");  // shown again, but no new opening
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::Tool));
    EXPECT_NEAR(w->windowOpacity(), 200.0 / 255.0, 0.01);
    w->setStayOnTop(false);
    w->setTranslucent(false);
    EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_DOUBLE_EQ(w->windowOpacity(), 1.0);
}

TEST_F(EditWindowTest, AHugeLineIsShownWrapped) {
    engine.setScriptSource({std::string(1 << 20, 'W') + " HALT", "\x98", std::string("\0", 1)});
    w->show();
    EXPECT_FALSE(text().viewport()->grab().isNull());
    EXPECT_EQ(w->scriptText(), engine.scriptSource());
}

// The checker's findings beside the text.
class EditCheckTest : public EditWindowTest {
protected:
    // The engine's host with a checker of the test's choosing.
    struct CheckHost : EngineEditorHost {
        using EngineEditorHost::EngineEditorHost;
        ScriptCheck check;
        ScriptCheck scriptCheck() const override { return check ? check : EngineEditorHost::scriptCheck(); }
    };
    CheckHost checkHost{engine};

    void SetUp() override {
        w = std::make_unique<EditWindow>(checkHost, &dialogs);
        spy = std::make_unique<QSignalSpy>(w.get(), &EditWindow::findingsShown);
    }
    std::unique_ptr<QSignalSpy> spy;
    QTimer& checkTimer() { return *w->findChild<QTimer*>("CheckTimer"); }
    // Waits for the next findings shown (the debounce included), however slow the machine.
    void waitForFindings() {
        spy->clear();
        ASSERT_TRUE(spy->wait(20000));
    }
    int marker(int line) { return text().markersAtLine(line); }
    // Types like a keyboard; QTest types ASCII only, so other letters come as key events with their text.
    void type(const QString& typed) {
        for (QChar c : typed) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(&text(), c.toLatin1());
            } else {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(&text(), &press);
            }
        }
    }
    static constexpr int kError = 1 << EditWindow::kErrorMarker;
    static constexpr int kWarning = 1 << EditWindow::kWarningMarker;
};

TEST_F(EditCheckTest, TypedLinesAreMarkedAMomentAfterTypingStops) {
    w->show();
    text().setFocus();
    struct Case {
        QString typed;
        int marker;
        QString tip;
    } cases[] = {
        // The message carries the script's Windows-1251 bytes: shown as the editor shows them.
        {"Ждать (1)", kError, "error: unknown keyword 'Ждать': the line does nothing"},
        {"MOVE (1)", kWarning, "warning: MOVE reads 2 arguments and has 1: each missing one reads as -1"},
        {"WAIT (1)", 0, ""},
    };
    for (const Case& c : cases) {
        text().selectAll();
        type(c.typed);
        // A moment after the last key, not at each one.
        EXPECT_TRUE(checkTimer().isActive()) << c.typed.toStdString();
        EXPECT_TRUE(checkTimer().isSingleShot());
        EXPECT_EQ(checkTimer().interval(), 500);
        waitForFindings();
        EXPECT_EQ(text().text(), c.typed);
        EXPECT_EQ(marker(0), c.marker) << c.typed.toStdString();
        EXPECT_EQ(w->findingsTip(0), c.tip);
    }
}

TEST_F(EditCheckTest, FixingALineClearsItsMarkerAndAnErrorOutranksAWarning) {
    w->show();
    text().setText("WAIT (1)\nlclik (1, 2)\nLCLICK (x, 2) junk\nWAIT (1)");
    waitForFindings();
    EXPECT_EQ(marker(0), 0);
    EXPECT_EQ(marker(1), kError);
    EXPECT_EQ(marker(2), kError);  // a warning too, but one marker: the error's
    EXPECT_EQ(marker(3), 0);
    EXPECT_EQ(w->findingsTip(2), "warning: text after ')' is ignored: 'junk'\n"
                                 "error: 'X' is not a valid integer: the run stops at this line");
    // Lines typed above move the markers with their lines at once, and the check agrees.
    text().setCursorPosition(0, 0);
    QTest::keyClick(&text(), Qt::Key_Return);
    EXPECT_EQ(marker(2), kError);
    waitForFindings();
    EXPECT_EQ(marker(2), kError);
    EXPECT_EQ(marker(3), kError);
    // Fixed in place, letter by letter: no marker, no tip.
    text().setCursorPosition(2, 4);
    QTest::keyClicks(&text(), "c");
    text().SendScintilla(QsciScintilla::SCI_AUTOCCANCEL);  // the list of commands it offers
    text().setCursorPosition(3, 9);
    QTest::keyClick(&text(), Qt::Key_Backspace);
    QTest::keyClicks(&text(), "1");
    text().setCursorPosition(3, 18);
    for (int i = 0; i < 5; ++i) QTest::keyClick(&text(), Qt::Key_Backspace);
    waitForFindings();
    EXPECT_EQ(text().text(), "\nWAIT (1)\nlclick (1, 2)\nLCLICK (1, 2)\nWAIT (1)");
    for (int line = 0; line < 5; ++line) {
        EXPECT_EQ(marker(line), 0) << line;
        EXPECT_EQ(w->findingsTip(line), "") << line;
    }
}

TEST_F(EditCheckTest, TheMarginsTooltipIsTheLinesFindings) {
    w->show();
    // A first line long enough to wrap: the margin's rows are then no longer the text's lines.
    text().setText(QString("// ") + QString(300, 'w') + "\nMOVE (1)\nWAIT (1)");
    waitForFindings();
    QWidget* viewport = text().viewport();
    viewport->grab();
    ASSERT_GT(text().SendScintilla(QsciScintilla::SCI_WRAPCOUNT, 0UL), 1);
    const long numbers = text().SendScintilla(QsciScintilla::SCI_GETMARGINWIDTHN, 0UL);
    const long height = text().SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 0UL);
    const auto middleOf = [&](int line) {
        const long start = text().SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        return static_cast<int>(text().SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, start) + height / 2);
    };
    const auto hover = [&](int x, int y) {
        QToolTip::hideText();  // gone a moment later
        QDeadlineTimer gone(20000);
        while (QToolTip::isVisible() && !gone.hasExpired()) QTest::qWait(10);
        QHelpEvent help(QEvent::ToolTip, QPoint(x, y), viewport->mapToGlobal(QPoint(x, y)));
        QApplication::sendEvent(viewport, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // On the marker and on the line's number: the message; in the text, on a
    // clean line (the wrapped one's last row too) and below the last line: none.
    const int marker = static_cast<int>(numbers) + 3;
    EXPECT_TRUE(hover(marker, middleOf(1)).contains("MOVE reads 2 arguments"));
    EXPECT_TRUE(hover(2, middleOf(1)).contains("MOVE reads 2 arguments"));
    EXPECT_EQ(hover(static_cast<int>(numbers) + 60, middleOf(1)), "");
    EXPECT_EQ(hover(marker, middleOf(1) - static_cast<int>(height)), "");
    EXPECT_EQ(hover(marker, middleOf(2)), "");
    EXPECT_EQ(hover(marker, middleOf(2) + static_cast<int>(height)), "");
}

TEST_F(EditCheckTest, OpeningAndLoadingDropTheOldMarkersAndApplyChecksAtOnce) {
    engine.setScriptSource({"WAIT (1)", "MOVE (1)"});
    w->show();
    waitForFindings();
    EXPECT_EQ(marker(1), kWarning);

    writeBytes(path("bad.mvs"), "lclik (1, 2)\r\nWAIT (1)\r\n");
    dialogs.open = path("bad.mvs");
    w->SpeedButton3Click();
    EXPECT_EQ(marker(1), 0);  // not the old text's marker on the new text's line
    EXPECT_EQ(w->findingsTip(1), "");
    waitForFindings();
    EXPECT_EQ(marker(0), kError);

    QTest::keyClicks(&text(), "x");
    w->cmdApplyMacrosClick();
    EXPECT_FALSE(checkTimer().isActive());  // no debounce: the check is under way
    waitForFindings();
    EXPECT_EQ(w->findingsTip(0), "error: unknown keyword 'XLCLIK': the line does nothing");

    text().setText("MOVE (1)");
    waitForFindings();
    w->cmdResetMacrosClick();
    EXPECT_EQ(marker(0), 0);
    waitForFindings();
    EXPECT_EQ(marker(0), kError);
}

TEST_F(EditCheckTest, ScriptWideFindingsGoToTheFirstLineAndLinesBeyondTheTextAreLeftOut) {
    checkHost.check = [](const std::vector<std::string>&) {
        return std::vector<Finding>{{3, Finding::Error, "three"}, {0, Finding::Warning, "whole"}, {9, Finding::Error, "nine"}};
    };
    w->show();
    text().setText("a\nb\nc");
    waitForFindings();
    EXPECT_EQ(marker(0), kWarning);
    EXPECT_EQ(w->findingsTip(0), "warning: whole");
    EXPECT_EQ(marker(2), kError);
    EXPECT_EQ(w->findingsTip(2), "error: three");
}

TEST_F(EditCheckTest, AResultForTextChangedMeanwhileIsNotShown) {
    // The first check waits until the text has changed under it.
    auto gate = std::make_shared<std::promise<void>>();
    std::shared_future<void> open = gate->get_future().share();
    auto first = std::make_shared<std::atomic<bool>>(true);
    checkHost.check = [open, first](const std::vector<std::string>& lines) {
        if (first->exchange(false)) open.wait();
        return CheckScript(lines);
    };
    engine.setScriptSource({"lclik (1, 2)"});
    w->show();
    w->checkText();  // held at the gate
    text().setText("WAIT (1)\nlclik (1, 2)");
    w->checkText();  // must wait for the one under way
    gate->set_value();
    // Shown, the first check's finding would mark line 1 of the old text: now "WAIT (1)".
    waitForFindings();
    EXPECT_EQ(marker(0), 0);
    EXPECT_EQ(marker(1), kError);
}

TEST_F(EditCheckTest, ClosingTheWindowDuringACheckWaitsForItAndDropsItsResult) {
    auto gate = std::make_shared<std::promise<void>>();
    std::shared_future<void> open = gate->get_future().share();
    auto started = std::make_shared<std::promise<void>>();
    checkHost.check = [open, started](const std::vector<std::string>& lines) {
        started->set_value();
        open.wait();
        return CheckScript(lines);
    };
    w->show();
    text().setText("lclik (1, 2)");
    w->checkText();
    started->get_future().wait();  // the check is under way on its thread
    // The gate opens while the window is being destroyed (or just before): the
    // destructor waits for the check, and its result must find no window.
    std::thread opener([gate] { gate->set_value(); });
    w.reset();
    opener.join();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

}  // namespace
