#include "commands/WindowMode.h"

#include "core/MainView.h"

namespace mrv {

void WindowModeState::WindowModeOn(MainView& view) {
    if (WindowMode) return;
    WindowMode = true;
    TargetWindow = static_cast<WindowHandle>(DisplayedWindow);
    view.setWindowModeLabel(true);
}

void WindowModeState::WindowModeOff(MainView& view) {
    WindowMode = false;
    view.setWindowModeLabel(false);
}

void WindowModeState::Timer1Timer(Input& input, WindowControl& windows, MainView& view) {
    if (WindowMode) return;
    Point p = input.getCursorPos();
    auto w = static_cast<uint32_t>(windows.windowFromPoint(p));
    if (w == DisplayedWindow) return;
    DisplayedWindow = w;
    uint32_t pid = windows.windowProcessId(static_cast<WindowHandle>(w));
    // An unreadable executable shows an empty name; the handle no longer differs,
    // so the lookup is not retried on every tick.
    view.setWindowUnderCursor(w, pid, FileNamePart(windows.processExePath(pid)));
}

std::string FileNamePart(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace mrv
