#pragma once
// System-wide hotkeys on Windows through RegisterHotKey. A hotkey belongs to the
// thread that registers it and arrives as WM_HOTKEY in that thread's queue, so
// the service keeps a thread of its own with a message loop: registrations are
// handed to it, and the pressed handler runs on it (presses arrive by
// themselves: eventFd() is -1). The handler should only hand the press on.
#include <memory>

#include "platform/HotkeyService.h"

namespace mrv::win {

class WinHotkeys final : public HotkeyService {
public:
    WinHotkeys();
    ~WinHotkeys() override;
    WinHotkeys(const WinHotkeys&) = delete;
    WinHotkeys& operator=(const WinHotkeys&) = delete;

    bool registerHotkey(uint32_t code) override;
    void unregisterHotkey(uint32_t code) override;
    void setPressedHandler(Pressed handler) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace mrv::win
