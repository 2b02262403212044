#pragma once
// The desktop of an X11 display: XTest for input, XSendEvent for window mode,
// MIT-SHM for capture. No X11 header is included here.
#include <memory>
#include <string>

#include "platform/posix/PosixSystem.h"

namespace mrv {

// Opens the display named by $DISPLAY. Returns nullptr and a reason when there
// is no X display to talk to.
std::unique_ptr<PosixSystem> OpenX11Platform(std::string& error);

}  // namespace mrv
