#pragma once
// The thread that owns the script state (the user-interface thread), as the
// engine needs it: queue a call to it, run one-shot timers on it, read its clock.
#include <chrono>
#include <cstdint>
#include <functional>

namespace mrv {

class UiLoop {
public:
    using TimerId = uint64_t;  // 0 is never a valid id
    virtual ~UiLoop() = default;

    // Queues fn to run on the loop's thread. Safe to call from any thread.
    virtual void post(std::function<void()> fn) = 0;
    // Arms a one-shot timer on the loop's thread; it fires once after ms.
    virtual TimerId startTimer(uint32_t ms, std::function<void()> fn) = 0;
    // Disarms a timer that has not fired yet; unknown or fired ids are ignored.
    virtual void stopTimer(TimerId id) = 0;
    // Milliseconds of the loop's monotonic clock.
    virtual int64_t nowMs() const = 0;
    // How long the loop's thread may keep running back-to-back script steps
    // before it returns to its other events. Zero: exactly one step per post.
    virtual std::chrono::microseconds stepBatchBudget() const { return std::chrono::microseconds(2000); }
};

}  // namespace mrv
