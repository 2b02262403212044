/*
 * Puts one icon in the notification area through Shell_NotifyIconW, owned by a hidden top-level
 * tool window whose messages go to Impl::handle. The constructor registers the "TaskbarCreated"
 * message, creates that window, loads or draws the three state icons, builds the popup menu and
 * adds the icon. The icon's mouse messages come back as kCallbackMessage: a left click calls
 * iconClicked, and a right click opens the menu, whose pick goes to itemClicked. setIcon,
 * showBalloon and hideBalloon all modify the same icon, which data() names by the window and uID
 * 1.
 */
#include "winui/WinTray.h"

#include <windows.h>

#include <shellapi.h>

#include <cwchar>

#include "winui/WinEditKit.h"

namespace mrv::winui {
namespace {

// For example, a TrayItem whose value converts to 2 gets id 102, and showMenu subtracts kFirstItem
// to turn the picked id back into the item.
constexpr UINT kFirstItem = 100;  // a menu item's id: kFirstItem + TrayItem

// The icons of the run states: the program's own when idle, a green triangle
// while playing and a red disc while recording, drawn at the small icon size.
HICON DrawStateIcon(int index) {
    // The small icon width serves as both the width and the height of the bitmaps.
    const int size = GetSystemMetrics(SM_CXSMICON);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP colour = CreateCompatibleBitmap(screen, size, size);
    // A 1-bit mask: where it stays white and the colour bitmap is black, the icon is transparent;
    // where it is black, the colour bitmap's pixels show.
    HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
    ReleaseDC(nullptr, screen);

    // The mask: white (transparent) everywhere but the shape.
    HGDIOBJ old = SelectObject(dc, mask);
    RECT all{0, 0, size, size};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // A margin of one eighth: at 16 pixels m is 2, so the triangle is (2,2), (14,8), (2,14) and
    // the disc spans 2 to 15.
    const int m = size / 8;
    const POINT triangle[] = {{m, m}, {size - m, size / 2}, {m, size - m}};
    // The same shape is drawn twice, black into the mask and in colour into the colour bitmap,
    // with no pen so both have the same outline.
    auto shape = [&](HBRUSH brush) {
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        // Index 1 gets the triangle; any other index gets the disc.
        if (index == 1)
            Polygon(dc, triangle, 3);
        else
            Ellipse(dc, m, m, size - m + 1, size - m + 1);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
    };
    shape(static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Selecting the colour bitmap takes the mask out of the DC.
    SelectObject(dc, colour);
    // Black outside the shape, so the white parts of the mask leave the screen unchanged there.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Green for index 1, red for every other index.
    HBRUSH fill = CreateSolidBrush(index == 1 ? RGB(0x20, 0xA0, 0x30) : RGB(0xD0, 0x20, 0x20));
    shape(fill);
    DeleteObject(fill);
    // The DC's first bitmap is put back, so neither bitmap stays selected when the DC is deleted
    // and the icon is made.
    SelectObject(dc, old);
    DeleteDC(dc);

    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmMask = mask;
    info.hbmColor = colour;
    // CreateIconIndirect copies both bitmaps, so they are deleted right after.
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    DeleteObject(colour);
    return icon;
}

}  // namespace

struct WinTray::Impl {
    LRESULT handle(UINT msg, WPARAM w, LPARAM l);
    NOTIFYICONDATAW data(UINT flags) const;
    bool add();
    void showMenu();

    WinTray* owner = nullptr;
    HWND hwnd_ = nullptr;
    UINT taskbarCreated = 0;
    HMENU menu = nullptr;
    HICON icons[3] = {};
    // The state being shown; add() uses it, so an icon added again after Explorer restarts still
    // shows the current state.
    int index = 0;
    bool added = false;
};

WinTray::WinTray() : impl_(std::make_unique<Impl>()) {
    impl_->owner = this;
    // A failed registration returns 0, which handle() refuses to match.
    impl_->taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    kit::RegisterClassOnce(kWindowClass, kit::WindowProc<Impl>, nullptr);
    // A top-level window that is never shown: a message-only one would not
    // hear the shell's broadcast.
    CreateWindowExW(WS_EX_TOOLWINDOW, kWindowClass, L"Morvane", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, kit::Instance(),
                    impl_.get());
    // Icon resource 1 at the small icon size; if it cannot be loaded, the stock application icon
    // is used.
    impl_->icons[0] = static_cast<HICON>(LoadImageW(kit::Instance(), MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                    GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    if (!impl_->icons[0]) impl_->icons[0] = LoadIconW(nullptr, IDI_APPLICATION);
    impl_->icons[1] = DrawStateIcon(1);
    impl_->icons[2] = DrawStateIcon(2);

    HMENU menu = CreatePopupMenu();
    auto item = [menu](ui::TrayItem i, const wchar_t* text) {
        AppendMenuW(menu, MF_STRING, kFirstItem + static_cast<UINT>(i), text);
    };
    item(ui::TrayItem::Play, L"Запуск");
    item(ui::TrayItem::Record, L"Запись");
    item(ui::TrayItem::Stop, L"Остановить");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    item(ui::TrayItem::Editor, L"Редактор");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    item(ui::TrayItem::Exit, L"Выход");
    impl_->menu = menu;
    // The result goes into added, which available() reports.
    impl_->add();  // always shown; without a tray it simply is not seen
}

WinTray::~WinTray() {
    // The shell is asked to remove the icon only if it was ever added.
    if (impl_->added) {
        NOTIFYICONDATAW d = impl_->data(0);
        Shell_NotifyIconW(NIM_DELETE, &d);
    }
    // The window's user data is cleared before DestroyWindow, as in WinUiLoop's destructor, so its
    // messages no longer reach this Impl.
    SetWindowLongPtrW(impl_->hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(impl_->hwnd_);
    DestroyMenu(impl_->menu);
    // Only icons 1 and 2, which DrawStateIcon made here, are destroyed.
    for (int i = 1; i < 3; ++i) DestroyIcon(impl_->icons[i]);
}

// Every call names the icon by hwnd_ and uID 1; flags tells the shell which of the other fields to
// read.
NOTIFYICONDATAW WinTray::Impl::data(UINT flags) const {
    NOTIFYICONDATAW d{};
    d.cbSize = sizeof d;
    d.hWnd = hwnd_;
    d.uID = 1;
    d.uFlags = flags;
    return d;
}

bool WinTray::Impl::add() {
    NOTIFYICONDATAW d = data(NIF_MESSAGE | NIF_ICON | NIF_TIP);
    d.uCallbackMessage = kCallbackMessage;
    d.hIcon = icons[index];
    wcscpy(d.szTip, L"Morvane");
    // NIM_ADD fails while there is no tray; added then stays false until a TaskbarCreated
    // broadcast adds the icon again.
    added = Shell_NotifyIconW(NIM_ADD, &d) != FALSE;
    return added;
}

void WinTray::Impl::showMenu() {
    POINT p{};
    GetCursorPos(&p);
    // The menu closes when the user clicks elsewhere only if its window is in front.
    SetForegroundWindow(hwnd_);
    // TPM_RETURNCMD returns the picked id, or 0 when the menu is dismissed, and TPM_NONOTIFY keeps
    // WM_COMMAND from being sent.
    const UINT picked = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, p.x, p.y, 0, hwnd_, nullptr);
    // A message posted to the window after the menu closes lets the next right-click open it
    // normally.
    PostMessageW(hwnd_, WM_NULL, 0, 0);
    // Only ids from kFirstItem up to kFirstItem plus Exit are handed on, so 0 (nothing picked) is
    // ignored.
    if (picked >= kFirstItem && picked <= kFirstItem + static_cast<UINT>(ui::TrayItem::Exit) && owner->itemClicked)
        owner->itemClicked(static_cast<ui::TrayItem>(picked - kFirstItem));
}

LRESULT WinTray::Impl::handle(UINT msg, WPARAM w, LPARAM l) {
    if (msg == kCallbackMessage) {
        // The low word of lParam holds the mouse message.
        switch (LOWORD(l)) {
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
            if (owner->iconClicked) owner->iconClicked();
            break;
        case WM_RBUTTONUP:
        case WM_CONTEXTMENU: showMenu(); break;
        default: break;
        }
        return 0;
    }
    if (msg == taskbarCreated && taskbarCreated != 0) {
        add();  // Explorer started again: its tray is empty
        return 0;
    }
    return DefWindowProcW(hwnd_, msg, w, l);
}

bool WinTray::available() const { return impl_->added; }

void WinTray::setIcon(int index) {
    // An index outside 0 to 2 falls back to 0: setIcon(5) shows the idle icon, and iconIndex()
    // returns 0.
    impl_->index = (index >= 0 && index <= 2) ? index : 0;
    NOTIFYICONDATAW d = impl_->data(NIF_ICON);
    d.hIcon = impl_->icons[impl_->index];
    Shell_NotifyIconW(NIM_MODIFY, &d);
}

int WinTray::iconIndex() const { return impl_->index; }

void WinTray::setItemEnabled(ui::TrayItem item, bool enabled) {
    // A greyed item stays in the menu but cannot be picked.
    EnableMenuItem(impl_->menu, kFirstItem + static_cast<UINT>(item), MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void WinTray::showBalloon(const std::string& title, const std::string& text) {
    NOTIFYICONDATAW d = impl_->data(NIF_INFO);
    // At most one character less than the field's size is copied, so the zeroed struct keeps its
    // terminator and longer text is cut.
    wcsncpy(d.szInfoTitle, kit::Wide(title).c_str(), ARRAYSIZE(d.szInfoTitle) - 1);
    wcsncpy(d.szInfo, kit::Wide(text).c_str(), ARRAYSIZE(d.szInfo) - 1);
    d.dwInfoFlags = NIIF_INFO;
    d.uTimeout = 5000;  // a later balloon replaces it
    Shell_NotifyIconW(NIM_MODIFY, &d);
}

void WinTray::hideBalloon() {
    NOTIFYICONDATAW d = impl_->data(NIF_INFO);  // an empty text takes the balloon down
    Shell_NotifyIconW(NIM_MODIFY, &d);
}

}  // namespace mrv::winui
