#pragma once
// TmyTread: the worker that paces a run. It does nothing but hand one step at a
// time to the user-interface thread and wait until the step has run; it can be
// held between steps (WAIT, WAITMS, the pause between passes) and asked to end.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "core/UiLoop.h"
#include "engine/WakeSignal.h"

namespace mrv {

class System;

class TmyTread : public std::enable_shared_from_this<TmyTread> {
public:
    enum class State { Starting, Running, WaitingForStep, Held, Ended };
    // The step runs on the loop's thread; false ends the worker (an error).
    using Step = std::function<bool()>;

    // afterSteps runs on the loop's thread whenever a run of steps ends there.
    TmyTread(UiLoop& loop, System& system, Step step, int32_t gentle, int32_t priorityLevel,
             std::function<void()> afterSteps = {});
    ~TmyTread();
    TmyTread(const TmyTread&) = delete;
    TmyTread& operator=(const TmyTread&) = delete;

    void Start();
    // Loop's thread only:
    void Terminate();  // the worker ends at its next check, or at once when held
    // Holds nest: each Suspend adds one, each ReleaseAndRunSteps takes one
    // away, and the worker asks for its next step only when none is left.
    // Releasing the last hold runs the next steps at once, on the loop's thread
    // for up to the loop's step budget (not in a gentle run, nor when the loop
    // gives no budget), and wakes the worker only when it has something to do.
    void Suspend();  // hold the worker once the running step returns
    void ReleaseAndRunSteps();
    // Ends the worker even when the loop will never run its pending step again.
    void Abandon();

    State state() const { return state_.load(); }
    bool Finished() const { return state_.load() == State::Ended; }
    void join();
    // Blocks until the worker waits for a step, is held, or has ended.
    void waitUntilIdle() const;

private:
    enum Slot : int { kIdle, kRequested, kDone };
    void Execute();
    bool handOver();
    void drain();
    void hold();
    void runReleasedSteps();
    void setState(State s);

    UiLoop& loop_;
    System& system_;
    Step step_;
    std::function<void()> afterSteps_;
    const int32_t gentle_;
    const int32_t priorityLevel_;
    std::thread thread_;

    std::atomic<int> slot_{kIdle};
    std::atomic<bool> stepOk_{true};
    std::atomic<bool> listening_{false};
    std::atomic<bool> terminated_{false};
    std::atomic<int> holds_{0};
    std::mutex holdMutex_;  // with holdCv_: the held worker's sleep
    std::condition_variable holdCv_;
    std::atomic<State> state_{State::Starting};
    WakeSignal slotWake_;   // slot_ left kRequested
    WakeSignal stateWake_;  // state_ changed
};

}  // namespace mrv
