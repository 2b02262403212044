#include "engine/Worker.h"

#include <chrono>

#include "platform/System.h"

namespace mrv {
namespace {

using Clock = std::chrono::steady_clock;

// Short spins spare a sleep and a wake-up on the other core when steps follow
// each other closely; past them both sides block.
constexpr auto kWorkerSpin = std::chrono::microseconds(60);
constexpr auto kLoopSpin = std::chrono::microseconds(40);
// At the end of a hold both threads are awake at about the same moment: each
// waits this long for the other before going to sleep.
constexpr auto kResumeSpin = std::chrono::microseconds(300);

inline void cpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

TmyTread::TmyTread(UiLoop& loop, System& system, Step step, int32_t gentle, int32_t priorityLevel,
                   std::function<void()> afterSteps)
    : loop_(loop),
      system_(system),
      step_(std::move(step)),
      afterSteps_(std::move(afterSteps)),
      gentle_(gentle),
      priorityLevel_(priorityLevel) {}

TmyTread::~TmyTread() {
    Abandon();
    join();
}

void TmyTread::Start() {
    auto self = shared_from_this();
    thread_ = std::thread([self] { self->Execute(); });
}

void TmyTread::join() {
    if (!thread_.joinable()) return;
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();  // the last reference went away on the worker itself, as it ends
    else
        thread_.join();
}

void TmyTread::setState(State s) {
    state_.store(s);
    state_.notify_all();
}

void TmyTread::waitUntilIdle() const {
    for (;;) {
        State s = state_.load();
        if (s == State::WaitingForStep || s == State::Held || s == State::Ended) return;
        state_.wait(s);
    }
}

void TmyTread::Terminate() {
    if (state_.load() == State::Held) setState(State::Running);  // it is about to end
    // A held worker is let go at once so that it ends now rather than when its
    // timer would have fired.
    {
        std::lock_guard lock(holdMutex_);
        terminated_.store(true);
    }
    holdCv_.notify_all();
}

void TmyTread::Suspend(Clock::time_point releaseAt) {
    holds_.fetch_add(1);
    expectRelease(releaseAt);
}

void TmyTread::expectRelease(Clock::time_point releaseAt) {
    // With two holds the later timer lets the worker go.
    const int64_t at = releaseAt.time_since_epoch().count();
    int64_t known = releaseAt_.load();
    while (at > known && !releaseAt_.compare_exchange_weak(known, at)) {
    }
}

void TmyTread::Resume() {
    int n = holds_.load();
    if (n <= 0) return;
    if (n == 1 && state_.load() == State::Held) setState(State::Running);  // about to ask for a step
    {
        std::lock_guard lock(holdMutex_);
        holds_.store(n - 1);  // only the loop's thread changes the count
        if (n == 1) releaseAt_.store(0);
    }
    holdCv_.notify_all();
    // The worker asks for its next step at once: wait for the request here and
    // run the step now instead of going back to the loop and being woken again.
    if (n == 1 && gentle_ != 1 && loop_.stepBatchBudget().count() != 0) drain(kResumeSpin);
}

void TmyTread::Abandon() {
    {
        std::lock_guard lock(holdMutex_);
        terminated_.store(true);
    }
    int expected = kRequested;
    if (slot_.compare_exchange_strong(expected, kDone)) {
        stepOk_.store(false);
        slot_.notify_all();
    }
    holdCv_.notify_all();
}

void TmyTread::hold() {
    std::unique_lock lock(holdMutex_);
    auto released = [this] { return holds_.load() == 0 || terminated_.load(); };
    if (released()) return;
    setState(State::Held);
    const int64_t at = releaseAt_.load();
    if (at != 0 && !holdCv_.wait_until(lock, Clock::time_point(Clock::duration(at)), released)) {
        lock.unlock();
        const auto spinEnd = Clock::now() + kResumeSpin;
        while (!released() && Clock::now() < spinEnd) cpuRelax();
        lock.lock();
    }
    holdCv_.wait(lock, released);
}

void TmyTread::Execute() {
    // Priority levels 0..4 map to two steps below normal .. two steps above.
    if (priorityLevel_ >= 0 && priorityLevel_ <= 4) system_.setCurrentThreadPriority(priorityLevel_ - 2);
    setState(State::Running);
    while (!terminated_.load()) {
        if (!handOver()) break;
        hold();
        setState(State::Running);
        if (terminated_.load()) break;
        if (gentle_ == 1) system_.sleep(11);
    }
    setState(State::Ended);
}

bool TmyTread::handOver() {
    slot_.store(kRequested);
    if (!listening_.load()) {
        auto self = shared_from_this();
        loop_.post([self] { self->drain(kLoopSpin); });
    }
    setState(State::WaitingForStep);
    auto spinEnd = Clock::now() + kWorkerSpin;
    while (slot_.load(std::memory_order_acquire) == kRequested && Clock::now() < spinEnd) cpuRelax();
    while (slot_.load(std::memory_order_acquire) == kRequested) slot_.wait(kRequested);
    setState(State::Running);
    slot_.store(kIdle);
    return stepOk_.load();
}

void TmyTread::drain(std::chrono::microseconds spin) {
    const auto budget = loop_.stepBatchBudget();
    const auto end = Clock::now() + budget;
    listening_.store(true);
    for (;;) {
        if (slot_.load() == kRequested) {
            // A step asked for before a stop is not run after it.
            bool ok = !terminated_.load() && step_();
            // The worker would only ask for the next step at once: while nothing
            // holds or stops it and it has no pause to make, the steps that follow
            // run here too, so a busy desktop costs no hand-over per line.
            while (ok && budget.count() != 0 && gentle_ != 1 && holds_.load() == 0 && !terminated_.load() &&
                   Clock::now() < end)
                ok = step_();
            if (afterSteps_) afterSteps_();
            stepOk_.store(ok);
            setState(State::Running);  // the worker is about to run again
            slot_.store(kDone, std::memory_order_release);
            slot_.notify_all();
        }
        if (budget.count() == 0) break;
        // Stay a moment for the worker's next request instead of going back to
        // the loop, as long as the batch budget lasts.
        auto spinEnd = std::min(Clock::now() + spin, end);
        int s;
        while ((s = slot_.load()) != kRequested && !terminated_.load() && holds_.load() == 0 &&
               state_.load() != State::Ended && Clock::now() < spinEnd)
            cpuRelax();
        if (s != kRequested || Clock::now() >= end) break;
    }
    listening_.store(false);
    // The worker may have seen listening_ set and not posted its request.
    if (slot_.load() == kRequested) {
        auto self = shared_from_this();
        loop_.post([self] { self->drain(kLoopSpin); });
    }
}

}  // namespace mrv
