#pragma once
// Pointer and keyboard input to the whole desktop (desktop mode). Each method
// mirrors the Windows call of the same purpose, with its arguments, so that a
// fake can record the exact sequence.
#include <cstdint>

#include "platform/Types.h"
#include "platform/WinCodes.h"

namespace mrv {

class Input {
public:
    virtual ~Input() = default;

    virtual Point getCursorPos() = 0;
    virtual void setCursorPos(int32_t x, int32_t y) = 0;
    virtual void mouseEvent(uint32_t flags, int32_t dx, int32_t dy, int32_t data, uintptr_t extraInfo) = 0;  // MouseFlag
    virtual void keybdEvent(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t extraInfo) = 0;              // KeyFlag
    virtual uint32_t mapVirtualKey(uint32_t code, uint32_t mapType) = 0;                                     // MapVk

    // Sends input made so far on its way; called when a run of steps ends.
    // Backends that send every call at once need not do anything.
    virtual void flush() {}
};

}  // namespace mrv
