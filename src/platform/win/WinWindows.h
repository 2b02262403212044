#pragma once
// Window mode and the window under the pointer: messages to one window, which
// window is where, whose process it is and that process's executable.
#include <cstdint>
#include <string>

#include "platform/WindowControl.h"

namespace mrv::win {

class WinWindows final : public WindowControl {
public:
    bool postMessage(WindowHandle hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) override;
    // Waits until the window has handled the message, however long that takes,
    // so that characters sent one after another arrive in order.
    intptr_t sendMessage(WindowHandle hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) override;
    WindowHandle windowFromPoint(Point p) override;
    uint32_t windowProcessId(WindowHandle hwnd) override;
    std::string processExePath(uint32_t pid) override;  // UTF-8; empty when it cannot be read
    bool screenToClient(WindowHandle hwnd, Point& p) override;
};

}  // namespace mrv::win
