#pragma once
// The engine's loop on the Win32 user-interface thread: calls queued from any
// thread run on a hidden message-only window (one posted message wakes it),
// and one-shot timers are SetTimer timers of that window. Queued calls also
// run inside modal loops (message boxes, menus, file dialogs), as those
// dispatch the window's messages. No Windows header is included here.
#include <cstdint>
#include <functional>
#include <memory>

#include "core/UiLoop.h"

namespace mrv::winui {

class WinUiLoop final : public UiLoop {
public:
    // Made on the thread whose message loop runs the calls.
    WinUiLoop();
    ~WinUiLoop() override;
    WinUiLoop(const WinUiLoop&) = delete;
    WinUiLoop& operator=(const WinUiLoop&) = delete;

    void post(std::function<void()> fn) override;
    TimerId startTimer(uint32_t ms, std::function<void()> fn) override;
    void stopTimer(TimerId id) override;
    int64_t nowMs() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace mrv::winui
