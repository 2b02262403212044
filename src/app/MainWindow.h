#pragma once
// frmMain: the program's main window. It draws what its logic
// (ui::MainWindowLogic, which owns the engine) tells it, and forwards every
// button, menu item and timer there.
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "platform/Desktop.h"
#include "ui/MainWindowLogic.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QRadioButton;
class QStatusBar;
class QSystemTrayIcon;
class QTimer;
class QToolButton;
class QPushButton;
class QSocketNotifier;

namespace mrv {

namespace editor {
class EditWindow;
}  // namespace editor
class EngineEditorHost;
class QtUiLoop;
class Recorder;
class frmSet;
class frmLog;
class frmScheduler;
class Scheduler;
class UpdateChecker;
class GlobalHotkeys;
struct LoadedSettings;

class frmMain : public QWidget, public ui::MainWindowView {
    Q_OBJECT
public:
    // desktop: the desktop scripts act on; appDir: the program's folder with a trailing '/'.
    // appDir: log.txt and screens/; libraryDir: mrv_hook.so (and the help when
    // shareDir is empty); configDir: config.ini (appDir when empty); shareDir:
    // sound/ and the help of an installed copy.
    // limits: what the desktop cannot give, greyed out.
    frmMain(const Desktop& desktop, std::string appDir, std::string libraryDir, std::string configDir = {},
            std::string shareDir = {}, ui::DesktopLimits limits = {});
    ~frmMain() override;
    void setVisible(bool visible) override;

    ui::MainWindowLogic& logic() { return *logic_; }
    Engine& engine() { return logic_->engine(); }
    Recorder& recorder() { return logic_->recorder(); }
    Scheduler& scheduler() { return logic_->scheduler(); }
    // Loads a script file as the load button does; false when it cannot be read,
    // and then the script and the line count stay as they were.
    bool LoadScript(const QString& path);
    // Puts whole lines (UTF-8) into the editor above its caret's line, also while
    // the editor is hidden (the quick-insert hotkey).
    void InsertTemplate(const std::vector<std::string>& lines);

    // MainView
    RepeatMode repeatMode() const override;
    std::string limitText() const override;
    void setLimitText(const std::string& text) override;
    std::string eachValueText() const override;
    void setEachValueText(const std::string& text) override;
    int repeatTypeIndex() const override;
    void setStatusText(int panel, const std::string& text) override;
    void setControlsEnabled(unsigned mask, bool enabled) override;
    void setTrayIcon(int index) override;
    void showBalloon(const std::string& text) override;
    void hideBalloon() override;
    void showMessage(const std::string& text) override;
    void hideEditor() override;
    void appendLogLine(const std::string& line) override;
    void clearLog() override;
    void setLogVisible(bool visible) override;
    void setWindowModeLabel(bool on) override;
    void setWindowUnderCursor(uint32_t handle, uint32_t pid, const std::string& exeName) override;
    void runStateChanged(int state) override;

    // MainWindowView
    void showError(const std::string& text) override;
    bool askYesNo(const std::string& text) override;
    std::string askScriptFile() override;
    bool openFile(const std::string& path) override;
    bool openUrl(const std::string& url) override;
    bool isCompanionVisible(ui::Companion window) const override;
    void setCompanionVisible(ui::Companion window, bool visible) override;
    void toggleEditor() override;
    bool trayAvailable() const override;
    void hideToTray() override;
    void restoreFromTray() override;
    void closeMainWindow() override;
    void setStayOnTop(bool on) override;
    void setTranslucent(bool on) override;
    void setSchedulerCaption(const std::string& caption) override;
    void setUnavailable(ui::Feature feature, const std::string& hint) override;

    // Every press of a global hotkey, on this thread.
    void HotKeyManager1HotKeyPressed(uint32_t hotKey);
    GlobalHotkeys& hotkeys() { return *hotkeys_; }

    // The handlers, by their names.
    void cmdOnClick();
    void cmdRecordClick();
    void cmdOffClick();
    void sbtnLoadMacroClick();
    void sbtnSaveMacroClick();
    void sbtnEditorClick();
    void sbtnLogClick();
    void sbtnSchedulerClick();
    void cbSchedOnClick();
    void sbtnSettingClick();
    void sbtnHelpClick();
    void Image1Click();
    void CoolTrayIcon1DblClick();
    void LoadSettings();
    void Timer1Timer();

    // For tests: the components by name.
    QSystemTrayIcon* tray() const { return trayIcon_; }
    QMenu* trayMenu() const { return trayMenu_; }
    frmSet* settingsDialog() const { return frmSet_; }
    frmLog* logWindow() const { return frmLog_; }
    editor::EditWindow* editorWindow() const { return frmEdit_; }
    frmScheduler* schedulerWindow() const { return frmScheduler_; }
    // A file dialog's answer, for tests (empty: ask the user).
    std::function<QString(bool save)> fileDialogAnswer;
    // Where message boxes go instead, for tests (empty: a real box).
    std::function<void(const QString&)> messageBoxHook;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void buildWidgets();
    void buildTray();
    void buildHotkeys();
    void FormShow();
    QPoint storedPlace(const LoadedSettings& s) const;
    static constexpr int kAssumedTitleHeight = 24;  // until the window manager has framed the window
    // The window's place as config.ini means it, the frame's top-left corner,
    // read and set alike whether the window is framed, hidden in the tray, or
    // not yet made.
    QPoint framePosition() const;
    void placeFrameAt(QPoint corner);
    void rememberFrame();
    QPoint frameOffset_;  // the client area's corner less the frame's, while last framed
    QPoint frameCorner_;  // where the frame was last seen, or was last put while hidden
    void FormDestroy();
    void placeHiddenWindows();
    void runUpdateCheck();
    QString askFile(bool save);
    void errorBox(const QString& text);  // an error message box (messageBoxHook in tests)
    QWidget* companion(ui::Companion window) const;

    Desktop desktop_;
    std::string appDir_;
    std::string libraryDir_;
    std::string configDir_;
    std::string shareDir_;
    std::unique_ptr<QtUiLoop> loop_;
    // The engine, the recorder and the scheduler; the scheduler's window
    // (frmScheduler_) goes before it.
    std::unique_ptr<ui::MainWindowLogic> logic_;
    std::unique_ptr<GlobalHotkeys> hotkeys_;  // HotKeyManager1
    QSocketNotifier* hotkeyNotifier_ = nullptr;
    bool destroyed_ = false;
    unsigned unavailable_ = 0;  // run controls greyed out for good (RunControl bits)

    QGroupBox *runBox, *controlBox, *schedulerBox, *windowModeBox;
    QToolButton *sbtnLoadMacro, *sbtnSaveMacro, *sbtnEditor, *sbtnLog, *sbtnScheduler, *sbtnSetting, *sbtnHelp;
    QPushButton *cmdOn, *cmdRecord, *cmdOff;
    QCheckBox* cbSchedOn = nullptr;
    QLabel *hwndCaption, *footerLabel, *exeCaption, *pidCaption, *stateCaption, *lblWinmodeStat, *lblPid, *lblCurWin, *lblModname, *logoLabel;
    QRadioButton *rbRepeat, *rbLimit, *rbTimer;
    QLineEdit *txtLimit, *txtEachValue;
    QComboBox* cbRepeatType;
    QStatusBar* statusBar_;
    QLabel* panels_[2];
    QSystemTrayIcon* trayIcon_;
    QMenu* trayMenu_;
    QAction *nPlay, *nRecord, *nStop, *trayEditor, *trayExit;
    QTimer* windowUnderCursorTimer;

    std::unique_ptr<EngineEditorHost> editorHost_;
    editor::EditWindow* frmEdit_;
    frmSet* frmSet_;
    frmScheduler* frmScheduler_;
    frmLog* frmLog_;
    UpdateChecker* updateChecker_;
};

}  // namespace mrv
