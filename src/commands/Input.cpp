#include "commands/Input.h"

#include "commands/WindowMode.h"

namespace mrv {

int32_t PackPoint(int32_t x, int32_t y) {
    return static_cast<int32_t>(static_cast<uint32_t>(x) + (static_cast<uint32_t>(y) << 16));
}

bool InputCommands::windowMode() const { return mode_.WindowMode; }

void InputCommands::PlaceCursor(int32_t x, int32_t y) {
    Point p = platform_.getCursorPos();
    if (p.x == x && p.y == y) return;
    if (x < 0 && y < 0) return;
    platform_.setCursorPos(x, y);
}

void InputCommands::mouse(uint32_t flags) { platform_.mouseEvent(flags, 0, 0, 0, 0); }

void InputCommands::post(uint32_t msg, int32_t x, int32_t y) {
    platform_.postMessage(mode_.TargetWindow, msg, 0, PackPoint(x, y));
}

void InputCommands::key(uint8_t vk, uint32_t flags) {
    auto scan = static_cast<uint8_t>(platform_.mapVirtualKey(vk, MAPVK_VK_TO_VSC));
    platform_.keybdEvent(vk, scan, flags, 0);
}

void InputCommands::DoLClick(int32_t x, int32_t y) {
    if (windowMode()) {
        post(WM_MOUSEMOVE, x, y);
        post(WM_LBUTTONDOWN, x, y);
        post(WM_LBUTTONUP, x, y);
        return;
    }
    PlaceCursor(x, y);
    mouse(MOUSEEVENTF_LEFTDOWN);
    mouse(MOUSEEVENTF_LEFTUP);
}

void InputCommands::DoRClick(int32_t x, int32_t y) {
    if (windowMode()) {
        post(WM_MOUSEMOVE, x, y);
        post(WM_RBUTTONDOWN, x, y);
        post(WM_RBUTTONUP, x, y);
        return;
    }
    PlaceCursor(x, y);
    mouse(MOUSEEVENTF_RIGHTDOWN);
    mouse(MOUSEEVENTF_RIGHTUP);
}

void InputCommands::DoLDown(int32_t x, int32_t y) {
    if (windowMode()) {
        post(WM_MOUSEMOVE, x, y);
        post(WM_LBUTTONDOWN, x, y);
        return;
    }
    PlaceCursor(x, y);
    mouse(MOUSEEVENTF_LEFTDOWN);
}

void InputCommands::DoLUp(int32_t x, int32_t y) {
    if (windowMode()) {
        platform_.postMessage(mode_.TargetWindow, WM_SETFOCUS, static_cast<uint32_t>(ownWindow_), 0);
        post(WM_MOUSEMOVE, x, y);
        post(WM_LBUTTONUP, x, y);
        return;
    }
    PlaceCursor(x, y);
    mouse(MOUSEEVENTF_LEFTUP);
}

void InputCommands::DoRDown(int32_t x, int32_t y) {
    if (windowMode()) {
        post(WM_MOUSEMOVE, x, y);
        post(WM_RBUTTONDOWN, x, y);
        return;
    }
    PlaceCursor(x, y);
    mouse(MOUSEEVENTF_RIGHTDOWN);
}

void InputCommands::DoRUp(int32_t x, int32_t y) {
    if (windowMode()) {
        post(WM_MOUSEMOVE, x, y);
        post(WM_RBUTTONUP, x, y);
        return;
    }
    PlaceCursor(x, y);
    mouse(MOUSEEVENTF_RIGHTUP);
}

void InputCommands::DoDblClick(int32_t x, int32_t y) {
    if (windowMode()) {
        post(WM_MOUSEMOVE, x, y);
        post(WM_LBUTTONDOWN, x, y);
        post(WM_LBUTTONUP, x, y);
        platform_.sleep(25);
        post(WM_MOUSEMOVE, x, y);
        post(WM_LBUTTONDOWN, x, y);
        post(WM_LBUTTONUP, x, y);
        return;
    }
    PlaceCursor(x, y);
    mouse(MOUSEEVENTF_LEFTDOWN);
    mouse(MOUSEEVENTF_LEFTUP);
    platform_.sleep(25);
    mouse(MOUSEEVENTF_LEFTDOWN);
    mouse(MOUSEEVENTF_LEFTUP);
}

void InputCommands::DoMove(int32_t x, int32_t y) {
    if (windowMode()) {
        post(WM_MOUSEMOVE, x, y);
        return;
    }
    PlaceCursor(x, y);
}

void InputCommands::DoKeyDown(int32_t vk) {
    if (windowMode()) {
        platform_.postMessage(mode_.TargetWindow, WM_KEYDOWN, static_cast<uint8_t>(vk), 0);
        return;
    }
    key(static_cast<uint8_t>(vk), 0);
}

void InputCommands::DoKeyUp(int32_t vk) {
    if (windowMode()) {
        platform_.postMessage(mode_.TargetWindow, WM_KEYUP, static_cast<uint8_t>(vk), 0);
        return;
    }
    key(static_cast<uint8_t>(vk), KEYEVENTF_KEYUP);
}

void InputCommands::DoKeyPress(int32_t vk) {
    if (windowMode()) {
        platform_.postMessage(mode_.TargetWindow, WM_KEYDOWN, static_cast<uint8_t>(vk), 0);
        platform_.postMessage(mode_.TargetWindow, WM_KEYUP, static_cast<uint8_t>(vk), 0);
        return;
    }
    key(static_cast<uint8_t>(vk), 0);
    key(static_cast<uint8_t>(vk), KEYEVENTF_KEYUP);
}

void InputCommands::DoKeyString(const std::string& text, int32_t pause) {
    if (windowMode()) {
        for (unsigned char c : text) platform_.sendMessage(mode_.TargetWindow, WM_CHAR, c, 0);
        return;
    }
    for (unsigned char c : text) {
        uint8_t vk = (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 'a' + 'A') : c;
        key(vk, 0);
        key(vk, KEYEVENTF_KEYUP);
        if (pause > 0) platform_.sleep(static_cast<uint32_t>(pause));
    }
}

}  // namespace mrv
