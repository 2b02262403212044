#pragma once
// Global hotkeys on an X11 display: passive key grabs on the root window, on a
// display connection of their own. No X11 header is included here.
//
// Presses are read from that connection by the owner's event loop: watch fd()
// for reading (a QSocketNotifier, or poll() in a loop without Qt) and call
// processPending() when it is readable. processPending() calls the pressed
// handler once for each press, on the calling thread. Registering talks to the
// server and may read presses into the connection's queue without the fd
// becoming readable again, so call processPending() after registering too.
// Every call must come from one thread.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/HotkeyService.h"

namespace mrv {

class X11Hotkeys : public HotkeyService {
public:
    // Opens the display named by $DISPLAY (or displayName); nullptr and a
    // reason when it cannot.
    static std::unique_ptr<X11Hotkeys> Open(std::string& error, const char* displayName = nullptr);
    ~X11Hotkeys() override;  // withdraws every grab and closes the connection

    // HotkeyService. A code is grabbed with and without Caps Lock and Num Lock;
    // registering fails, silently, for the code 0, a key the keymap lacks, a
    // combination this service holds already (it stays as it was), and one that
    // another client holds (nothing of it is kept).
    bool registerHotkey(uint32_t code) override;
    void unregisterHotkey(uint32_t code) override;
    void setPressedHandler(Pressed handler) override;

    int eventFd() const override;
    void processPending() override;
    bool isHeld(uint32_t code) const;

private:
    struct Impl;
    explicit X11Hotkeys(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace mrv
