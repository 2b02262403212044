#pragma once
// A loop for tests: posted calls wait in a queue until the test runs them, and
// time passes only when the test advances the clock.
#include <deque>
#include <map>
#include <mutex>

#include "core/UiLoop.h"

namespace mrv {

class ManualLoop : public UiLoop {
public:
    void post(std::function<void()> fn) override;
    TimerId startTimer(uint32_t ms, std::function<void()> fn) override;
    void stopTimer(TimerId id) override;
    int64_t nowMs() const override;
    std::chrono::microseconds stepBatchBudget() const override { return std::chrono::microseconds(0); }

    // Runs the oldest queued call; false when the queue is empty.
    bool runOne();
    size_t pending() const;
    // Moves the clock forward by ms, firing every timer that falls due, in order.
    void advance(int64_t ms);
    // Time until the earliest armed timer; -1 when none is armed.
    int64_t nextTimerIn() const;
    size_t armedTimers() const;

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    std::map<std::pair<int64_t, TimerId>, std::function<void()>> timers_;
    TimerId nextId_ = 1;
    int64_t now_ = 0;
};

}  // namespace mrv
