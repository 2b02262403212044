#include "platform/x11/X11Desktop.h"

// X11 headers come last and stay in .cpp files: their macros clash with C++ names.
#include <cstdlib>

#include "platform/posix/DlHookLoader.h"
#include "platform/posix/PosixSystem.h"
#include "platform/x11/Keymap.h"
#include "platform/x11/X11Capture.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Hotkeys.h"
#include "platform/x11/X11Windows.h"
#include "platform/x11/XTestInput.h"

#include <X11/Xlib.h>

namespace mrv {
namespace {

// Sleeping sends the input buffered on the connection first.
class X11System final : public PosixSystem {
public:
    explicit X11System(x11::Connection& connection) : conn_(connection) {}
    void sleep(uint32_t ms) override {
        // The worker sleeps too (gentle mode); only the owning thread touches the connection.
        if (conn_.onOwnerThread()) XFlush(conn_.display());
        PosixSystem::sleep(ms);
    }

private:
    x11::Connection& conn_;
};

class X11Desktop final : public DesktopBackend {
public:
    explicit X11Desktop(Display* dpy)
        : connection_(dpy), keymap_(connection_), input_(connection_, keymap_), windows_(connection_, keymap_),
          capture_(connection_), system_(connection_) {}

    Desktop desktop() override { return {input_, windows_, capture_, system_, hooks_, hotkeys_.get()}; }
    std::string name() const override { return "x11"; }
    PosixSystem& system() { return system_; }
    void setHotkeys(std::unique_ptr<X11Hotkeys> hotkeys) { hotkeys_ = std::move(hotkeys); }

private:
    // Declared in the order they are made; the connection closes last.
    x11::Connection connection_;
    x11::Keymap keymap_;
    x11::XTestInput input_;
    x11::X11Windows windows_;
    x11::X11Capture capture_;
    X11System system_;
    DlHookLoader hooks_;
    // On a connection of its own, read by the owner's loop (eventFd); none
    // when not asked for or when the display refuses a second connection.
    std::unique_ptr<X11Hotkeys> hotkeys_;
};

}  // namespace

std::unique_ptr<DesktopBackend> OpenX11Desktop(std::string& error, std::function<void(const std::string&)> playSound,
                                               bool globalHotkeys) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        error = (wayland && *wayland) ? "this is a Wayland session without an X display (DISPLAY is not set)"
                                      : "no X display: DISPLAY is not set";
        return nullptr;
    }
    // The connection is used from the user-interface thread only: no Xlib locking.
    Display* dpy = XOpenDisplay(name);
    if (!dpy) {
        error = std::string("cannot open the X display \"") + name + "\"";
        return nullptr;
    }
    auto desktop = std::make_unique<X11Desktop>(dpy);
    desktop->system().setSoundPlayer(std::move(playSound));
    if (globalHotkeys) {
        std::string hotkeyError;
        desktop->setHotkeys(X11Hotkeys::Open(hotkeyError, name));
    }
    return desktop;
}

}  // namespace mrv
