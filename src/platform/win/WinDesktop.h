#pragma once
// The Windows desktop: SendInput for input, window messages for window mode,
// BitBlt for capture, winmm for sounds and mrv_hook.dll for recording, each
// from its own piece (WinInput, WinWindows, WinCapture, WinSystem,
// WinHookLoader). No Windows header is included here.
#include <memory>
#include <string>

#include "platform/Desktop.h"

namespace mrv {

// The desktop of the session the program runs in; never fails.
std::unique_ptr<DesktopBackend> OpenWinDesktop();

}  // namespace mrv
