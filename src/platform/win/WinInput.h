#pragma once
// Desktop-mode input: the pointer, mouse buttons and keys through SendInput.
// The flags are the system's own values (see Platform.h), passed through.
#include <cstdint>

#include "platform/Platform.h"

namespace mrv::win {

class WinInput {
public:
    Point getCursorPos();
    void setCursorPos(int32_t x, int32_t y);
    void mouseEvent(uint32_t flags, int32_t dx, int32_t dy, int32_t data, uintptr_t extraInfo);
    void keybdEvent(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t extraInfo);
    uint32_t mapVirtualKey(uint32_t code, uint32_t mapType);
};

}  // namespace mrv::win
