#include "winui/WinSettingsDialog.h"

#include <windows.h>

#include <commctrl.h>

#include <vector>

#include "core/SafeFile.h"
#include "program/IniFile.h"
#include "winui/WinEditKit.h"

namespace mrv::winui {
namespace {

// The client area at 96 dpi; a note below the controls makes it taller.
constexpr int kClientWidth = 363;
constexpr int kClientHeight = 217;
constexpr int kNoteHeight = 30;

// Enter in the dialog (IsDialogMessage) sends IDOK, Escape IDCANCEL: the
// apply button is IDOK, so that Enter applies.
enum ControlId {
    kApply = IDOK,
    kFirstBox = 101,  // the check boxes, in SettingsBox order
    kFirstKeyBox = 121,  // the key boxes, in KeyBox order
    kPriority = 131,
    kNote = 132,
};

constexpr int kBoxCount = 9;
constexpr int kKeyBoxCount = 5;

// A check box: what it switches, its caption and where it goes (dialog coordinates).
struct BoxDesign {
    ui::SettingsBox box;
    const wchar_t* caption;
    RECT at;
};

// A key box with its caption to the left, in the hotkeys group.
struct KeyBoxDesign {
    ui::KeyBox box;
    const wchar_t* caption;
    int y;
};

// The group boxes' corners; their controls are placed inside them.
constexpr POINT kInterface{6, 4}, kCore{6, 130}, kHotkeys{212, 4};

constexpr RECT At(POINT group, int x, int y, int w, int h) {
    return RECT{group.x + x, group.y + y, group.x + x + w, group.y + y + h};
}

// In the order the Tab key visits them.
const BoxDesign kInterfaceBoxes[] = {
    {ui::SettingsBox::Translucent, L"Прозрачное окно", At(kInterface, 8, 18, 190, 20)},
    {ui::SettingsBox::OnTop, L"Поверх всех окон", At(kInterface, 8, 38, 190, 20)},
    {ui::SettingsBox::Balloons, L"Всплывающие сообщения", At(kInterface, 8, 58, 190, 20)},
    {ui::SettingsBox::Sounds, L"Озвучивать события", At(kInterface, 8, 78, 190, 20)},
    {ui::SettingsBox::UpdateCheck, L"Проверять обновления", At(kInterface, 8, 98, 190, 20)},
};
const BoxDesign kCoreBoxes[] = {
    {ui::SettingsBox::Gentle, L"Щадящий режим", At(kCore, 8, 42, 190, 20)},
    {ui::SettingsBox::RecordMoves, L"Записывать движения мыши", At(kCore, 8, 60, 190, 20)},
};
const BoxDesign kModifierBoxes[] = {
    {ui::SettingsBox::Ctrl, L"Ctrl", At(kHotkeys, 8, 18, 64, 20)},
    {ui::SettingsBox::Alt, L"Alt", At(kHotkeys, 76, 18, 64, 20)},
};
const KeyBoxDesign kKeyBoxes[] = {
    {ui::KeyBox::Start, L"Запуск", 42},     {ui::KeyBox::Stop, L"Остановка", 68},
    {ui::KeyBox::Record, L"Запись", 94},    {ui::KeyBox::Insert, L"Вставка", 120},
    {ui::KeyBox::WindowMode, L"Окон. режим", 146},
};
constexpr int kKeyListHeight = 200;  // a key box's drop-down list

int BoxId(ui::SettingsBox box) { return kFirstBox + static_cast<int>(box); }
int KeyBoxId(ui::KeyBox box) { return kFirstKeyBox + static_cast<int>(box); }

std::wstring TextOf(HWND control) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

}  // namespace

struct WinSettingsDialog::Impl final : ui::SettingsView {
    Impl(WinSettingsDialog& outer, std::string iniPath, HWND owner)
        : outer_(outer), iniPath_(std::move(iniPath)), logic_(*this) {
        kit::RegisterClassOnce(L"MorvaneSettings", kit::WindowProc<Impl>, GetSysColorBrush(COLOR_BTNFACE));
        // No WS_CLIPCHILDREN: the dialog paints the face inside its group boxes, which do not.
        const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT, L"MorvaneSettings", L"Morvane - Настройки", style,
                        CW_USEDEFAULT, CW_USEDEFAULT, kClientWidth, kClientHeight, owner, nullptr, kit::Instance(), this);
        dpi_ = kit::DpiOf(hwnd_);
        tips_ = kit::MakeTooltips(hwnd_);

        // Created in the order Tab visits them: a group box's controls follow it.
        group(L"Настройки интерфейса", At(kInterface, 0, 0, 200, 122));
        for (const BoxDesign& b : kInterfaceBoxes) checkBox(b);
        group(L"Настройки ядра", At(kCore, 0, 0, 200, 81));
        label(L"Приоритет", At(kCore, 8, 20, 64, 18));
        priority_ = combo(kPriority, CBS_DROPDOWNLIST, At(kCore, 74, 17, 118, 22 + 120));
        for (const std::string& name : ui::PriorityNames()) add(priority_, name);
        for (const BoxDesign& b : kCoreBoxes) checkBox(b);
        group(L"Горячие клавиши", At(kHotkeys, 0, 0, 145, 172));
        for (const BoxDesign& b : kModifierBoxes) checkBox(b);
        for (const KeyBoxDesign& k : kKeyBoxes) {
            label(k.caption, At(kHotkeys, 8, k.y + 3, 76, 16));
            // Editable: a typed key name is kept as typed, whether listed or not.
            HWND box = combo(KeyBoxId(k.box), CBS_DROPDOWN | CBS_AUTOHSCROLL, At(kHotkeys, 84, k.y, 55, 22 + kKeyListHeight));
            for (const std::string& name : ui::OfferedKeyNames()) add(box, name);
            keyBoxes_[static_cast<int>(k.box)] = box;
        }
        place(CreateWindowExW(0, L"BUTTON", L"Применить", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0, 0,
                              0, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kApply)), kit::Instance(), nullptr),
              RECT{212, 182, 357, 211});
        note_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 0, 0, hwnd_,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kNote)), kit::Instance(), nullptr);
        place(note_, RECT{8, kClientHeight - 2, kClientWidth - 8, kClientHeight - 2 + kNoteHeight});
        setTicked(ui::SettingsBox::OnTop, true);  // as designed, until the file is read
        layout();
    }

    ~Impl() override {
        DestroyWindow(hwnd_);
        DeleteObject(font_);
    }

    int S(int length) const { return kit::Scaled(length, dpi_); }
    HWND place(HWND control, RECT design) { return placed_.place(control, design); }
    HWND child(const wchar_t* windowClass, const wchar_t* text, DWORD style, int id, RECT design) {
        return place(CreateWindowExW(0, windowClass, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, hwnd_,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), kit::Instance(), nullptr),
                     design);
    }
    void group(const wchar_t* caption, RECT design) { child(L"BUTTON", caption, BS_GROUPBOX, 0, design); }
    void label(const wchar_t* caption, RECT design) { child(L"STATIC", caption, SS_LEFT | SS_CENTERIMAGE, 0, design); }
    void checkBox(const BoxDesign& b) {
        boxes_[static_cast<int>(b.box)] = child(L"BUTTON", b.caption, WS_TABSTOP | BS_AUTOCHECKBOX, BoxId(b.box), b.at);
    }
    HWND combo(int id, DWORD style, RECT design) { return child(WC_COMBOBOXW, L"", WS_TABSTOP | WS_VSCROLL | style, id, design); }
    static void add(HWND box, const std::string& item) {
        SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kit::Wide(item).c_str()));
    }

    // The window, its controls, their font and hints at the window's dpi (designed at 96).
    void layout() {
        const bool noted = (GetWindowLongPtrW(note_, GWL_STYLE) & WS_VISIBLE) != 0;
        kit::SetClientSize(hwnd_, S(kClientWidth), S(kClientHeight + (noted ? kNoteHeight : 0)));
        // The system's dialog face at 11 pixels, as the controls were laid out for.
        LOGFONTW face{};
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof face, &face);
        face.lfHeight = -S(11);
        face.lfWidth = 0;
        HFONT old = font_;
        font_ = CreateFontIndirectW(&face);
        placed_.moveAll(dpi_, font_);
        // The combo boxes' fields as tall as designed (22 pixels).
        for (HWND box : keyBoxes_) SendMessageW(box, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), S(22) - 6);
        SendMessageW(priority_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), S(22) - 6);
        DeleteObject(old);
        for (const Hint& h : hints_) {
            TOOLINFOW tool = toolOf(h);
            SendMessageW(tips_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
        }
        InvalidateRect(hwnd_, nullptr, TRUE);
    }

    // A greyed-out control takes no pointer: its hint is a tool over its place
    // in the dialog, which then gets the pointer's moves.
    struct Hint {
        HWND control;
        std::wstring text;
    };
    TOOLINFOW toolOf(const Hint& h) const {
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_SUBCLASS;
        tool.hwnd = hwnd_;
        tool.uId = reinterpret_cast<UINT_PTR>(h.control);
        GetWindowRect(h.control, &tool.rect);
        MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&tool.rect), 2);
        tool.lpszText = const_cast<wchar_t*>(h.text.c_str());
        return tool;
    }
    void hint(HWND control, const std::string& text) {
        for (Hint& h : hints_)
            if (h.control == control) {
                h.text = kit::Wide(text);
                TOOLINFOW tool = toolOf(h);
                SendMessageW(tips_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
                return;
            }
        hints_.push_back({control, kit::Wide(text)});
        TOOLINFOW tool = toolOf(hints_.back());
        SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }

    void show() {
        if (IsWindowVisible(hwnd_)) {  // already open: what the user set stays
            SetForegroundWindow(hwnd_);
            return;
        }
        IniFile ini(iniPath_);
        ini.load();
        const int32_t sound = logic_.ReadSettingsDialog(ini);
        if (outer_.soundSettingRead) outer_.soundSettingRead(sound);
        // The first time over the middle of the main window, when there is one
        // to be over; then where the user left it.
        if (HWND owner = GetWindow(hwnd_, GW_OWNER); !shown_ && owner && IsWindowVisible(owner)) {
            RECT o{}, r{};
            GetWindowRect(owner, &o);
            GetWindowRect(hwnd_, &r);
            SetWindowPos(hwnd_, nullptr, (o.left + o.right - (r.right - r.left)) / 2,
                         (o.top + o.bottom - (r.bottom - r.top)) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        shown_ = true;
        ShowWindow(hwnd_, SW_SHOW);
        SetForegroundWindow(hwnd_);
        SetFocus(boxes_[static_cast<int>(ui::SettingsBox::Translucent)]);
    }

    // cmdApply: the file is written with every control; a failed write leaves
    // only the box that says so, the dialog open.
    void apply() {
        IniFile ini(iniPath_);
        ini.load();  // a missing file starts empty; other keys and comments are kept
        std::optional<ui::WindowCorner> corner;
        if (outer_.mainWindowCorner) corner = outer_.mainWindowCorner();
        logic_.WriteSettingsDialog(ini, corner);
        if (std::string error; !ini.save(&error)) {
            std::string file = iniPath_;
            for (char& c : file)
                if (c == '/') c = '\\';
            kit::ShowError(hwnd_, SaveFailedText(file, error));
            return;
        }
        if (outer_.applied) outer_.applied();
        ShowWindow(hwnd_, SW_HIDE);
    }

    LRESULT handle(UINT msg, WPARAM w, LPARAM l) {
        switch (msg) {
        case kit::kDpiChangedMessage:  // moved to a monitor of another dpi
            dpi_ = kit::MoveForNewDpi(hwnd_, w, l);
            layout();
            return 0;
        case WM_COMMAND:
            if (LOWORD(w) == kApply && HIWORD(w) == BN_CLICKED) {
                apply();
                return 0;
            }
            if (LOWORD(w) == IDCANCEL) {  // Escape
                ShowWindow(hwnd_, SW_HIDE);
                return 0;
            }
            break;
        case WM_CLOSE: ShowWindow(hwnd_, SW_HIDE); return 0;
        default: break;
        }
        return DefWindowProcW(hwnd_, msg, w, l);
    }

    // SettingsView.
    HWND box(ui::SettingsBox b) const { return boxes_[static_cast<int>(b)]; }
    HWND keyBox(ui::KeyBox k) const { return keyBoxes_[static_cast<int>(k)]; }
    bool isTicked(ui::SettingsBox b) const override { return SendMessageW(box(b), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    void setTicked(ui::SettingsBox b, bool ticked) override {
        SendMessageW(box(b), BM_SETCHECK, ticked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    std::string keyText(ui::KeyBox k) const override { return kit::Utf8(TextOf(keyBox(k))); }
    void setKeyText(ui::KeyBox k, const std::string& text) override {
        // The list's entry when the text is one exactly (the list's own search
        // ignores case), else the text as it is.
        const std::wstring wide = kit::Wide(text);
        HWND combo = keyBox(k);
        const LRESULT found = SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(wide.c_str()));
        const bool listed = found != CB_ERR && kit::Utf8(wide) == ui::OfferedKeyNames()[static_cast<size_t>(found)];
        SendMessageW(combo, CB_SETCURSEL, listed ? static_cast<WPARAM>(found) : static_cast<WPARAM>(-1), 0);
        if (!listed) SetWindowTextW(combo, wide.c_str());
    }
    int priorityIndex() const override { return static_cast<int>(SendMessageW(priority_, CB_GETCURSEL, 0, 0)); }
    void setPriorityIndex(int index) override { SendMessageW(priority_, CB_SETCURSEL, static_cast<WPARAM>(index), 0); }
    void setUnavailable(ui::SettingsBox b, const std::string& why) override {
        EnableWindow(box(b), FALSE);
        hint(box(b), why);
    }
    void setUnavailable(ui::KeyBox k, const std::string& why) override {
        EnableWindow(keyBox(k), FALSE);
        hint(keyBox(k), why);
    }
    void setHotkeyNote(const std::string& text) override {
        SetWindowTextW(note_, kit::Wide(text).c_str());
        ShowWindow(note_, text.empty() ? SW_HIDE : SW_SHOW);
        layout();
    }

    WinSettingsDialog& outer_;
    std::string iniPath_;
    ui::SettingsDialogLogic logic_;
    HWND hwnd_ = nullptr;
    int dpi_ = 96;
    bool shown_ = false;
    HFONT font_ = nullptr;
    HWND tips_ = nullptr;
    kit::DesignedControls placed_;
    std::vector<Hint> hints_;
    HWND boxes_[kBoxCount] = {};
    HWND keyBoxes_[kKeyBoxCount] = {};
    HWND priority_ = nullptr;
    HWND note_ = nullptr;
};

WinSettingsDialog::WinSettingsDialog(std::string iniPath, void* owner)
    : impl_(std::make_unique<Impl>(*this, std::move(iniPath), static_cast<HWND>(owner))) {}

WinSettingsDialog::~WinSettingsDialog() = default;

void* WinSettingsDialog::handle() const { return impl_->hwnd_; }

void WinSettingsDialog::setVisible(bool visible) {
    if (visible)
        impl_->show();
    else
        ShowWindow(impl_->hwnd_, SW_HIDE);
}

bool WinSettingsDialog::isVisible() const { return IsWindowVisible(impl_->hwnd_) != FALSE; }

void WinSettingsDialog::showLimits(const ui::DesktopLimits& limits) { impl_->logic_.ShowLimits(limits); }

std::unique_ptr<WinSettingsDialog> CreateSettingsDialog(std::string iniPath, void* owner) {
    return std::make_unique<WinSettingsDialog>(std::move(iniPath), owner);
}

}  // namespace mrv::winui
