#pragma once
// Mouse and keyboard commands. Desktop mode synthesises real input; window mode
// posts messages to the target window and leaves the real pointer alone.
#include <cstdint>
#include <string>

#include "commands/HeldInput.h"
#include "platform/Input.h"
#include "platform/System.h"
#include "platform/WindowControl.h"

namespace mrv {

class WindowModeState;

// lParam of a mouse message: x + (y << 16) as a 32-bit sum.
int32_t PackPoint(int32_t x, int32_t y);

class InputCommands {
public:
    InputCommands(Input& input, WindowControl& windows, System& system, const WindowModeState& mode)
        : input_(input), windows_(windows), system_(system), mode_(mode) {}

    // The program's own top-level window, sent with Msg::SetFocus by DoLUp.
    void setOwnWindow(WindowHandle h) { ownWindow_ = h; }

    void DoLClick(int32_t x, int32_t y);
    void DoRClick(int32_t x, int32_t y);
    void DoLDown(int32_t x, int32_t y);
    void DoLUp(int32_t x, int32_t y);
    void DoRDown(int32_t x, int32_t y);
    void DoRUp(int32_t x, int32_t y);
    void DoDblClick(int32_t x, int32_t y);
    void DoMove(int32_t x, int32_t y);
    void DoKeyDown(int32_t vk);
    void DoKeyUp(int32_t vk);
    void DoKeyPress(int32_t vk);
    void DoKeyString(const std::string& text, int32_t pause);

    // Releases every key and mouse button that the commands pressed on the
    // desktop and did not release, the last pressed first ([core] release=1
    // after a stop).
    void ReleaseHeld();

private:
    bool windowMode() const;
    void PlaceCursor(int32_t x, int32_t y);
    void mouse(uint32_t flags);
    void post(uint32_t msg, int32_t x, int32_t y);
    void key(uint8_t vk, uint32_t flags);

    Input& input_;
    WindowControl& windows_;
    System& system_;
    const WindowModeState& mode_;
    WindowHandle ownWindow_ = 0;
    HeldInput held_;
};

}  // namespace mrv
