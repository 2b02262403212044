#pragma once
// One window at a time: messages to it (window mode) and what can be asked
// about it (which window lies under a point, its process and executable, its
// client coordinates).
#include <cstdint>
#include <string>

#include "platform/Types.h"
#include "platform/WinCodes.h"

namespace mrv {

class WindowControl {
public:
    virtual ~WindowControl() = default;

    // msg is one of Msg.
    virtual bool postMessage(WindowHandle hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) = 0;
    virtual intptr_t sendMessage(WindowHandle hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) = 0;

    virtual WindowHandle windowFromPoint(Point p) = 0;
    virtual uint32_t windowProcessId(WindowHandle hwnd) = 0;
    virtual std::string processExePath(uint32_t pid) = 0;  // empty when it cannot be read
    virtual bool screenToClient(WindowHandle hwnd, Point& p) = 0;
};

}  // namespace mrv
