#pragma once
// For a program whose loop cannot watch a file descriptor (the command-line
// player): a thread that reads a hotkey service's presses until the pump is
// destroyed. From its start the service belongs to that thread: register
// everything first, and let the pressed handler only hand the press on (post
// it to the loop). Destroying the pump stops and joins the thread.
#include <atomic>
#include <thread>

#include "platform/HotkeyService.h"

namespace mrv {

class HotkeyPump {
public:
    explicit HotkeyPump(HotkeyService& service);
    ~HotkeyPump();
    HotkeyPump(const HotkeyPump&) = delete;
    HotkeyPump& operator=(const HotkeyPump&) = delete;

private:
    std::atomic<bool> stop_{false};
    int wake_[2] = {-1, -1};
    std::thread thread_;
};

}  // namespace mrv
