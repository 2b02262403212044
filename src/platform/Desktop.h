#pragma once
// The desktop as the engine and the commands see it: one interface per
// capability, so that each part depends only on what it uses and a backend
// (X11, Wayland, Windows, the recording fake) provides them all.
#include <string>

#include "platform/HookLoader.h"
#include "platform/HotkeyService.h"
#include "platform/Input.h"
#include "platform/ScreenCapture.h"
#include "platform/System.h"
#include "platform/WindowControl.h"

namespace mrv {

// The capabilities of one desktop, lent by the backend that owns them.
struct Desktop {
    Input& input;
    WindowControl& windows;
    ScreenCapture& capture;
    System& system;
    HookLoader& hooks;
    HotkeyService* hotkeys = nullptr;  // nullptr where the platform has none
};

// What some desktops cannot give a program, for the refusals that name it.
enum class Capability {
    WindowMode,       // input posted to a window that need not have the focus
    Recording,        // the input other programs receive
    PointerPosition,  // where the pointer is after something else moved it
    WindowQueries,    // the window under a point, its process
    GlobalHotkeys,    // keys that reach us whichever window has the focus
};

// A backend: owns the capabilities for as long as it lives.
class DesktopBackend {
public:
    virtual ~DesktopBackend() = default;
    virtual Desktop desktop() = 0;
    // The name --backend gives it ("x11", "wayland"); empty where there is no choice.
    virtual std::string name() const { return {}; }
    // Why this desktop cannot give a capability, in a few words; empty when it can.
    virtual std::string lacks(Capability) const { return {}; }
};

}  // namespace mrv
