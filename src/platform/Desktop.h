#pragma once
// The desktop as the engine and the commands see it: one interface per
// capability, so that each part depends only on what it uses and a backend
// (X11, Windows, the recording fake) provides them all.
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

// A backend: owns the capabilities for as long as it lives.
class DesktopBackend {
public:
    virtual ~DesktopBackend() = default;
    virtual Desktop desktop() = 0;
};

}  // namespace mrv
