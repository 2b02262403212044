#pragma once
// Desktop-mode input through the XTEST extension.
#include <cstdint>
#include <unordered_map>

#include "platform/Input.h"
#include "platform/x11/Keymap.h"
#include "platform/x11/X11Connection.h"

namespace mrv::x11 {

class XTestInput final : public Input {
public:
    XTestInput(Connection& connection, Keymap& keymap);

    Point getCursorPos() override;
    void setCursorPos(int32_t x, int32_t y) override;
    void mouseEvent(uint32_t flags, int32_t dx, int32_t dy, int32_t data, uintptr_t extraInfo) override;
    void keybdEvent(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t extraInfo) override;
    uint32_t mapVirtualKey(uint32_t code, uint32_t mapType) override;
    void flush() override;

private:
    KeyCodeValue keycodeForVk(uint8_t vk, uint8_t scan, uint32_t flags);

    Connection& conn_;
    Keymap& keymap_;
    std::unordered_map<uint8_t, KeyCodeValue> heldByVk_;  // keys pressed, to release the same ones
};

}  // namespace mrv::x11
