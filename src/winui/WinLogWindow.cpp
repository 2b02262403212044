#include "winui/WinLogWindow.h"

#include <windows.h>

#include "winui/WinEditKit.h"

namespace mrv::winui {
namespace {

constexpr int kTxtOut = 300;
constexpr const wchar_t* kClass = L"MorvaneLog";

}  // namespace

struct WinLogWindow::Impl {
    LRESULT handle(UINT msg, WPARAM w, LPARAM l);
    void applyDpi(int dpi);

    HWND hwnd_ = nullptr;
    HWND txtOut = nullptr;
    HFONT font = nullptr;
};

WinLogWindow::WinLogWindow(void* owner) : impl_(std::make_unique<Impl>()) {
    kit::RegisterClassOnce(kClass, kit::WindowProc<Impl>, GetSysColorBrush(COLOR_BTNFACE));
    // A sizeable tool window whose only button is the close box.
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
    CreateWindowExW(WS_EX_TOOLWINDOW, kClass, L"Morvane - Log", style, 0, 0, 335, 244, static_cast<HWND>(owner), nullptr,
                    kit::Instance(), impl_.get());
    HWND hwnd = impl_->hwnd_;
    impl_->txtOut = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                                    WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL |
                                        ES_AUTOHSCROLL | ES_NOHIDESEL,
                                    0, 0, 0, 0, hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTxtOut)),
                                    kit::Instance(), nullptr);
    SendMessageW(impl_->txtOut, EM_SETLIMITTEXT, 0, 0);  // as much as memory holds
    impl_->applyDpi(kit::DpiOf(hwnd));
}

WinLogWindow::~WinLogWindow() {
    SetWindowLongPtrW(impl_->hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(impl_->hwnd_);
    if (impl_->font) DeleteObject(impl_->font);
}

void WinLogWindow::Impl::applyDpi(int dpi) {
    // Lucida Console, as the log has always been shown; a fixed face where it is missing.
    HFONT next = kit::MakeFont(L"Lucida Console", 8, false, dpi);
    SendMessageW(txtOut, WM_SETFONT, reinterpret_cast<WPARAM>(next), TRUE);
    if (font) DeleteObject(font);
    font = next;
    RECT frame{0, 0, kit::Scaled(335, dpi), kit::Scaled(244, dpi)};
    SetWindowPos(hwnd_, nullptr, 0, 0, frame.right, frame.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client{};
    GetClientRect(hwnd_, &client);
    MoveWindow(txtOut, 0, 0, client.right, client.bottom, TRUE);  // a size that did not change sent no WM_SIZE
}

LRESULT WinLogWindow::Impl::handle(UINT msg, WPARAM w, LPARAM l) {
    switch (msg) {
    case WM_SIZE:
        MoveWindow(txtOut, 0, 0, LOWORD(l), HIWORD(l), TRUE);
        return 0;
    case WM_CLOSE:
        ShowWindow(hwnd_, SW_HIDE);
        return 0;
    case WM_CTLCOLORSTATIC:  // the read-only text on the window's own colour
        SetBkColor(reinterpret_cast<HDC>(w), GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case kit::kDpiChangedMessage:
        applyDpi(kit::MoveForNewDpi(hwnd_, w, l));
        return 0;
    default: break;
    }
    return DefWindowProcW(hwnd_, msg, w, l);
}

void* WinLogWindow::handle() const { return impl_->hwnd_; }

void WinLogWindow::setVisible(bool visible) { ShowWindow(impl_->hwnd_, visible ? SW_SHOWNOACTIVATE : SW_HIDE); }

bool WinLogWindow::isVisible() const { return IsWindowVisible(impl_->hwnd_) != FALSE; }

void WinLogWindow::appendLine(const std::string& utf8) {
    HWND edit = impl_->txtOut;
    const int length = GetWindowTextLengthW(edit);
    std::wstring text = (length > 0 ? L"\r\n" : L"") + kit::Wide(utf8);
    SendMessageW(edit, EM_SETSEL, length, length);
    SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

void WinLogWindow::clearLines() { SetWindowTextW(impl_->txtOut, L""); }

}  // namespace mrv::winui
