#include "winui/WinMainWindow.h"

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <thread>

#include "core/SafeFile.h"
#include "core/ScriptFile.h"
#include "engine/Engine.h"
#include "platform/win/WinText.h"
#include "program/AppSettings.h"
#include "program/Hotkeys.h"
#include "program/IniFile.h"
#include "recorder/Recorder.h"
#include "scheduler/Scheduler.h"
#include "ui/EngineEditorHost.h"
#include "winui/WinEditKit.h"
#include "winui/WinEditWindow.h"
#include "winui/WinLogWindow.h"
#include "winui/WinSchedulerWindow.h"
#include "winui/WinSettingsDialog.h"
#include "winui/WinTray.h"
#include "winui/WinUiLoop.h"
#include "winui/WinUpdateCheck.h"

namespace mrv::winui {
namespace {

constexpr const wchar_t* kClass = L"MorvaneMain";
constexpr int kClientWidth = 440, kClientHeight = 254;
constexpr UINT_PTR kTimer1 = 1;  // the window under the pointer, every 333 ms

enum ControlId : int {
    kSbtnLoadMacro = 101, kSbtnSaveMacro, kSbtnEditor, kSbtnLog, kSbtnScheduler, kSbtnSetting, kSbtnHelp,
    kIdCmdOn = 110, kIdCmdRecord, kIdCmdOff,
    kCbSchedOn = 120,
    kLabel5 = 130, kLblWinmodeStat, kLabel1, kLblCurWin, kLabel4, kLblPid, kLabel3, kLblModname,
    kRbRepeat = 140, kRbLimit, kTxtLimit, kRbTimer, kTxtEachValue, kCbRepeatType,
    kLabel2 = 150, kImage1,
    kPanel0 = 160, kPanel1,
    kGroupBox2 = 170, kGroupBox3, kGroupBox4, kGroupBox1,
};

// The main window's pictures, drawn with GDI in a 16 × 16 box at (x, y).
enum class Picture { Open, Save, Edit, Log, Clock, Gear, Help, Play, Record, Stop, Logo };

void Fill(HDC dc, RECT r, COLORREF colour) {
    HBRUSH b = CreateSolidBrush(colour);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

void Shape(HDC dc, COLORREF fill, COLORREF edge, int width, auto draw) {
    HBRUSH brush = fill == CLR_NONE ? static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)) : CreateSolidBrush(fill);
    HPEN pen = CreatePen(PS_SOLID, width, edge);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    draw();
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    if (fill != CLR_NONE) DeleteObject(brush);
}

void DrawPicture(HDC dc, int x, int y, Picture p) {
    switch (p) {
    case Picture::Open: kit::DrawGlyph(dc, x, y, kit::Glyph::Open); break;
    case Picture::Save: kit::DrawGlyph(dc, x, y, kit::Glyph::Save); break;
    case Picture::Edit:  // a page with a pencil across it
        Shape(dc, RGB(0xFF, 0xFF, 0xFF), RGB(0x60, 0x60, 0x60), 1, [&] { Rectangle(dc, x + 2, y + 1, x + 12, y + 15); });
        Shape(dc, RGB(0xF0, 0xB0, 0x30), RGB(0x80, 0x50, 0x10), 1, [&] {
            const POINT pencil[] = {{x + 6, y + 13}, {x + 14, y + 3}, {x + 16, y + 5}, {x + 8, y + 15}, {x + 5, y + 16}};
            Polygon(dc, pencil, 5);
        });
        break;
    case Picture::Log:  // a page of lines
        Shape(dc, RGB(0xFF, 0xFF, 0xFF), RGB(0x60, 0x60, 0x60), 1, [&] { Rectangle(dc, x + 2, y + 1, x + 14, y + 15); });
        for (int i = 0; i < 4; ++i) Fill(dc, {x + 4, y + 4 + 3 * i, x + 12, y + 5 + 3 * i}, RGB(0x30, 0x50, 0x90));
        break;
    case Picture::Clock:
        Shape(dc, RGB(0xFF, 0xFF, 0xFF), RGB(0x20, 0x50, 0xA0), 2, [&] { Ellipse(dc, x + 1, y + 1, x + 15, y + 15); });
        Shape(dc, CLR_NONE, RGB(0x20, 0x20, 0x20), 1, [&] {
            MoveToEx(dc, x + 8, y + 4, nullptr);
            LineTo(dc, x + 8, y + 8);
            LineTo(dc, x + 11, y + 10);
        });
        break;
    case Picture::Gear:
        Shape(dc, CLR_NONE, RGB(0x50, 0x50, 0x50), 3, [&] {
            for (int i = 0; i < 4; ++i) {
                static const int d[4][4] = {{8, 1, 8, 15}, {1, 8, 15, 8}, {3, 3, 13, 13}, {13, 3, 3, 13}};
                MoveToEx(dc, x + d[i][0], y + d[i][1], nullptr);
                LineTo(dc, x + d[i][2], y + d[i][3]);
            }
        });
        Shape(dc, RGB(0x90, 0x90, 0x90), RGB(0x50, 0x50, 0x50), 1, [&] { Ellipse(dc, x + 3, y + 3, x + 13, y + 13); });
        Shape(dc, GetSysColor(COLOR_BTNFACE), RGB(0x50, 0x50, 0x50), 1, [&] { Ellipse(dc, x + 6, y + 6, x + 10, y + 10); });
        break;
    case Picture::Help: {
        Shape(dc, RGB(0x20, 0x60, 0xC0), RGB(0x10, 0x30, 0x80), 1, [&] { Ellipse(dc, x + 1, y + 1, x + 15, y + 15); });
        RECT r{x + 1, y + 1, x + 15, y + 15};
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0xFF, 0xFF, 0xFF));
        DrawTextW(dc, L"?", 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        break;
    }
    case Picture::Play:
        Shape(dc, RGB(0x20, 0xA0, 0x30), RGB(0x10, 0x60, 0x20), 1, [&] {
            const POINT t[] = {{x + 3, y + 2}, {x + 14, y + 8}, {x + 3, y + 14}};
            Polygon(dc, t, 3);
        });
        break;
    case Picture::Record:
        Shape(dc, RGB(0xD0, 0x20, 0x20), RGB(0x80, 0x10, 0x10), 1, [&] { Ellipse(dc, x + 2, y + 2, x + 14, y + 14); });
        break;
    case Picture::Stop:
        Shape(dc, RGB(0x30, 0x40, 0x60), RGB(0x10, 0x20, 0x30), 1, [&] { Rectangle(dc, x + 3, y + 3, x + 13, y + 13); });
        break;
    case Picture::Logo:  // a small disc in the program's colours
        Shape(dc, RGB(0x33, 0x66, 0xCC), RGB(0x22, 0x44, 0x88), 1, [&] { Ellipse(dc, x + 1, y + 1, x + 15, y + 15); });
        Shape(dc, RGB(0xFF, 0xFF, 0xFF), RGB(0xFF, 0xFF, 0xFF), 1, [&] { Ellipse(dc, x + 5, y + 5, x + 11, y + 11); });
        break;
    }
}

HFONT UiFont(int dpi, bool bold) {
    return CreateFontW(-MulDiv(8, dpi, 72), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Tahoma");
}

std::wstring Text(HWND control) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

}  // namespace

struct WinMainWindow::Impl {
    Impl(WinMainWindow& view, const Desktop& d, MainWindowDirs ds) : self(view), desktop(d), dirs(std::move(ds)) {}

    LRESULT handle(UINT msg, WPARAM w, LPARAM l);
    HWND add(const wchar_t* cls, const wchar_t* text, DWORD style, int id, RECT at96, DWORD exStyle = 0);
    void picture(int id, const wchar_t* hint, Picture p, RECT at96);
    void build();
    void applyDpi(int dpi);
    void command(int id, int code);
    void drawItem(const DRAWITEMSTRUCT& item);
    HWND control(int id) const { return GetDlgItem(hwnd_, id); }
    void hint(int id, const std::wstring& text);

    void buildCompanions(ui::DesktopLimits limits);
    void buildHotkeys();
    void loadSettings();
    void formShow();
    void formDestroy();
    void placeHiddenWindows();
    POINT framePosition() const;
    void placeFrameAt(POINT corner);
    HWND companion(ui::Companion window) const;
    void saveMacro();

    WinMainWindow& self;
    Desktop desktop;
    MainWindowDirs dirs;
    HWND hwnd_ = nullptr;
    HWND tips = nullptr;
    HFONT font = nullptr, bold = nullptr;
    int dpi = 96;
    struct Placed {
        int id;
        RECT at96;
    };
    std::vector<Placed> placed;
    std::vector<std::pair<int, Picture>> pictures;
    bool windowModeOn = false;
    bool destroyed = false;
    unsigned unavailable = 0;

    std::unique_ptr<WinUiLoop> loop;
    std::unique_ptr<ui::MainWindowLogic> logic;
    std::unique_ptr<WinTray> tray;
    std::unique_ptr<EngineEditorHost> editorHost;
    std::unique_ptr<WinEditWindow> editor;
    std::unique_ptr<WinSettingsDialog> settings;
    std::unique_ptr<WinSchedulerWindow> scheduler;
    std::unique_ptr<WinLogWindow> log;
    std::unique_ptr<WinUpdateCheck> updateCheck;
    std::unique_ptr<GlobalHotkeys> hotkeys;  // HotKeyManager1
};

HWND WinMainWindow::Impl::add(const wchar_t* cls, const wchar_t* text, DWORD style, int id, RECT at96, DWORD exStyle) {
    HWND h = CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, at96.left, at96.top,
                             at96.right - at96.left, at96.bottom - at96.top, hwnd_,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), kit::Instance(), nullptr);
    placed.push_back({id, at96});
    return h;
}

void WinMainWindow::Impl::hint(int id, const std::wstring& text) { kit::AddHint(tips, control(id), text); }

// A flat picture button that never takes the focus; its window text is its hint.
void WinMainWindow::Impl::picture(int id, const wchar_t* text, Picture p, RECT at96) {
    add(L"BUTTON", text, BS_OWNERDRAW, id, at96);
    pictures.emplace_back(id, p);
    hint(id, text);
}

void WinMainWindow::Impl::build() {
    // Positions inside a group box are the box's corner plus the offset.
    auto in = [](RECT box, int x, int y, int w, int h) {
        return RECT{box.left + x, box.top + y, box.left + x + w, box.top + y + h};
    };
    auto box = [&](int id, const wchar_t* caption, RECT r) {
        add(L"BUTTON", caption, BS_GROUPBOX, id, r);
        return r;
    };

    const RECT controls = box(kGroupBox2, L"Управление", {4, 2, 172, 208});
    picture(kSbtnLoadMacro, L"Загрузить сценарий", Picture::Open, in(controls, 10, 20, 30, 28));
    picture(kSbtnSaveMacro, L"Сохранить сценарий", Picture::Save, in(controls, 49, 20, 30, 28));
    picture(kSbtnEditor, L"Редактор сценария", Picture::Edit, in(controls, 88, 20, 30, 28));
    picture(kSbtnLog, L"Лог", Picture::Log, in(controls, 126, 20, 30, 28));
    picture(kSbtnScheduler, L"Планировщик задач", Picture::Clock, in(controls, 10, 52, 30, 28));
    picture(kSbtnSetting, L"Настройки программы", Picture::Gear, in(controls, 49, 52, 30, 28));
    picture(kSbtnHelp, L"Почитать справку", Picture::Help, in(controls, 126, 52, 30, 28));
    auto big = [&](int id, const wchar_t* caption, const wchar_t* tip, Picture p, int y) {
        add(L"BUTTON", caption, BS_OWNERDRAW, id, in(controls, 6, y, 156, 36));
        pictures.emplace_back(id, p);
        hint(id, tip);
    };
    big(kIdCmdOn, L" ЗАПУСК СЦЕНАРИЯ", L"Начать воспроизведение макроса", Picture::Play, 86);
    big(kIdCmdRecord, L" ЗАПИСЬ СЦЕНАРИЯ", L"Начать запись сценария", Picture::Record, 126);
    big(kIdCmdOff, L" ОСТАНОВИТЬ", L"Остановить воспроизведение\\запись", Picture::Stop, 166);

    const RECT sched = box(kGroupBox3, L"Планировщик", {176, 2, 436, 44});
    add(L"BUTTON", L"Планировщик неактивен", BS_AUTOCHECKBOX, kCbSchedOn, in(sched, 10, 18, 244, 20));
    hint(kCbSchedOn, L"Включить планировщик задач");

    const RECT mode = box(kGroupBox4, L"Оконный режим", {176, 46, 436, 106});
    auto label = [&](int id, const wchar_t* text, int x, int y, int w) {
        add(L"STATIC", text, SS_LEFT | SS_NOTIFY | SS_NOPREFIX, id, in(mode, x, y, w, 18));
    };
    label(kLabel5, L"Состояние:", 8, 18, 74);
    label(kLblWinmodeStat, L"выкл", 82, 18, 44);
    label(kLabel1, L"hWND:", 128, 18, 42);
    label(kLblCurWin, L"0", 170, 18, 86);
    label(kLabel4, L"pID:", 8, 38, 74);
    label(kLblPid, L"0123456789", 82, 38, 44);
    label(kLabel3, L"exe:", 128, 38, 42);
    label(kLblModname, L"name.exe", 170, 38, 86);

    const RECT run = box(kGroupBox1, L"Выполнение сценария", {176, 108, 436, 208});
    add(L"BUTTON", L"до принудительной остановки", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, kRbRepeat,
        in(run, 8, 18, 246, 22));
    add(L"BUTTON", L"N количество раз", BS_AUTORADIOBUTTON, kRbLimit, in(run, 8, 44, 140, 22));
    add(L"EDIT", L"1", ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP, kTxtLimit, in(run, 150, 44, 104, 22), WS_EX_CLIENTEDGE);
    add(L"BUTTON", L"через интервал", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, kRbTimer, in(run, 8, 70, 140, 22));
    add(L"EDIT", L"5", ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP, kTxtEachValue, in(run, 150, 70, 36, 22), WS_EX_CLIENTEDGE);
    SendMessageW(control(kTxtEachValue), EM_LIMITTEXT, 3, 0);
    // The list's height includes its drop-down part.
    add(L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, kCbRepeatType, in(run, 188, 70, 66, 120));
    for (const wchar_t* unit : {L"сек.", L"мин.", L"час."})
        SendMessageW(control(kCbRepeatType), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(unit));
    SendMessageW(control(kCbRepeatType), CB_SETCURSEL, 1, 0);
    // The radio buttons work as one group although the text boxes stand between them.
    SendMessageW(control(kRbRepeat), BM_SETCHECK, BST_CHECKED, 0);

    add(L"STATIC", L"Morvane 3.1 · свободная программа", SS_LEFT | WS_DISABLED, kLabel2, {178, 211, 414, 229});
    add(L"STATIC", L"", SS_NOTIFY | SS_OWNERDRAW, kImage1, {418, 211, 434, 227});
    hint(kImage1, L"Hollowfen");
    pictures.emplace_back(kImage1, Picture::Logo);

    // The status bar's two panels: sunken texts that a user (and a test) can read.
    add(L"STATIC", L"Циклов: 0", SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, kPanel0, {0, 232, 160, 254}, WS_EX_STATICEDGE);
    add(L"STATIC", L"Всего строк: 0", SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, kPanel1, {162, 232, 440, 254},
        WS_EX_STATICEDGE);
}

void WinMainWindow::Impl::applyDpi(int newDpi) {
    dpi = newDpi;
    HFONT nextFont = UiFont(dpi, false), nextBold = UiFont(dpi, true);
    for (const Placed& p : placed) {
        HWND h = control(p.id);
        const RECT& r = p.at96;
        SetWindowPos(h, nullptr, kit::Scaled(r.left, dpi), kit::Scaled(r.top, dpi), kit::Scaled(r.right - r.left, dpi),
                     kit::Scaled(r.bottom - r.top, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
        const bool isBold = p.id == kLblWinmodeStat || p.id == kIdCmdOn || p.id == kIdCmdRecord || p.id == kIdCmdOff;
        SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(isBold ? nextBold : nextFont), TRUE);
    }
    if (font) DeleteObject(font);
    if (bold) DeleteObject(bold);
    font = nextFont;
    bold = nextBold;
    RECT frame{0, 0, kit::Scaled(kClientWidth, dpi), kit::Scaled(kClientHeight, dpi)};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)));
    SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void WinMainWindow::Impl::drawItem(const DRAWITEMSTRUCT& item) {
    Picture p = Picture::Logo;
    for (const auto& [id, pic] : pictures)
        if (static_cast<UINT>(id) == item.CtlID) p = pic;
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    const bool down = item.itemState & ODS_SELECTED;
    const bool disabled = item.itemState & ODS_DISABLED;
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    if (down) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    const int shift = down ? 1 : 0;
    const std::wstring caption = Text(item.hwndItem);
    const bool withText = item.CtlID == kIdCmdOn || item.CtlID == kIdCmdRecord || item.CtlID == kIdCmdOff;
    if (!withText) {
        DrawPicture(dc, (r.left + r.right) / 2 - 8 + shift, (r.top + r.bottom) / 2 - 8 + shift, p);
        return;
    }
    // A picture and a bold caption on the left.
    const int left = r.left + kit::Scaled(4, dpi) + shift;
    if (!disabled) DrawPicture(dc, left, (r.top + r.bottom) / 2 - 8 + shift, p);
    RECT text{left + 18, r.top + shift, r.right, r.bottom + shift};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    HGDIOBJ old = SelectObject(dc, bold);
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, old);
}

LRESULT WinMainWindow::Impl::handle(UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_COMMAND:
        if (l) command(LOWORD(w), HIWORD(w));
        return 0;
    case WM_DRAWITEM:
        drawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(l));
        return TRUE;
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(l) == control(kLblWinmodeStat)) {
            HDC dc = reinterpret_cast<HDC>(w);
            SetTextColor(dc, windowModeOn ? RGB(0, 0x80, 0) : RGB(0x80, 0x80, 0x80));
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
        break;
    case WM_TIMER:
        if (w == kTimer1 && logic) logic->Timer1Timer();
        return 0;
    case WM_SIZE:
        if (w == SIZE_MINIMIZED && logic) logic->minimized();
        return 0;
    case WM_CLOSE:
        formDestroy();
        DestroyWindow(hwnd_);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case kit::kDpiChangedMessage:
        applyDpi(kit::MoveForNewDpi(hwnd_, w, l));
        return 0;
    default: break;
    }
    return DefWindowProcW(hwnd_, msg, w, l);
}

void WinMainWindow::Impl::command(int id, int code) {
    if (id == kImage1) {
        if (code == STN_CLICKED) logic->Image1Click();
        return;
    }
    if (code != BN_CLICKED) return;
    switch (id) {
    case kIdCmdOn: logic->cmdOnClick(); break;
    case kIdCmdRecord: logic->cmdRecordClick(); break;
    case kIdCmdOff: logic->cmdOffClick(); break;
    case kSbtnLoadMacro: logic->sbtnLoadMacroClick(); break;
    case kSbtnSaveMacro: saveMacro(); break;
    case kSbtnEditor: logic->sbtnEditorClick(); break;
    case kSbtnLog: logic->toggleCompanion(ui::Companion::Log); break;
    case kSbtnScheduler: logic->toggleCompanion(ui::Companion::Scheduler); break;
    case kSbtnSetting: logic->toggleCompanion(ui::Companion::Settings); break;
    case kSbtnHelp: logic->sbtnHelpClick(); break;
    case kCbSchedOn:
        scheduler->setSchedulerOn(SendMessageW(control(kCbSchedOn), BM_GETCHECK, 0, 0) == BST_CHECKED);
        break;
    case kRbRepeat:
    case kRbLimit:
    case kRbTimer:
        // One group of three: ticking one clears the others.
        for (int other : {kRbRepeat, kRbLimit, kRbTimer})
            SendMessageW(control(other), BM_SETCHECK, other == id ? BST_CHECKED : BST_UNCHECKED, 0);
        break;
    default: break;
    }
}

void WinMainWindow::Impl::saveMacro() {
    const std::string file = kit::AskSaveFile(hwnd_, L"Morvane script (*.mvs)\0*.mvs\0Все (*.*)\0*.*\0\0", L"mvs");
    if (file.empty()) return;
    std::string error;
    if (!WriteScriptFile(file, logic->engine().scriptSource(), &error)) self.showError(SaveFailedText(file, error));
}

void WinMainWindow::Impl::buildCompanions(ui::DesktopLimits limits) {
    // The other windows, made after this one, in this order.
    editorHost = std::make_unique<EngineEditorHost>(logic->engine());
    editorHost->isMinimizedToTray = [this] { return logic->MinimizedToTray; };
    editorHost->showMainWindow = [this](bool visible) {
        if (visible)
            self.show();
        else
            ShowWindow(hwnd_, SW_HIDE);
    };
    editor = CreateEditWindow(*editorHost, hwnd_);
    settings = CreateSettingsDialog(dirs.configDir + "config.ini", hwnd_);
    scheduler = CreateSchedulerWindow(logic->scheduler(), hwnd_);
    log = std::make_unique<WinLogWindow>(hwnd_);
    logic->setDesktopLimits(std::move(limits));
    settings->showLimits(logic->desktopLimits());
    settings->mainWindowCorner = [this]() -> std::optional<ui::WindowCorner> {
        const POINT p = framePosition();
        return ui::WindowCorner{p.x, p.y};
    };
    settings->applied = [this] { loadSettings(); };
    settings->soundSettingRead = [this](int sound) { logic->soundSettingRead(sound); };
    updateCheck = std::make_unique<WinUpdateCheck>(*loop);
    updateCheck->newVersion = [this](const std::string& text) { logic->newVersionFound(text); };
}

void WinMainWindow::Impl::buildHotkeys() {
    Engine& engine = logic->engine();
    HotkeyActions a;
    a.runState = [&engine] { return engine.runState(); };
    a.windowMode = [&engine] { return engine.windowMode().WindowMode; };
    a.windowModeOn = [this, &engine] { engine.windowMode().WindowModeOn(self); };
    a.windowModeOff = [this, &engine] { engine.windowMode().WindowModeOff(self); };
    // A click from code runs the handler even while the button is disabled.
    a.clickOn = [this] { logic->cmdOnClick(); };
    a.clickOff = [this] { logic->cmdOffClick(); };
    a.clickRecord = [this] { logic->cmdRecordClick(); };
    a.cursorPos = [this] { return desktop.input.getCursorPos(); };
    a.toTargetClient = [this, &engine](Point p) {
        desktop.windows.screenToClient(engine.windowMode().TargetWindow, p);
        return p;
    };
    a.pixelColorText = [&engine](int32_t x, int32_t y) { return engine.screen().PixelColorText(x, y); };
    a.insertTemplate = [this](const std::vector<std::string>& lines) { editor->InsertTemplate(lines); };
    hotkeys = std::make_unique<GlobalHotkeys>(desktop.hotkeys, std::move(a));
    // RegisterHotKey's presses arrive on the service's own thread: each is
    // handed to this thread, where it runs between the steps of a run.
    if (desktop.hotkeys) {
        WinUiLoop* uiLoop = loop.get();
        GlobalHotkeys* handler = hotkeys.get();
        desktop.hotkeys->setPressedHandler([uiLoop, handler](uint32_t code) {
            uiLoop->post([handler, code] { handler->HotKeyManager1HotKeyPressed(code); });
        });
    }
}

POINT WinMainWindow::Impl::framePosition() const {
    // The frame's corner, title bar included; minimised or in the tray, where it was last shown normally.
    if (!IsIconic(hwnd_)) {
        RECT r{};
        GetWindowRect(hwnd_, &r);
        return {r.left, r.top};
    }
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    GetWindowPlacement(hwnd_, &wp);
    return {wp.rcNormalPosition.left, wp.rcNormalPosition.top};
}

void WinMainWindow::Impl::placeFrameAt(POINT corner) {
    RECT frame{};
    GetWindowRect(hwnd_, &frame);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    // A place where no part of the title bar is on any monitor would lose the
    // window: it goes to the middle of the primary monitor's work area instead.
    const RECT title{corner.x, corner.y, corner.x + width, corner.y + GetSystemMetrics(SM_CYCAPTION)};
    if (!MonitorFromRect(&title, MONITOR_DEFAULTTONULL)) {
        RECT work{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        corner = {(work.left + work.right - width) / 2, (work.top + work.bottom - height) / 2};
    }
    if (IsIconic(hwnd_)) {
        WINDOWPLACEMENT wp{};
        wp.length = sizeof wp;
        GetWindowPlacement(hwnd_, &wp);
        OffsetRect(&wp.rcNormalPosition, corner.x - wp.rcNormalPosition.left, corner.y - wp.rcNormalPosition.top);
        wp.showCmd = IsWindowVisible(hwnd_) ? SW_SHOWMINNOACTIVE : SW_HIDE;
        SetWindowPlacement(hwnd_, &wp);
        return;
    }
    SetWindowPos(hwnd_, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void WinMainWindow::Impl::loadSettings() {
    IniFile ini(dirs.configDir + "config.ini");
    ini.load();
    const LoadedSettings s = ReadLoadedSettings(ini);
    placeFrameAt({s.left, s.top});
    logic->settingsLoaded(s.live, ini.readString("window", "site", logic->site()));
    // Compose and register the five hotkeys; nothing held before is let go.
    hotkeys->LoadHotkeys(logic->desktopLimits().offeredHotkeys(ReadHotkeyKeyNames(ini)));
}

void WinMainWindow::Impl::placeHiddenWindows() {
    POINT p = framePosition();
    const HWND chain[] = {static_cast<HWND>(editor->handle()), static_cast<HWND>(log->handle()),
                          static_cast<HWND>(scheduler->handle()), static_cast<HWND>(settings->handle())};
    for (HWND w : chain) {
        if (!IsWindowVisible(w)) SetWindowPos(w, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT r{};
        GetWindowRect(w, &r);
        p = {r.left + kit::Scaled(50, dpi), r.top + kit::Scaled(50, dpi)};
    }
}

void WinMainWindow::Impl::formShow() {
    loadSettings();
    placeHiddenWindows();
    if (logic->updateCheckOn()) updateCheck->start(logic->site());
}

void WinMainWindow::Impl::formDestroy() {
    if (destroyed) return;
    destroyed = true;
    KillTimer(hwnd_, kTimer1);
    scheduler->setSchedulerOn(false);  // no event fires while the program ends
    IniFile ini(dirs.configDir + "config.ini");
    ini.load();
    const POINT corner = framePosition();
    ini.writeInteger("window", "top", corner.y);
    ini.writeInteger("window", "left", corner.x);
    ini.save();  // a folder that cannot be written just keeps the old position
    logic->programEnding();
}

HWND WinMainWindow::Impl::companion(ui::Companion window) const {
    switch (window) {
    case ui::Companion::Log: return static_cast<HWND>(log->handle());
    case ui::Companion::Scheduler: return static_cast<HWND>(scheduler->handle());
    case ui::Companion::Settings: break;
    }
    return static_cast<HWND>(settings->handle());
}

WinMainWindow::WinMainWindow(const Desktop& desktop, MainWindowDirs dirs, ui::DesktopLimits limits)
    : impl_(std::make_unique<Impl>(*this, desktop, std::move(dirs))) {
    Impl& m = *impl_;
    kit::RegisterClassOnce(kClass, kit::WindowProc<Impl>, GetSysColorBrush(COLOR_BTNFACE));
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;  // the group boxes paint under their controls
    CreateWindowExW(WS_EX_CONTROLPARENT, kClass, L"Morvane v3.1 final", style, CW_USEDEFAULT, CW_USEDEFAULT,
                    kClientWidth, kClientHeight, nullptr, nullptr, kit::Instance(), impl_.get());
    m.tips = kit::MakeTooltips(m.hwnd_);
    m.build();
    m.applyDpi(kit::DpiOf(m.hwnd_));

    // FormCreate: the shared state, the constants, the session header.
    m.loop = std::make_unique<WinUiLoop>();
    m.logic = std::make_unique<ui::MainWindowLogic>(m.desktop, *m.loop, *this,
                                                    ui::ProgramDirs{m.dirs.appDir, m.dirs.libraryDir, m.dirs.shareDir});
    m.tray = std::make_unique<WinTray>();
    m.tray->itemClicked = [this](ui::TrayItem item) { impl_->logic->trayMenuClick(item); };
    m.tray->iconClicked = [this] { impl_->logic->CoolTrayIcon1DblClick(); };
    m.logic->engine().log().WriteSessionHeader();
    // In window mode LUP hands the target this window's handle as the one that had the focus.
    m.logic->engine().input().setOwnWindow(win::WindowFromHandle(m.hwnd_));
    m.buildCompanions(std::move(limits));
    m.buildHotkeys();
    setWindowModeLabel(false);
    SetTimer(m.hwnd_, kTimer1, 333, nullptr);
}

WinMainWindow::~WinMainWindow() {
    Impl& m = *impl_;
    m.formDestroy();
    if (m.desktop.hotkeys) m.desktop.hotkeys->setPressedHandler({});
    m.hotkeys.reset();
    m.updateCheck.reset();
    // The scheduler window shows the scheduler: it goes first.
    m.scheduler.reset();
    if (IsWindow(m.hwnd_)) {
        SetWindowLongPtrW(m.hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(m.hwnd_);
    }
    if (m.font) DeleteObject(m.font);
    if (m.bold) DeleteObject(m.bold);
}

void* WinMainWindow::handle() const { return impl_->hwnd_; }
ui::MainWindowLogic& WinMainWindow::logic() { return *impl_->logic; }
Engine& WinMainWindow::engine() { return impl_->logic->engine(); }

void WinMainWindow::show() {
    ShowWindow(impl_->hwnd_, SW_SHOW);
    impl_->formShow();
}

bool WinMainWindow::LoadScript(const std::string& path) { return impl_->logic->LoadScript(path); }

// MainView

RepeatMode WinMainWindow::repeatMode() const {
    auto checked = [this](int id) { return SendMessageW(impl_->control(id), BM_GETCHECK, 0, 0) == BST_CHECKED; };
    if (checked(kRbLimit)) return RepeatMode::Limit;
    if (checked(kRbTimer)) return RepeatMode::Timer;
    return RepeatMode::Repeat;
}
std::string WinMainWindow::limitText() const { return kit::Utf8(Text(impl_->control(kTxtLimit))); }
void WinMainWindow::setLimitText(const std::string& text) { SetWindowTextW(impl_->control(kTxtLimit), kit::Wide(text).c_str()); }
std::string WinMainWindow::eachValueText() const { return kit::Utf8(Text(impl_->control(kTxtEachValue))); }
void WinMainWindow::setEachValueText(const std::string& text) {
    SetWindowTextW(impl_->control(kTxtEachValue), kit::Wide(text).c_str());
}
int WinMainWindow::repeatTypeIndex() const {
    return static_cast<int>(SendMessageW(impl_->control(kCbRepeatType), CB_GETCURSEL, 0, 0));
}
void WinMainWindow::setStatusText(int panel, const std::string& text) {
    SetWindowTextW(impl_->control((panel & 1) ? kPanel1 : kPanel0), kit::Wide(text).c_str());
}

void WinMainWindow::setControlsEnabled(unsigned mask, bool enabled) {
    Impl& m = *impl_;
    if (enabled) mask &= ~m.unavailable;
    if (mask & mrv::kCmdOn) EnableWindow(m.control(kIdCmdOn), enabled);
    if (mask & mrv::kCmdRecord) EnableWindow(m.control(kIdCmdRecord), enabled);
    if (mask & kTrayRecord) m.tray->setItemEnabled(ui::TrayItem::Record, enabled);
    if (mask & kTrayPlay) m.tray->setItemEnabled(ui::TrayItem::Play, enabled);
    if (mask & kTrayEditor) m.tray->setItemEnabled(ui::TrayItem::Editor, enabled);
    if (mask & kRepeatGroup)
        for (int id : {kGroupBox1, kRbRepeat, kRbLimit, kTxtLimit, kRbTimer, kTxtEachValue, kCbRepeatType})
            EnableWindow(m.control(id), enabled);
}

void WinMainWindow::setTrayIcon(int index) { impl_->tray->setIcon(index); }
// Shown for 5 seconds: a later balloon replaces it.
void WinMainWindow::showBalloon(const std::string& text) { impl_->tray->showBalloon("Morvane", text); }
void WinMainWindow::hideBalloon() { impl_->tray->hideBalloon(); }

void WinMainWindow::showMessage(const std::string& text) {
    // A plain box with one OK button that does not wait for the answer: the
    // scheduler's tick that refused a start returns, and its timer goes on
    // firing the events due while the box is open. It has a thread of its own.
    std::thread([message = kit::Wide(text)] {
        MessageBoxW(nullptr, message.c_str(), L"Morvane", MB_OK | MB_SETFOREGROUND);
    }).detach();
}

void WinMainWindow::hideEditor() { impl_->editor->hideForRun(); }
void WinMainWindow::appendLogLine(const std::string& line) { impl_->log->appendLine(line); }
void WinMainWindow::clearLog() { impl_->log->clearLines(); }
void WinMainWindow::setLogVisible(bool visible) { impl_->log->setVisible(visible); }

void WinMainWindow::setWindowModeLabel(bool on) {
    impl_->windowModeOn = on;
    SetWindowTextW(impl_->control(kLblWinmodeStat), on ? L"вкл" : L"выкл");
}

void WinMainWindow::setWindowUnderCursor(uint32_t handle, uint32_t pid, const std::string& exeName) {
    SetWindowTextW(impl_->control(kLblCurWin), std::to_wstring(handle).c_str());
    SetWindowTextW(impl_->control(kLblPid), std::to_wstring(pid).c_str());
    SetWindowTextW(impl_->control(kLblModname), kit::Wide(exeName).c_str());
}

// MainWindowView

void WinMainWindow::showError(const std::string& text) { kit::ShowError(impl_->hwnd_, text); }

bool WinMainWindow::askYesNo(const std::string& text) {
    return MessageBoxW(impl_->hwnd_, kit::Wide(text).c_str(), L"Morvane", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

std::string WinMainWindow::askScriptFile() {
    return kit::AskOpenFile(impl_->hwnd_, L"Morvane script (*.mvs)\0*.mvs\0Все (*.*)\0*.*\0\0", L"mvs", true);
}

static bool Open(const std::string& what) {
    const HINSTANCE done = ShellExecuteW(nullptr, L"open", kit::Wide(what).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(done) > 32;
}
bool WinMainWindow::openFile(const std::string& path) { return Open(path); }
bool WinMainWindow::openUrl(const std::string& url) { return Open(url); }

bool WinMainWindow::isCompanionVisible(ui::Companion window) const {
    return IsWindowVisible(impl_->companion(window)) != FALSE;
}

void WinMainWindow::setCompanionVisible(ui::Companion window, bool visible) {
    switch (window) {
    case ui::Companion::Log: impl_->log->setVisible(visible); break;
    case ui::Companion::Settings: impl_->settings->setVisible(visible); break;
    case ui::Companion::Scheduler:
        if (isCompanionVisible(window) != visible) impl_->scheduler->toggleVisible();
        break;
    }
}

void WinMainWindow::toggleEditor() { impl_->editor->toggleFromMainWindow(); }

bool WinMainWindow::trayAvailable() const { return impl_->tray->available(); }

void WinMainWindow::hideToTray() {
    // After the minimise has finished: no taskbar button is left.
    HWND hwnd = impl_->hwnd_;
    impl_->loop->post([hwnd] { ShowWindow(hwnd, SW_HIDE); });
}

void WinMainWindow::restoreFromTray() {
    HWND hwnd = impl_->hwnd_;
    ShowWindow(hwnd, IsIconic(hwnd) ? SW_RESTORE : SW_SHOW);
    impl_->formShow();
    SetForegroundWindow(hwnd);
}

void WinMainWindow::closeMainWindow() { PostMessageW(impl_->hwnd_, WM_CLOSE, 0, 0); }

void WinMainWindow::setStayOnTop(bool on) {
    SetWindowPos(impl_->hwnd_, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    impl_->editor->setStayOnTop(on);  // the editor goes with this window
}

void WinMainWindow::setTranslucent(bool on) {
    kit::SetTranslucent(impl_->hwnd_, on);
    impl_->editor->setTranslucent(on);
}

void WinMainWindow::setSchedulerCaption(const std::string& caption) {
    SetWindowTextW(impl_->control(kCbSchedOn), kit::Wide(caption).c_str());
}

void WinMainWindow::setUnavailable(ui::Feature feature, const std::string& text) {
    Impl& m = *impl_;
    const std::wstring why = kit::Wide(text);
    auto grey = [&](int id) {
        EnableWindow(m.control(id), FALSE);
        m.hint(id, why);
    };
    switch (feature) {
    case ui::Feature::Recording:
        m.unavailable |= mrv::kCmdRecord | kTrayRecord;
        grey(kIdCmdRecord);
        m.tray->setItemEnabled(ui::TrayItem::Record, false);
        break;
    case ui::Feature::WindowMode:
        grey(kLabel5);
        grey(kLblWinmodeStat);
        break;
    case ui::Feature::PointerReadout:
        for (int id : {kLabel1, kLblCurWin, kLabel4, kLblPid, kLabel3, kLblModname}) grey(id);
        break;
    case ui::Feature::GlobalHotkeys: break;  // the settings dialog says so beside the keys
    }
}

}  // namespace mrv::winui
