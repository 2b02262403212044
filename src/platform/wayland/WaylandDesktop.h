#pragma once
// The desktop of a Wayland compositor built on wlroots (sway, Hyprland, river,
// labwc, Wayfire): virtual pointer and keyboard for input, screencopy for the
// screen. What Wayland gives no client (posting input to a window without the
// focus, seeing other programs' input, where the pointer is) is not faked:
// DesktopBackend::lacks names it. Where the session is sway's, its IPC gives
// the global hotkeys (key bindings, SwayHotkeys) and the window under a point
// (its tree, SwayTree). No Wayland header is included here.
#include <functional>
#include <memory>
#include <string>

#include "platform/Desktop.h"

namespace mrv {

// Connects to $WAYLAND_DISPLAY. nullptr and a reason when there is no
// compositor or it lacks the protocols. Sounds go to playSound (none: silence).
// Sway's IPC is opened for hotkeys only when globalHotkeys is true.
std::unique_ptr<DesktopBackend> OpenWaylandDesktop(std::string& error,
                                                   std::function<void(const std::string&)> playSound = {},
                                                   bool globalHotkeys = true);

}  // namespace mrv
