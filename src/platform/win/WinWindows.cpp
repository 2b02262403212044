#include "platform/win/WinWindows.h"

#include <windows.h>

#include "platform/win/WinText.h"

namespace mrv::win {
namespace {

HWND hwndOf(WindowHandle h) { return static_cast<HWND>(HandleFromWindow(h)); }

}  // namespace

bool WinWindows::postMessage(WindowHandle hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    return PostMessageA(hwndOf(hwnd), msg, wParam, lParam) != 0;
}

intptr_t WinWindows::sendMessage(WindowHandle hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    return SendMessageA(hwndOf(hwnd), msg, wParam, lParam);
}

WindowHandle WinWindows::windowFromPoint(Point p) {
    return WindowFromHandle(WindowFromPoint(POINT{p.x, p.y}));
}

uint32_t WinWindows::windowProcessId(WindowHandle hwnd) {
    DWORD pid = 0;
    if (!GetWindowThreadProcessId(hwndOf(hwnd), &pid)) return 0;
    return pid;
}

std::string WinWindows::processExePath(uint32_t pid) {
    if (pid == 0) return {};
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return {};
    std::wstring path(32768, L'\0');
    DWORD size = static_cast<DWORD>(path.size());
    const bool ok = QueryFullProcessImageNameW(process, 0, path.data(), &size) != 0;
    CloseHandle(process);
    if (!ok) return {};
    path.resize(size);
    return Narrow(path);
}

bool WinWindows::screenToClient(WindowHandle hwnd, Point& p) {
    POINT pt{p.x, p.y};
    if (!ScreenToClient(hwndOf(hwnd), &pt)) return false;
    p = {static_cast<int32_t>(pt.x), static_cast<int32_t>(pt.y)};
    return true;
}

}  // namespace mrv::win
