#pragma once
// Window mode on X11: messages become synthetic events sent to the window
// (XSendEvent), and window queries go to the server (X-Resource for the
// process of a window).
#include <cstdint>
#include <string>

#include "platform/WindowControl.h"
#include "platform/x11/Keymap.h"
#include "platform/x11/X11Connection.h"

namespace mrv::x11 {

class X11Windows final : public WindowControl {
public:
    X11Windows(Connection& connection, Keymap& keymap) : conn_(connection), keymap_(keymap) {}

    bool postMessage(WindowHandle hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) override;
    intptr_t sendMessage(WindowHandle hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) override;
    WindowHandle windowFromPoint(Point p) override;
    uint32_t windowProcessId(WindowHandle hwnd) override;
    std::string processExePath(uint32_t pid) override;
    bool screenToClient(WindowHandle hwnd, Point& p) override;

private:
    bool deliver(WindowHandle hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);
    bool sendEvent(unsigned long target, _XEvent& ev, long mask);

    Connection& conn_;
    Keymap& keymap_;
    unsigned postedButtons_ = 0;  // buttons pressed by posted messages, for the state field
};

}  // namespace mrv::x11
