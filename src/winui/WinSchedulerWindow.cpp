#include "winui/WinSchedulerWindow.h"

#include <windows.h>

#include <commctrl.h>

#include <vector>

#include "ui/SchedulerWindowLogic.h"
#include "winui/WinEditKit.h"

namespace mrv::winui {
namespace {

constexpr int kClientWidth = 439;
constexpr int kClientHeight = 215;
constexpr int kColumnWidths[3] = {19, 66, 336};
constexpr UINT_PTR kProcTimer = 1;  // tmrProc

enum ControlId { kAdd = 101, kType, kDel, kSave, kLoad, kCount, kGrid };

const wchar_t kScheduleFilter[] = L"Morvane schedule script (*.sch)\0*.sch\0Все (*.*)\0*.*\0";

// The add prompt: a one-line text box in a small modal window of its own.
struct TimePrompt {
    HWND hwnd_ = nullptr;
    HWND edit_ = nullptr;
    bool done_ = false;
    bool accepted_ = false;
    std::wstring text_;

    LRESULT handle(UINT msg, WPARAM w, LPARAM l) {
        switch (msg) {
        case WM_COMMAND:
            if (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL) {
                accepted_ = LOWORD(w) == IDOK;
                const int length = GetWindowTextLengthW(edit_);
                text_.assign(static_cast<size_t>(length) + 1, L'\0');
                GetWindowTextW(edit_, text_.data(), length + 1);
                text_.resize(static_cast<size_t>(length));
                done_ = true;
            }
            return 0;
        case WM_CLOSE: done_ = true; return 0;
        default: return DefWindowProcW(hwnd_, msg, w, l);
        }
    }

    std::optional<std::string> run(HWND owner, const std::string& defaultText) {
        kit::RegisterClassOnce(L"MorvaneTimePrompt", kit::WindowProc<TimePrompt>, GetSysColorBrush(COLOR_BTNFACE));
        RECT r{0, 0, 300, 100};
        const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        AdjustWindowRectEx(&r, style, FALSE, WS_EX_DLGMODALFRAME);
        RECT o{};
        GetWindowRect(owner ? owner : GetDesktopWindow(), &o);
        CreateWindowExW(WS_EX_DLGMODALFRAME, L"MorvaneTimePrompt", L"Добавление события", style, o.left + 40, o.top + 40,
                        r.right - r.left, r.bottom - r.top, owner, nullptr, kit::Instance(), this);
        HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        HWND label = CreateWindowExW(0, L"STATIC", L"Время срабатывания события", WS_CHILD | WS_VISIBLE, 10, 10, 280, 16,
                                     hwnd_, nullptr, kit::Instance(), nullptr);
        edit_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", kit::Wide(defaultText).c_str(),
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 10, 30, 280, 22, hwnd_,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(100)), kit::Instance(), nullptr);
        HWND ok = CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 130, 64, 75, 25,
                                  hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), kit::Instance(), nullptr);
        HWND cancel = CreateWindowExW(0, L"BUTTON", L"Отмена", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 215, 64, 75, 25, hwnd_,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDCANCEL)), kit::Instance(), nullptr);
        for (HWND c : {label, edit_, ok, cancel}) SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        SendMessageW(edit_, EM_SETSEL, 0, -1);
        if (owner) EnableWindow(owner, FALSE);
        ShowWindow(hwnd_, SW_SHOW);
        SetFocus(edit_);
        MSG m;
        while (!done_ && GetMessageW(&m, nullptr, 0, 0) > 0) {
            if (IsDialogMessageW(hwnd_, &m)) continue;
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        if (owner) EnableWindow(owner, TRUE);
        DestroyWindow(hwnd_);
        if (owner) SetActiveWindow(owner);
        if (!accepted_) return std::nullopt;
        return kit::Utf8(text_);
    }
};

}  // namespace

struct WinSchedulerWindow::Impl final : ui::SchedulerWindowView {
    Impl(WinSchedulerWindow& outer, Scheduler& scheduler, HWND owner) : outer_(outer) {
        kit::RegisterClassOnce(L"MorvaneScheduler", kit::WindowProc<Impl>, GetSysColorBrush(COLOR_BTNFACE));
        const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
        RECT r{0, 0, kClientWidth, kClientHeight};
        AdjustWindowRectEx(&r, style, FALSE, WS_EX_TOOLWINDOW);
        CreateWindowExW(WS_EX_TOOLWINDOW, L"MorvaneScheduler", L"", style, CW_USEDEFAULT, CW_USEDEFAULT, r.right - r.left,
                        r.bottom - r.top, owner, nullptr, kit::Instance(), this);
        dpi_ = kit::DpiOf(hwnd_);
        tips_ = kit::MakeTooltips(hwnd_);
        const auto button = [this](int id, const wchar_t* hint, kit::Glyph glyph, int x) {
            const RECT at{x, 4, x + 24, 28};
            kit::AddHint(tips_, place(kit::MakeButton(hwnd_, id, hint, at, glyph), at), hint);
        };
        button(kAdd, L"Добавить событие", kit::Glyph::Plus, 4);
        type_ = CreateWindowExW(0, WC_COMBOBOXW, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 0,
                                0, 0, 0, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kType)), kit::Instance(), nullptr);
        place(type_, RECT{30, 5, 110, 125});
        SendMessageW(type_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        button(kDel, L"Удалить событие", kit::Glyph::Cross, 114);
        button(kSave, L"Сохранить расписание", kit::Glyph::Save, 146);
        button(kLoad, L"Загрузить расписание", kit::Glyph::Open, 172);
        count_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_RIGHT, 0, 0, 0, 0, hwnd_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCount)), kit::Instance(), nullptr);
        place(count_, RECT{200, 8, kClientWidth - 6, 24});
        SendMessageW(count_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        grid_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                                    LVS_NOSORTHEADER,
                                0, 0, 0, 0, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kGrid)), kit::Instance(),
                                nullptr);
        place(grid_, RECT{0, 32, kClientWidth, kClientHeight});
        ListView_SetExtendedListViewStyle(grid_, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        for (int c = 0; c < 3; ++c) {
            LVCOLUMNW column{};
            column.mask = LVCF_WIDTH | LVCF_TEXT;
            column.cx = kColumnWidths[c];
            column.pszText = const_cast<wchar_t*>(L"");
            ListView_InsertColumn(grid_, c, &column);
        }
        layout();
        logic_ = std::make_unique<ui::SchedulerWindowLogic>(scheduler, *this);
        logic_->FormCreate();
    }

    ~Impl() override {
        logic_.reset();
        DestroyWindow(hwnd_);
        DeleteObject(gridFont_);
    }

    int S(int length) const { return kit::Scaled(length, dpi_); }
    HWND place(HWND control, RECT design) { return placed_.place(control, design); }
    // The window, its controls, the grid's font and columns at the window's dpi (designed at 96).
    void layout() {
        kit::SetClientSize(hwnd_, S(kClientWidth), S(kClientHeight));
        placed_.moveAll(dpi_);
        DeleteObject(gridFont_);
        gridFont_ = kit::MakeFont(L"Lucida Console", 8, false, dpi_);
        SendMessageW(grid_, WM_SETFONT, reinterpret_cast<WPARAM>(gridFont_), TRUE);
        for (int c = 0; c < 3; ++c) ListView_SetColumnWidth(grid_, c, S(kColumnWidths[c]));
    }

    LRESULT handle(UINT msg, WPARAM w, LPARAM l) {
        switch (msg) {
        case kit::kDpiChangedMessage:  // moved to a monitor of another dpi
            dpi_ = kit::MoveForNewDpi(hwnd_, w, l);
            layout();
            return 0;
        case WM_COMMAND:
            if (HIWORD(w) != BN_CLICKED || !logic_) break;
            switch (LOWORD(w)) {
            case kAdd: logic_->cmdAddEventClick(); return 0;
            case kDel: logic_->cmdDelEventClick(); return 0;
            case kSave: logic_->cmdSaveClick(); return 0;
            case kLoad: logic_->cmdLoadClick(); return 0;
            default: break;
            }
            break;
        case WM_DRAWITEM: {
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(l);
            static constexpr kit::Glyph glyphs[] = {kit::Glyph::Plus, kit::Glyph::None, kit::Glyph::Cross,
                                                     kit::Glyph::Save, kit::Glyph::Open};
            if (item.CtlID >= kAdd && item.CtlID <= kLoad) kit::DrawButton(item, glyphs[item.CtlID - kAdd]);
            return TRUE;
        }
        case WM_TIMER:
            if (w == kProcTimer && logic_) logic_->tmrProcTimer();
            return 0;
        case WM_CLOSE: ShowWindow(hwnd_, SW_HIDE); return 0;  // the table and the timer go on
        default: break;
        }
        return DefWindowProcW(hwnd_, msg, w, l);
    }

    // SchedulerWindowView.
    void setTitle(const std::string& title) override { SetWindowTextW(hwnd_, kit::Wide(title).c_str()); }
    void setColumnTitles(const std::vector<std::string>& titles) override {
        for (size_t c = 0; c < titles.size() && c < 3; ++c) {
            std::wstring text = kit::Wide(titles[c]);
            LVCOLUMNW column{};
            column.mask = LVCF_TEXT;
            column.pszText = text.data();
            ListView_SetColumn(grid_, static_cast<int>(c), &column);
        }
    }
    void setEventTypes(const std::vector<std::string>& types) override {
        SendMessageW(type_, CB_RESETCONTENT, 0, 0);
        for (const std::string& t : types)
            SendMessageW(type_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kit::Wide(t).c_str()));
        SendMessageW(type_, CB_SETCURSEL, 0, 0);
    }
    int eventTypeIndex() const override { return static_cast<int>(SendMessageW(type_, CB_GETCURSEL, 0, 0)); }
    void setCountText(const std::string& text) override { SetWindowTextW(count_, kit::Wide(text).c_str()); }

    void setRowCount(int rows) override {
        int have = ListView_GetItemCount(grid_);
        const int selected = currentRow();
        for (; have > rows; --have) ListView_DeleteItem(grid_, have - 1);
        for (; have < rows; ++have) {
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = have;
            item.pszText = const_cast<wchar_t*>(L"");
            ListView_InsertItem(grid_, &item);
        }
        if (selected >= rows && rows > 0) setCurrentRow(rows - 1);
    }
    void setCell(int row, int column, const std::string& utf8) override {
        std::wstring text = kit::Wide(utf8);
        wchar_t shown[512] = L"";
        ListView_GetItemText(grid_, row, column, shown, 512);
        if (text != shown) ListView_SetItemText(grid_, row, column, text.data());
    }
    int currentRow() const override { return ListView_GetNextItem(grid_, -1, LVNI_SELECTED); }
    void setCurrentRow(int row) override {
        ListView_SetItemState(grid_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        ListView_SetItemState(grid_, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ListView_EnsureVisible(grid_, row, FALSE);
    }

    std::optional<std::string> askTime(const std::string& defaultText) override {
        if (outer_.promptHook) return outer_.promptHook(defaultText);
        return TimePrompt{}.run(hwnd_, defaultText);
    }
    std::string askFile() override {
        if (outer_.fileHook) return outer_.fileHook();
        return kit::AskOpenFile(hwnd_, kScheduleFilter, L"sch", false);
    }
    void showError(const std::string& text) override { kit::ShowError(hwnd_, text); }
    void setTimerRunning(bool running) override {
        if (running)
            SetTimer(hwnd_, kProcTimer, 333, nullptr);
        else
            KillTimer(hwnd_, kProcTimer);
    }

    WinSchedulerWindow& outer_;
    HWND hwnd_ = nullptr;
    int dpi_ = 96;
    kit::DesignedControls placed_;
    HWND tips_ = nullptr;
    HWND type_ = nullptr;
    HWND count_ = nullptr;
    HWND grid_ = nullptr;
    HFONT gridFont_ = nullptr;
    std::unique_ptr<ui::SchedulerWindowLogic> logic_;
};

WinSchedulerWindow::WinSchedulerWindow(Scheduler& scheduler, void* owner)
    : impl_(std::make_unique<Impl>(*this, scheduler, static_cast<HWND>(owner))) {}

WinSchedulerWindow::~WinSchedulerWindow() = default;

void* WinSchedulerWindow::handle() const { return impl_->hwnd_; }

void WinSchedulerWindow::toggleVisible() { ShowWindow(impl_->hwnd_, IsWindowVisible(impl_->hwnd_) ? SW_HIDE : SW_SHOW); }

void WinSchedulerWindow::setSchedulerOn(bool on) { impl_->logic_->setSchedulerOn(on); }

std::unique_ptr<WinSchedulerWindow> CreateSchedulerWindow(Scheduler& scheduler, void* owner) {
    return std::make_unique<WinSchedulerWindow>(scheduler, owner);
}

}  // namespace mrv::winui
