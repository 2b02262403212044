#include "commands/Input.h"

#include "commands/WindowMode.h"
#include "core/AsciiCase.h"

namespace mrv {

int32_t PackPoint(int32_t x, int32_t y) {
    return static_cast<int32_t>(static_cast<uint32_t>(x) + (static_cast<uint32_t>(y) << 16));
}

bool InputCommands::windowMode() const { return mode_.WindowMode; }

void InputCommands::PlaceCursor(int32_t x, int32_t y) {
    Point p = input_.getCursorPos();
    if (p.x == x && p.y == y) return;
    if (x < 0 && y < 0) return;
    input_.setCursorPos(x, y);
}

void InputCommands::mouse(uint32_t flags) {
    held_.noteMouse(flags);
    input_.mouseEvent(flags, 0, 0, 0, 0);
}

void InputCommands::post(uint32_t msg, int32_t x, int32_t y) {
    windows_.postMessage(mode_.TargetWindow, msg, 0, PackPoint(x, y));
}

void InputCommands::key(uint8_t vk, uint32_t flags) {
    auto scan = static_cast<uint8_t>(input_.mapVirtualKey(vk, MapVk::VkToVsc));
    held_.noteKey(vk, flags);
    input_.keybdEvent(vk, scan, flags, 0);
}

void InputCommands::ReleaseHeld() {
    for (const HeldInput::Release& r : held_.takeReleases()) {
        if (r.mouse)
            mouse(r.flags);
        else
            key(r.vk, r.flags);
    }
}

void InputCommands::DoLClick(int32_t x, int32_t y) {
    if (windowMode()) {
        post(Msg::MouseMove, x, y);
        post(Msg::LButtonDown, x, y);
        post(Msg::LButtonUp, x, y);
        return;
    }
    PlaceCursor(x, y);
    mouse(MouseFlag::LeftDown);
    mouse(MouseFlag::LeftUp);
}

void InputCommands::DoRClick(int32_t x, int32_t y) {
    if (windowMode()) {
        post(Msg::MouseMove, x, y);
        post(Msg::RButtonDown, x, y);
        post(Msg::RButtonUp, x, y);
        return;
    }
    PlaceCursor(x, y);
    mouse(MouseFlag::RightDown);
    mouse(MouseFlag::RightUp);
}

void InputCommands::DoLDown(int32_t x, int32_t y) {
    if (windowMode()) {
        post(Msg::MouseMove, x, y);
        post(Msg::LButtonDown, x, y);
        return;
    }
    PlaceCursor(x, y);
    mouse(MouseFlag::LeftDown);
}

void InputCommands::DoLUp(int32_t x, int32_t y) {
    if (windowMode()) {
        windows_.postMessage(mode_.TargetWindow, Msg::SetFocus, static_cast<uint32_t>(ownWindow_), 0);
        post(Msg::MouseMove, x, y);
        post(Msg::LButtonUp, x, y);
        return;
    }
    PlaceCursor(x, y);
    mouse(MouseFlag::LeftUp);
}

void InputCommands::DoRDown(int32_t x, int32_t y) {
    if (windowMode()) {
        post(Msg::MouseMove, x, y);
        post(Msg::RButtonDown, x, y);
        return;
    }
    PlaceCursor(x, y);
    mouse(MouseFlag::RightDown);
}

void InputCommands::DoRUp(int32_t x, int32_t y) {
    if (windowMode()) {
        post(Msg::MouseMove, x, y);
        post(Msg::RButtonUp, x, y);
        return;
    }
    PlaceCursor(x, y);
    mouse(MouseFlag::RightUp);
}

void InputCommands::DoDblClick(int32_t x, int32_t y) {
    if (windowMode()) {
        post(Msg::MouseMove, x, y);
        post(Msg::LButtonDown, x, y);
        post(Msg::LButtonUp, x, y);
        system_.sleep(25);
        post(Msg::MouseMove, x, y);
        post(Msg::LButtonDown, x, y);
        post(Msg::LButtonUp, x, y);
        return;
    }
    PlaceCursor(x, y);
    mouse(MouseFlag::LeftDown);
    mouse(MouseFlag::LeftUp);
    system_.sleep(25);
    mouse(MouseFlag::LeftDown);
    mouse(MouseFlag::LeftUp);
}

void InputCommands::DoMove(int32_t x, int32_t y) {
    if (windowMode()) {
        post(Msg::MouseMove, x, y);
        return;
    }
    PlaceCursor(x, y);
}

void InputCommands::DoKeyDown(int32_t vk) {
    if (windowMode()) {
        windows_.postMessage(mode_.TargetWindow, Msg::KeyDown, static_cast<uint8_t>(vk), 0);
        return;
    }
    key(static_cast<uint8_t>(vk), 0);
}

void InputCommands::DoKeyUp(int32_t vk) {
    if (windowMode()) {
        windows_.postMessage(mode_.TargetWindow, Msg::KeyUp, static_cast<uint8_t>(vk), 0);
        return;
    }
    key(static_cast<uint8_t>(vk), KeyFlag::KeyUp);
}

void InputCommands::DoKeyPress(int32_t vk) {
    if (windowMode()) {
        windows_.postMessage(mode_.TargetWindow, Msg::KeyDown, static_cast<uint8_t>(vk), 0);
        windows_.postMessage(mode_.TargetWindow, Msg::KeyUp, static_cast<uint8_t>(vk), 0);
        return;
    }
    key(static_cast<uint8_t>(vk), 0);
    key(static_cast<uint8_t>(vk), KeyFlag::KeyUp);
}

void InputCommands::DoKeyString(const std::string& text, int32_t pause) {
    if (windowMode()) {
        for (unsigned char c : text) windows_.sendMessage(mode_.TargetWindow, Msg::Char, c, 0);
        return;
    }
    for (char c : text) {
        const auto vk = static_cast<uint8_t>(ToUpperAscii(c));
        key(vk, 0);
        key(vk, KeyFlag::KeyUp);
        if (pause > 0) system_.sleep(static_cast<uint32_t>(pause));
    }
}

}  // namespace mrv
