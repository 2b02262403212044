#pragma once
// Window mode: whether mouse and key commands go to the whole desktop or as
// messages to one target window, and the tracking of the window under the pointer.
#include <cstdint>
#include <string>

#include "platform/Input.h"
#include "platform/WindowControl.h"

namespace mrv {

class MainView;

class WindowModeState {
public:
    bool WindowMode = false;
    WindowHandle TargetWindow = 0;
    // The handle the window-mode group shows (lblCurWin); the target taken at switch-on.
    uint32_t DisplayedWindow = 0;

    void WindowModeOn(MainView& view);
    void WindowModeOff(MainView& view);
    void DoSetWnd(int32_t handle) { TargetWindow = handle; }
    // One tick of the 333 ms tracking timer.
    void Timer1Timer(Input& input, WindowControl& windows, MainView& view);
};

// File-name part of a path ("/usr/bin/xterm" -> "xterm").
std::string FileNamePart(const std::string& path);

}  // namespace mrv
