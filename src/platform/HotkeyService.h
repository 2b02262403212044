#pragma once
// System-wide hotkeys. A code is a virtual-key code plus 0x4000 for Ctrl and
// 0x8000 for Alt (0x2000 Shift, 0x10000 Win).
#include <cstdint>
#include <functional>

namespace mrv {

class HotkeyService {
public:
    using Pressed = std::function<void(uint32_t code)>;
    virtual ~HotkeyService() = default;
    virtual bool registerHotkey(uint32_t code) = 0;
    virtual void unregisterHotkey(uint32_t code) = 0;
    virtual void setPressedHandler(Pressed handler) = 0;

    // Where presses are read, for services that need the owner's loop: a file
    // descriptor to watch for reading, and the call that reads what arrived and
    // runs the pressed handler once per press, on the calling thread. -1 (and
    // nothing to read) when presses arrive by themselves.
    virtual int eventFd() const { return -1; }
    virtual void processPending() {}
};

}  // namespace mrv
