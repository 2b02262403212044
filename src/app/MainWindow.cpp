#include "app/MainWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include "program/IniFile.h"
#include "program/AppSettings.h"
#include "program/EngineSchedulerActions.h"
#include "app/Glyphs.h"
#include "program/Hotkeys.h"
#include "app/LogWindow.h"
#include "app/QtUiLoop.h"
#include "app/SchedulerWindow.h"
#include "app/SettingsDialog.h"
#include "app/UpdateCheck.h"
#include "app/WindowPlacement.h"
#include "core/SafeFile.h"
#include "core/ScriptFile.h"
#include "editorwindow/EditWindow.h"
#include "ui/EngineEditorHost.h"
#include "platform/Cp1251.h"
#include "qtcommon/QtText.h"
#include "recorder/Recorder.h"
#include "scheduler/Scheduler.h"

namespace mrv {
namespace {

// What the hotkeys did, for whoever switches it on (QT_LOGGING_RULES="morvane.main.debug=true").
Q_LOGGING_CATEGORY(lcMain, "morvane.main", QtWarningMsg)

}  // namespace

frmMain::frmMain(const Desktop& desktop, std::string appDir, std::string libraryDir, std::string configDir,
                 std::string shareDir, ui::DesktopLimits limits)
    : QWidget(nullptr),
      desktop_(desktop),
      appDir_(std::move(appDir)),
      libraryDir_(std::move(libraryDir)),
      configDir_(configDir.empty() ? appDir_ : std::move(configDir)),
      shareDir_(std::move(shareDir)) {
    // FormCreate: the shared state, the constants, the session header.
    setObjectName("frmMain");
    loop_ = std::make_unique<QtUiLoop>();
    logic_ = std::make_unique<ui::MainWindowLogic>(desktop_, *loop_, *this,
                                                   ui::ProgramDirs{appDir_, libraryDir_, shareDir_});
    buildWidgets();
    buildTray();
    engine().log().WriteSessionHeader();

    // The other windows, created after this one, in this order.
    editorHost_ = std::make_unique<EngineEditorHost>(engine());
    editorHost_->isMinimizedToTray = [this] { return logic_->MinimizedToTray; };
    editorHost_->showMainWindow = [this](bool visible) { setVisible(visible); };
    frmEdit_ = new editor::EditWindow(*editorHost_, nullptr, this);
    frmSet_ = new frmSet(this);
    frmScheduler_ = new frmScheduler(scheduler(), this);
    frmLog_ = new frmLog(this);
    logic_->setDesktopLimits(std::move(limits));
    frmSet_->showLimits(logic_->desktopLimits());
    frmSet_->setIniPath(QString::fromStdString(configDir_ + "config.ini"));
    frmSet_->setMainWindowPosition([this] { return framePosition(); });
    connect(frmSet_, &frmSet::applied, this, [this] { LoadSettings(); });
    connect(frmSet_, &frmSet::soundSettingRead, this, [this](int sound) { logic_->soundSettingRead(sound); });
    updateChecker_ = new UpdateChecker(this);
    connect(updateChecker_, &UpdateChecker::newVersion, this, [this](const QString& text) {
        logic_->newVersionFound(text.toStdString());
    });

    buildHotkeys();

    windowUnderCursorTimer = new QTimer(this);
    windowUnderCursorTimer->setInterval(333);
    connect(windowUnderCursorTimer, &QTimer::timeout, this, [this] { Timer1Timer(); });
    windowUnderCursorTimer->start();
}

frmMain::~frmMain() {
    FormDestroy();
    // The scheduler window shows the scheduler: it goes first.
    delete frmScheduler_;
    frmScheduler_ = nullptr;
}

void frmMain::buildWidgets() {
    setWindowTitle("Morvane v3.1 final");
    setWindowIcon(glyphIcon(Glyph::Idle, 32));
    setFixedSize(440, 254);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(name);
        return w;
    };

    controlBox = new QGroupBox("Управление", this);
    named(controlBox, "GroupBox2")->setGeometry(4, 2, 168, 206);
    auto small = [&](QToolButton*& b, const char* name, const char* hint, Glyph g, int x, int y, void (frmMain::*slot)()) {
        b = new QToolButton(controlBox);
        named(b, name)->setGeometry(x, y, 30, 28);
        b->setToolTip(hint);
        b->setAccessibleName(hint);  // icon only: screen readers say its hint
        b->setIcon(glyphIcon(g, 18));
        b->setIconSize(QSize(18, 18));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);  // flat picture buttons: keys typed into the window never press them
        connect(b, &QToolButton::clicked, this, slot);
    };
    small(sbtnLoadMacro, "sbtnLoadMacro", "Загрузить сценарий", Glyph::Open, 10, 20, &frmMain::sbtnLoadMacroClick);
    small(sbtnSaveMacro, "sbtnSaveMacro", "Сохранить сценарий", Glyph::Save, 49, 20, &frmMain::sbtnSaveMacroClick);
    small(sbtnEditor, "sbtnEditor", "Редактор сценария", Glyph::Edit, 88, 20, &frmMain::sbtnEditorClick);
    small(sbtnLog, "sbtnLog", "Лог", Glyph::Log, 126, 20, &frmMain::sbtnLogClick);
    small(sbtnScheduler, "sbtnScheduler", "Планировщик задач", Glyph::Clock, 10, 52, &frmMain::sbtnSchedulerClick);
    small(sbtnSetting, "sbtnSetting", "Настройки программы", Glyph::Gear, 49, 52, &frmMain::sbtnSettingClick);
    small(sbtnHelp, "sbtnHelp", "Почитать справку", Glyph::Help, 126, 52, &frmMain::sbtnHelpClick);
    auto big = [&](QPushButton*& b, const char* name, const char* caption, const char* hint, Glyph g, int y,
                   void (frmMain::*slot)()) {
        b = new QPushButton(caption, controlBox);
        named(b, name)->setGeometry(6, y, 156, 36);
        b->setToolTip(hint);
        b->setIcon(glyphIcon(g, 16));
        b->setFlat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet("text-align: left; padding-left: 4px; font-weight: 600; font-size: 11px;");
        connect(b, &QPushButton::clicked, this, slot);
    };
    big(cmdOn, "cmdOn", " ЗАПУСК СЦЕНАРИЯ", "Начать воспроизведение макроса", Glyph::Play, 86, &frmMain::cmdOnClick);
    big(cmdRecord, "cmdRecord", " ЗАПИСЬ СЦЕНАРИЯ", "Начать запись сценария", Glyph::Record, 126,
        &frmMain::cmdRecordClick);
    big(cmdOff, "cmdOff", " ОСТАНОВИТЬ", "Остановить воспроизведение\\запись", Glyph::Stop, 166, &frmMain::cmdOffClick);

    schedulerBox = new QGroupBox("Планировщик", this);
    named(schedulerBox, "GroupBox3")->setGeometry(176, 2, 260, 42);
    cbSchedOn = new QCheckBox("Планировщик неактивен", schedulerBox);
    named(cbSchedOn, "cbSchedOn")->setGeometry(10, 18, 244, 20);
    cbSchedOn->setToolTip("Включить планировщик задач");
    cbSchedOn->setFocusPolicy(Qt::NoFocus);  // switched by the mouse only, never by a stray key
    connect(cbSchedOn, &QCheckBox::toggled, this, &frmMain::cbSchedOnClick);

    windowModeBox = new QGroupBox("Оконный режим", this);
    named(windowModeBox, "GroupBox4")->setGeometry(176, 46, 260, 60);
    auto label = [&](QLabel*& l, const char* name, const char* text, int x, int y, int w) {
        l = new QLabel(text, windowModeBox);
        named(l, name)->setGeometry(x, y, w, 18);
    };
    label(stateCaption, "Label5", "Состояние:", 8, 18, 74);
    label(lblWinmodeStat, "lblWinmodeStat", "выкл", 82, 18, 44);
    label(hwndCaption, "Label1", "hWND:", 128, 18, 42);
    label(lblCurWin, "lblCurWin", "0", 170, 18, 86);
    label(pidCaption, "Label4", "pID:", 8, 38, 74);
    label(lblPid, "lblPid", "0123456789", 82, 38, 44);
    label(exeCaption, "Label3", "exe:", 128, 38, 42);
    label(lblModname, "lblModname", "name.exe", 170, 38, 86);
    setWindowModeLabel(false);

    runBox = new QGroupBox("Выполнение сценария", this);
    named(runBox, "GroupBox1")->setGeometry(176, 108, 260, 100);
    rbRepeat = new QRadioButton("до принудительной остановки", runBox);
    named(rbRepeat, "rbRepeat")->setGeometry(8, 18, 246, 22);
    rbRepeat->setChecked(true);
    rbLimit = new QRadioButton("N количество раз", runBox);
    named(rbLimit, "rbLimit")->setGeometry(8, 44, 140, 22);
    txtLimit = new QLineEdit("1", runBox);
    named(txtLimit, "txtLimit")->setGeometry(150, 44, 104, 22);  // as wide as the row below: room for ten digits
    rbTimer = new QRadioButton("через интервал", runBox);
    named(rbTimer, "rbTimer")->setGeometry(8, 70, 140, 22);
    txtEachValue = new QLineEdit("5", runBox);
    named(txtEachValue, "txtEachValue")->setGeometry(150, 70, 36, 22);
    txtEachValue->setMaxLength(3);
    cbRepeatType = new QComboBox(runBox);
    named(cbRepeatType, "cbRepeatType")->setGeometry(188, 70, 66, 22);
    cbRepeatType->addItems({"сек.", "мин.", "час."});
    cbRepeatType->setCurrentIndex(1);

    footerLabel = new QLabel("Morvane 3.1 · свободная программа", this);
    named(footerLabel, "Label2")->setGeometry(178, 211, 236, 18);
    footerLabel->setEnabled(false);
    logoLabel = new QLabel(this);
    named(logoLabel, "Image1")->setGeometry(418, 211, 16, 16);
    logoLabel->setPixmap(glyphIcon(Glyph::Logo).pixmap(16, 16));
    logoLabel->setToolTip("Hollowfen");
    logoLabel->setCursor(Qt::PointingHandCursor);
    logoLabel->installEventFilter(this);

    statusBar_ = new QStatusBar(this);
    named(statusBar_, "StatusBar1")->setGeometry(0, 232, 440, 22);
    statusBar_->setSizeGripEnabled(false);
    panels_[0] = new QLabel("Циклов: 0");
    panels_[0]->setMinimumWidth(120);  // and wider when its text needs it ("Циклов: 1513 из 1000000")
    panels_[1] = new QLabel("Всего строк: 0");
    statusBar_->addWidget(panels_[0]);
    statusBar_->addWidget(panels_[1], 1);
}

void frmMain::buildTray() {
    trayIcon_ = new QSystemTrayIcon(glyphIcon(Glyph::Idle, 32), this);
    trayIcon_->setObjectName("CoolTrayIcon1");
    trayIcon_->setToolTip("Morvane");
    trayMenu_ = new QMenu(this);
    trayMenu_->setObjectName("pmTray");
    auto item = [this](ui::TrayItem i) { return [this, i] { logic_->trayMenuClick(i); }; };
    nPlay = trayMenu_->addAction(glyphIcon(Glyph::Play), "Запуск", this, item(ui::TrayItem::Play));
    nRecord = trayMenu_->addAction(glyphIcon(Glyph::Record), "Запись", this, item(ui::TrayItem::Record));
    nStop = trayMenu_->addAction(glyphIcon(Glyph::Stop), "Остановить", this, item(ui::TrayItem::Stop));
    trayMenu_->addSeparator();
    trayEditor = trayMenu_->addAction(glyphIcon(Glyph::Edit), "Редактор", this, item(ui::TrayItem::Editor));
    trayMenu_->addSeparator();
    trayExit = trayMenu_->addAction("Выход", this, item(ui::TrayItem::Exit));
    nPlay->setObjectName("nPlay");
    nRecord->setObjectName("nRecord");
    nStop->setObjectName("nStop");
    trayEditor->setObjectName("N2");
    trayExit->setObjectName("N15");
    trayIcon_->setContextMenu(trayMenu_);
    connect(trayIcon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::DoubleClick || r == QSystemTrayIcon::Trigger) CoolTrayIcon1DblClick();
    });
    trayIcon_->show();  // always shown; without a tray it simply is not seen
}

void frmMain::buildHotkeys() {
    HotkeyActions a;
    a.runState = [this] { return engine().runState(); };
    a.windowMode = [this] { return engine().windowMode().WindowMode; };
    a.windowModeOn = [this] { engine().windowMode().WindowModeOn(*this); };
    a.windowModeOff = [this] { engine().windowMode().WindowModeOff(*this); };
    // A click from code runs the handler even while the button is disabled.
    a.clickOn = [this] { cmdOnClick(); };
    a.clickOff = [this] { cmdOffClick(); };
    a.clickRecord = [this] { cmdRecordClick(); };
    a.cursorPos = [this] { return desktop_.input.getCursorPos(); };
    a.toTargetClient = [this](Point p) {
        desktop_.windows.screenToClient(engine().windowMode().TargetWindow, p);
        return p;
    };
    a.pixelColorText = [this](int32_t x, int32_t y) { return engine().screen().PixelColorText(x, y); };
    a.insertTemplate = [this](const std::vector<std::string>& lines) { InsertTemplate(lines); };
    hotkeys_ = std::make_unique<GlobalHotkeys>(desktop_.hotkeys, std::move(a));
    // Presses are read on this thread, between the steps of a run.
    if (desktop_.hotkeys && desktop_.hotkeys->eventFd() >= 0) {
        hotkeyNotifier_ = new QSocketNotifier(desktop_.hotkeys->eventFd(), QSocketNotifier::Read, this);
        connect(hotkeyNotifier_, &QSocketNotifier::activated, this, [this] { desktop_.hotkeys->processPending(); });
    }
}

void frmMain::HotKeyManager1HotKeyPressed(uint32_t hotKey) { hotkeys_->HotKeyManager1HotKeyPressed(hotKey); }

void frmMain::InsertTemplate(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) qCDebug(lcMain, "InsertTemplate %s", line.c_str());
    frmEdit_->InsertTemplate(lines);
}

// MainView

RepeatMode frmMain::repeatMode() const {
    if (rbLimit->isChecked()) return RepeatMode::Limit;
    if (rbTimer->isChecked()) return RepeatMode::Timer;
    return RepeatMode::Repeat;
}
std::string frmMain::limitText() const { return txtLimit->text().toStdString(); }
void frmMain::setLimitText(const std::string& text) { txtLimit->setText(fromUtf8(text)); }
std::string frmMain::eachValueText() const { return txtEachValue->text().toStdString(); }
void frmMain::setEachValueText(const std::string& text) { txtEachValue->setText(fromUtf8(text)); }
int frmMain::repeatTypeIndex() const { return cbRepeatType->currentIndex(); }
void frmMain::setStatusText(int panel, const std::string& text) { panels_[panel & 1]->setText(fromUtf8(text)); }

void frmMain::setControlsEnabled(unsigned mask, bool enabled) {
    if (enabled) mask &= ~unavailable_;
    if (mask & kCmdOn) cmdOn->setEnabled(enabled);
    if (mask & kCmdRecord) cmdRecord->setEnabled(enabled);
    if (mask & kTrayRecord) nRecord->setEnabled(enabled);
    if (mask & kTrayPlay) nPlay->setEnabled(enabled);
    if (mask & kTrayEditor) trayEditor->setEnabled(enabled);
    if (mask & kRepeatGroup) runBox->setEnabled(enabled);
}

void frmMain::setTrayIcon(int index) {
    static const Glyph glyphs[3] = {Glyph::Idle, Glyph::Play, Glyph::Record};
    trayIcon_->setIcon(glyphIcon(glyphs[(index >= 0 && index <= 2) ? index : 0], 32));
    trayIcon_->setProperty("IconIndex", index);
}

void frmMain::showBalloon(const std::string& text) {
    // Shown for 5 seconds: a later balloon replaces it and starts its own 5 seconds.
    trayIcon_->showMessage("Morvane", fromUtf8(text), QSystemTrayIcon::Information, 5000);
}

// The tray cannot take a balloon back: it goes by itself after its 5 seconds.
void frmMain::hideBalloon() {}

void frmMain::showMessage(const std::string& text) {
    if (messageBoxHook) {
        messageBoxHook(fromUtf8(text));
        return;
    }
    // A plain box: no icon, one OK button. It does not wait for the answer: the
    // scheduler's tick that refused a start returns, and its timer goes on firing
    // the events due while the box is open.
    auto* box = new QMessageBox(QMessageBox::NoIcon, "Morvane", fromUtf8(text), QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void frmMain::errorBox(const QString& text) {
    if (messageBoxHook) {
        messageBoxHook(text);
        return;
    }
    QMessageBox::critical(this, "Morvane", text);
}

void frmMain::hideEditor() { frmEdit_->hideForRun(); }
void frmMain::appendLogLine(const std::string& line) { frmLog_->appendLine(fromUtf8(line)); }
void frmMain::clearLog() { frmLog_->clearLines(); }
void frmMain::setLogVisible(bool visible) { frmLog_->setVisible(visible); }

void frmMain::runStateChanged(int state) { qCDebug(lcMain, "RunState %d", state); }

// MainWindowView

void frmMain::showError(const std::string& text) { errorBox(fromUtf8(text)); }

bool frmMain::askYesNo(const std::string& text) {
    return QMessageBox::question(this, "Morvane", fromUtf8(text), QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

std::string frmMain::askScriptFile() { return askFile(false).toLocal8Bit().toStdString(); }

bool frmMain::openFile(const std::string& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(fromUtf8(path))); }
bool frmMain::openUrl(const std::string& url) { return QDesktopServices::openUrl(QUrl(fromUtf8(url))); }

QWidget* frmMain::companion(ui::Companion window) const {
    switch (window) {
    case ui::Companion::Log: return frmLog_;
    case ui::Companion::Scheduler: return frmScheduler_;
    case ui::Companion::Settings: break;
    }
    return frmSet_;
}
bool frmMain::isCompanionVisible(ui::Companion window) const { return companion(window)->isVisible(); }
void frmMain::setCompanionVisible(ui::Companion window, bool visible) { companion(window)->setVisible(visible); }

void frmMain::toggleEditor() { frmEdit_->toggleFromMainWindow(); }

bool frmMain::trayAvailable() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

void frmMain::hideToTray() {
    QTimer::singleShot(0, this, [this] { hide(); });
}

void frmMain::restoreFromTray() {
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    showNormal();
    raise();
    activateWindow();
}

void frmMain::closeMainWindow() { close(); }

void frmMain::setStayOnTop(bool on) {
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != on) {
        const bool visible = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, on);
        if (visible) show();
    }
    // The editor goes with this window (without a new FormShow of its own).
    frmEdit_->setStayOnTop(on);
}

void frmMain::setTranslucent(bool on) {
    setWindowOpacity(on ? 200.0 / 255.0 : 1.0);
    frmEdit_->setTranslucent(on);
}

void frmMain::setSchedulerCaption(const std::string& caption) { cbSchedOn->setText(fromUtf8(caption)); }

void frmMain::setUnavailable(ui::Feature feature, const std::string& hint) {
    const QString why = fromUtf8(hint);
    auto grey = [&why](auto* control) {
        control->setEnabled(false);
        control->setToolTip(why);
    };
    switch (feature) {
    case ui::Feature::Recording:
        unavailable_ |= kCmdRecord | kTrayRecord;
        grey(cmdRecord);
        grey(nRecord);
        break;
    case ui::Feature::WindowMode:
        grey(stateCaption);
        grey(lblWinmodeStat);
        break;
    case ui::Feature::PointerReadout:
        for (QLabel* l : {hwndCaption, lblCurWin, pidCaption, lblPid, exeCaption, lblModname}) grey(l);
        frmEdit_->setPointerReadoutUnavailable(why);
        break;
    case ui::Feature::GlobalHotkeys: break;  // the settings dialog says so beside the keys
    }
}

void frmMain::setWindowModeLabel(bool on) {
    qCDebug(lcMain, "WindowMode %d", on ? 1 : 0);
    lblWinmodeStat->setText(on ? "вкл" : "выкл");
    lblWinmodeStat->setStyleSheet(on ? "color: green; font-weight: bold;" : "color: gray; font-weight: bold;");
}

void frmMain::setWindowUnderCursor(uint32_t handle, uint32_t pid, const std::string& exeName) {
    lblCurWin->setText(QString::number(handle));
    lblPid->setText(QString::number(pid));
    lblModname->setText(QString::fromLocal8Bit(exeName.c_str()));
}

// Handlers

void frmMain::cmdOnClick() { logic_->cmdOnClick(); }
void frmMain::cmdRecordClick() { logic_->cmdRecordClick(); }
void frmMain::cmdOffClick() { logic_->cmdOffClick(); }

void frmMain::Timer1Timer() { logic_->Timer1Timer(); }

QString frmMain::askFile(bool save) {
    if (fileDialogAnswer) return fileDialogAnswer(save);
    const QString filter = "Morvane script (*.mvs);;Все (*)";
    if (save) {
        QFileDialog dialog(this, QString(), QString(), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix("mvs");
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                       : QString();
    }
    return QFileDialog::getOpenFileName(this, QString(), QString(), filter);
}

bool frmMain::LoadScript(const QString& path) { return logic_->LoadScript(path.toLocal8Bit().toStdString()); }

void frmMain::sbtnLoadMacroClick() { logic_->sbtnLoadMacroClick(); }

void frmMain::sbtnSaveMacroClick() {
    QString file = askFile(true);
    if (file.isEmpty()) return;
    std::string error;
    if (!WriteScriptFile(file.toLocal8Bit().toStdString(), engine().scriptSource(), &error))
        errorBox(fromUtf8(SaveFailedText(QDir::toNativeSeparators(file).toStdString(), error)));
}

void frmMain::sbtnEditorClick() { logic_->sbtnEditorClick(); }

void frmMain::sbtnLogClick() { logic_->toggleCompanion(ui::Companion::Log); }
void frmMain::sbtnSchedulerClick() { logic_->toggleCompanion(ui::Companion::Scheduler); }
void frmMain::cbSchedOnClick() { frmScheduler_->setSchedulerOn(cbSchedOn->isChecked()); }
void frmMain::sbtnSettingClick() { logic_->toggleCompanion(ui::Companion::Settings); }

void frmMain::sbtnHelpClick() { logic_->sbtnHelpClick(); }
void frmMain::Image1Click() { logic_->Image1Click(); }
void frmMain::CoolTrayIcon1DblClick() { logic_->CoolTrayIcon1DblClick(); }

QPoint frmMain::storedPlace(const LoadedSettings& s) const {
    // left and top are the frame's corner, title bar included: where framePosition() reads
    // it at exit. A place where no part of the title bar is on any screen would
    // lose the window: it goes to the middle of the primary screen instead.
    const QPoint stored(s.left, s.top);
    // The frame as last seen: its sides and bottom as wide as its left edge.
    const QSize frame = size() + QSize(2 * frameOffset_.x(), frameOffset_.y() + frameOffset_.x());
    const int titleHeight = frameOffset_.y();
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) screens << screen->geometry();
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return stored;
    return VisiblePosition(stored, frame, titleHeight > 0 ? titleHeight : kAssumedTitleHeight, screens,
                           primary->availableGeometry());
}

// The window is framed when the window manager has put a frame round its client
// area; hidden in the tray it has none, and its client area may stand where the
// frame was or where the client area was, as the window manager left it.
static bool framed(const QWidget& w) { return w.frameGeometry().topLeft() != w.geometry().topLeft(); }

void frmMain::rememberFrame() {
    if (!framed(*this)) return;
    frameOffset_ = geometry().topLeft() - frameGeometry().topLeft();
    frameCorner_ = frameGeometry().topLeft();
}

QPoint frmMain::framePosition() const {
    if (framed(*this) || !testAttribute(Qt::WA_WState_Created) || frameOffset_.isNull()) return pos();
    return frameCorner_;  // hidden after it was framed: where the frame was, or was last put
}

void frmMain::placeFrameAt(QPoint corner) {
    // Before the native window exists, a position means the frame's corner, and
    // so does it while the window is framed. Hidden after it was framed (in the
    // tray), the window would put its client area there, a title bar higher:
    // the client area goes where the frame will hold it.
    if (testAttribute(Qt::WA_WState_Created) && !framed(*this) && !frameOffset_.isNull()) {
        frameCorner_ = corner;
        corner += frameOffset_;
    }
    move(corner);
}

void frmMain::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    rememberFrame();
}

void frmMain::setVisible(bool visible) {
    // Placed before the native window exists, the window is created with its
    // position meaning the frame's corner, and the window manager puts the frame
    // there (placed later, the client area would go there, a title bar lower).
    if (visible && !testAttribute(Qt::WA_WState_Created)) {
        IniFile ini(configDir_ + "config.ini");
        ini.load();
        placeFrameAt(storedPlace(ReadLoadedSettings(ini)));
    }
    QWidget::setVisible(visible);
}

void frmMain::LoadSettings() {
    IniFile ini(configDir_ + "config.ini");
    ini.load();
    LoadedSettings s = ReadLoadedSettings(ini);
    placeFrameAt(storedPlace(s));
    logic_->settingsLoaded(s.live, ini.readString("window", "site", logic_->site()));
    // Step 6: compose and register the five hotkeys; nothing held before is let go.
    hotkeys_->LoadHotkeys(logic_->desktopLimits().offeredHotkeys(ReadHotkeyKeyNames(ini)));
    // Registering may have read presses already: hand them on now.
    if (desktop_.hotkeys) desktop_.hotkeys->processPending();
    qCDebug(lcMain, "LoadSettings");
}

void frmMain::placeHiddenWindows() {
    QPoint p = framePosition();
    QWidget* chain[] = {frmEdit_, frmLog_, frmScheduler_, frmSet_};
    for (QWidget* w : chain) {
        if (!w->isVisible()) w->move(p);
        p = w->pos() + QPoint(50, 50);
    }
}

void frmMain::runUpdateCheck() {
    if (logic_->updateCheckOn()) updateChecker_->start(QUrl(fromUtf8(logic_->site())));
}

void frmMain::FormShow() {
    LoadSettings();
    placeHiddenWindows();
    runUpdateCheck();
}

void frmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void frmMain::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        rememberFrame();  // still framed: hidden into the tray, it has no frame to measure
        logic_->minimized();
    }
}

void frmMain::closeEvent(QCloseEvent* event) {
    FormDestroy();
    event->accept();
    qApp->quit();
}

void frmMain::FormDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    windowUnderCursorTimer->stop();
    frmScheduler_->setSchedulerOn(false);  // no event fires while the program ends
    // A Wayland client is never told where its window is: the stored place stays as it was.
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        IniFile ini(configDir_ + "config.ini");
        ini.load();
        const QPoint corner = framePosition();
        ini.writeInteger("window", "top", corner.y());
        ini.writeInteger("window", "left", corner.x());
        ini.save();  // a folder that cannot be written just keeps the old position
    }
    logic_->programEnding();
}

bool frmMain::event(QEvent* event) {
    // In window mode LUP hands the target this window's handle as the one that
    // had the focus: it is known once the native window exists, and followed
    // if that window is ever made again.
    if (event->type() == QEvent::WinIdChange && logic_)
        engine().input().setOwnWindow(static_cast<WindowHandle>(internalWinId()));
    return QWidget::event(event);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == logoLabel && event->type() == QEvent::MouseButtonRelease) {
        Image1Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace mrv
