#pragma once
// A real-time event loop built on the standard library, for programs without a
// window (the command-line player) and for benchmarks.
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

#include "core/UiLoop.h"

namespace mrv {

class StdLoop : public UiLoop {
public:
    void post(std::function<void()> fn) override;
    TimerId startTimer(uint32_t ms, std::function<void()> fn) override;
    void stopTimer(TimerId id) override;
    int64_t nowMs() const override;

    // Runs calls and timers on the calling thread until quit() is called.
    void run();
    void quit();  // any thread

private:
    using Clock = std::chrono::steady_clock;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> queue_;
    std::map<std::pair<Clock::time_point, TimerId>, std::function<void()>> timers_;
    TimerId nextId_ = 1;
    bool quit_ = false;
};

}  // namespace mrv
