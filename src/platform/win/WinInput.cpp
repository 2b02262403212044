#include "platform/win/WinInput.h"

#include <windows.h>

namespace mrv::win {

Point WinInput::getCursorPos() {
    POINT p{};
    if (!GetCursorPos(&p)) return {};
    return {static_cast<int32_t>(p.x), static_cast<int32_t>(p.y)};
}

void WinInput::setCursorPos(int32_t x, int32_t y) { SetCursorPos(x, y); }

void WinInput::mouseEvent(uint32_t flags, int32_t dx, int32_t dy, int32_t data, uintptr_t extraInfo) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = dx;
    in.mi.dy = dy;
    in.mi.mouseData = static_cast<DWORD>(data);
    in.mi.dwFlags = flags;
    in.mi.dwExtraInfo = extraInfo;
    SendInput(1, &in, sizeof in);
}

void WinInput::keybdEvent(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t extraInfo) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = scan;
    in.ki.dwFlags = flags;
    in.ki.dwExtraInfo = extraInfo;
    SendInput(1, &in, sizeof in);
}

uint32_t WinInput::mapVirtualKey(uint32_t code, uint32_t mapType) { return MapVirtualKeyA(code, mapType); }

}  // namespace mrv::win
