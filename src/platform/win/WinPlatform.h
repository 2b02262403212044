#pragma once
// The Windows desktop behind the platform interface: input, window messages
// and queries, screen capture, system services and the hook library, each
// from its own piece (WinInput, WinWindows, WinCapture, WinSystem,
// WinHookLoader). No Windows header is included here.
#include <memory>

#include "platform/Platform.h"

namespace mrv {

std::unique_ptr<Platform> OpenWinPlatform();

}  // namespace mrv
