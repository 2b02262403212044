#pragma once
// Desktop-mode input: the pointer, mouse buttons and keys through SendInput.
// The flags are the system's own values (see Platform.h), passed through.
#include <cstdint>

#include "platform/Input.h"

namespace mrv::win {

class WinInput final : public Input {
public:
    Point getCursorPos() override;
    void setCursorPos(int32_t x, int32_t y) override;
    void mouseEvent(uint32_t flags, int32_t dx, int32_t dy, int32_t data, uintptr_t extraInfo) override;
    void keybdEvent(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t extraInfo) override;
    uint32_t mapVirtualKey(uint32_t code, uint32_t mapType) override;
};

}  // namespace mrv::win
