#pragma once
// The desktop of an X11 display: XTest for input, XSendEvent for window mode,
// MIT-SHM for capture, over one connection used from the thread that opened
// it; global hotkeys as key grabs on a second connection. No X11 header is
// included here.
#include <functional>
#include <memory>
#include <string>

#include "platform/Desktop.h"

namespace mrv {

// Opens the display named by $DISPLAY. Returns nullptr and a reason when there
// is no X display to talk to. Sounds go to playSound (none: silence). The
// hotkeys' connection is opened only when globalHotkeys is true.
std::unique_ptr<DesktopBackend> OpenX11Desktop(std::string& error,
                                               std::function<void(const std::string&)> playSound = {},
                                               bool globalHotkeys = true);

}  // namespace mrv
