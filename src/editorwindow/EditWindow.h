#pragma once
// The script editor window (frmEdit): a working copy of ScriptSource in a
// colouring text control, template menus, file load and save, and live
// readouts of the pointer's position, colour and window. Everything it needs
// from the program comes through EditorHost and EditorFileDialogs. A moment
// after typing stops, the script checker runs over the text on a thread of its
// own, and the lines it finds fault with get a marker beside their numbers,
// their messages as the marker's tooltip. What typing opens or closes, and
// when the main window may show it, EditWindowLogic decides.
#include <QAccessible>
#include <QColor>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/EditorHost.h"
#include "ui/EditWindowLogic.h"

class QKeyEvent;
class QLabel;
class QMenu;
class QStatusBar;
class QThreadPool;
class QTimer;
class QToolButton;
class QsciScintilla;

namespace mrv::editor {

class ScriptLexer;
class ColourSquare;

class EditWindow : public QWidget, public QAccessible::ActivationObserver, private ui::EditWindowView {
    Q_OBJECT
public:
    // dialogs may be null: then the window runs Qt's own file dialogs.
    EditWindow(EditorHost& host, EditorFileDialogs* dialogs = nullptr, QWidget* parent = nullptr);
    ~EditWindow() override;

    // The handlers of the buttons and the timer.
    void cmdApplyMacrosClick();
    void cmdResetMacrosClick();
    void cmdUndoClick();
    void cmdRedoClick();
    void SpeedButton3Click();  // load a file into the text
    void SpeedButton4Click();  // save the text to a file
    void Timer1Timer();
    // The check: the text as apply would take it goes to the checker on the
    // check thread; the markers change when it is done (findingsShown). The
    // debounce timer (CheckTimer, restarted by every change of the text) calls
    // it, and apply.
    void checkText();

    // Markers in the margin beside the line numbers: the one of a line's worst finding.
    static constexpr int kErrorMarker = 0;
    static constexpr int kWarningMarker = 1;
    static constexpr int kFindingMargin = 1;
    // The tooltip of a line's marker (line counted from 0, as in the text
    // control): one "error: ..." or "warning: ..." line per finding; empty when
    // the line has none. Findings about the whole script go to the first line.
    QString findingsTip(int line) const;

    // Inserts whole lines (UTF-8) above the caret's line; the caret keeps its
    // line and column. Works while the window is hidden.
    void InsertTemplate(const std::vector<std::string>& lines);

    // The main window's editor button and the tray's "Редактор": refused (false)
    // while a script plays or records; otherwise flips the editor's visibility
    // and hides the main window.
    bool toggleFromMainWindow();
    // Start of playback or recording: hide without FormClose; Timer1 keeps running.
    void hideForRun();
    // The settings' "on top" and "translucent" (alpha 200 of 255), shared with the main window.
    void setStayOnTop(bool on);
    void setTranslucent(bool on);
    // The desktop does not tell where the pointer is: the readouts of the
    // pointer's place, colour and window are greyed out with hint as their hint
    // (Timer1 still takes a new snapshot at each tick).
    void setPointerReadoutUnavailable(const QString& hint);

    // The text as script lines (Windows-1251 bytes), and replacing it.
    std::vector<std::string> scriptText() const;
    void setScriptText(const std::vector<std::string>& lines, bool keepHistory = false);

    QsciScintilla* textControl() const { return txtMacro_; }
    QMenu* templateMenu(int index) const;  // 0 pmMouse, 1 pmKeyboard, 2 pmOther
    QColor shapeColor() const;
    QString statusText(int panel) const;
    bool timerActive() const;

Q_SIGNALS:
    // The markers and tooltips show the findings of the text as it is now.
    void findingsShown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;  // tooltips over the margin
    void showEvent(QShowEvent* event) override;    // FormShow
    void closeEvent(QCloseEvent* event) override;  // FormClose
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormResize();
    void buildControls();
    void buildMenus();
    void configureText();
    void clearHistory();
    void textChanged();  // called just before each change of the text
    bool textKey(QKeyEvent* key);  // true when the key is taken before the text control sees it
    void accessibilityActiveChanged(bool active) override;
    void showFindings(std::vector<Finding> findings, uint64_t version);
    int marginLineAt(QPoint pos) const;  // the line beside a point of the margin, or -1

    // The view of the typing rules.
    std::string lineBeforeCaret() const override;
    bool completionActive() const override;
    void showCompletion(size_t typed, const std::string& entries) override;
    void cancelCompletion() override;
    void showCallTip(const std::string& tip) override;
    void cancelCallTip() override;
    void applyClick() override;
    int32_t runState() const override;
    bool isEditorVisible() const override;
    void setEditorVisible(bool visible) override;
    void setMainWindowVisible(bool visible) override;

    EditorHost& host_;
    EditorFileDialogs* dialogs_;
    std::unique_ptr<EditorFileDialogs> ownDialogs_;

    QsciScintilla* txtMacro_ = nullptr;
    ScriptLexer* lexer_ = nullptr;
    QToolButton* speedButton3_ = nullptr;
    QToolButton* speedButton4_ = nullptr;
    QToolButton* speedButton1_ = nullptr;
    QToolButton* speedButton2_ = nullptr;
    QToolButton* sbOther_ = nullptr;
    QToolButton* cmdUndo_ = nullptr;
    QToolButton* cmdRedo_ = nullptr;
    QToolButton* cmdResetMacros_ = nullptr;
    QToolButton* cmdApplyMacros_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* label3_ = nullptr;
    ColourSquare* shape1_ = nullptr;
    bool pointerUnknown_ = false;
    QStatusBar* statusBar1_ = nullptr;
    QLabel* panels_[2] = {nullptr, nullptr};
    QTimer* timer1_ = nullptr;
    QMenu* menus_[3] = {nullptr, nullptr, nullptr};
    bool reshowing_ = false;  // shown again after a change of window flags: no FormShow
    ui::EditWindowLogic logic_{*this};
    // The text was set to one empty line and not changed since: an empty
    // control then stands for that line, not for no line at all.
    bool oneBlankLine_ = false;

    QTimer* checkTimer_ = nullptr;
    std::unique_ptr<QThreadPool> checkThread_;
    uint64_t textVersion_ = 0;    // one more at every change of the text
    bool checking_ = false;       // a check is running
    bool checkAgain_ = false;     // the text was asked for again meanwhile
    std::vector<Finding> findings_;  // shown: in line order, line 0 moved to 1
};

// The Qt file dialogs with the script filter; the save dialog asks before
// overwriting a file.
class QtEditorFileDialogs : public EditorFileDialogs {
public:
    explicit QtEditorFileDialogs(QWidget* parent) : parent_(parent) {}
    std::string openFileName() override;
    std::string saveFileName() override;

private:
    QWidget* parent_;
};

// The editor's font: Lucida Console when installed, else the system's fixed-width font.
QFont EditorFont(int pointSize);

}  // namespace mrv::editor
