#pragma once
// The one place that picks the desktop backend, for the windows and the player:
// the recording fake for a dry run, otherwise the Wayland compositor when the
// session has one that offers what the backend needs, else the X display (on
// Windows, the Windows desktop).
#include <functional>
#include <memory>
#include <string>

#include "platform/Desktop.h"
#include "platform/fake/FakePlatform.h"

namespace mrv {

struct DesktopOptions {
    // A dry run touches nothing: every call is handed to trace instead, sleeps
    // are slept, and a capture gives screen.
    bool dryRun = false;
    std::function<void(const PlatformCall&)> trace;
    Image screen;
    // Who plays the sounds on the real desktop (none: silence).
    std::function<void(const std::string&)> playSound;
    // Whether global hotkeys are wanted; without them the X desktop opens no
    // second connection for them (Desktop::hotkeys is then null).
    bool globalHotkeys = true;
    // "x11" or "wayland" to use that backend alone; empty: Wayland when
    // WAYLAND_DISPLAY names a compositor that offers the protocols, else X11.
    std::string backend;
};

// The names DesktopOptions::backend takes.
bool IsBackendName(const std::string& name);

// nullptr and a reason when the desktop cannot be reached (no X display, no
// compositor with the protocols, a backend this build lacks).
std::unique_ptr<DesktopBackend> OpenDesktop(DesktopOptions options, std::string& error);

}  // namespace mrv
