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
    stateWake_.notifyAll();
}

void TmyTread::waitUntilIdle() const {
    stateWake_.waitUntil([this] {
        State s = state_.load();
        return s == State::WaitingForStep || s == State::Held || s == State::Ended;
    });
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

void TmyTread::Suspend() { holds_.fetch_add(1); }

void TmyTread::ReleaseAndRunSteps() {
    int n = holds_.load();
    if (n <= 0) return;
    if (n == 1 && gentle_ != 1 && !terminated_.load() && loop_.stepBatchBudget().count() != 0) {
        runReleasedSteps();
        return;
    }
    if (n == 1 && state_.load() == State::Held) setState(State::Running);  // about to ask for a step
    {
        std::lock_guard lock(holdMutex_);
        holds_.store(n - 1);  // only the loop's thread changes the count
    }
    holdCv_.notify_all();
}

void TmyTread::runReleasedSteps() {
    // Released, the worker would only ask for its next step at once: those
    // steps run here, as a drain runs them, while it sleeps on. It is woken only
    // when it has something to do (no hold left, a stop, an error), so the end
    // of a wait costs no thread hand-over.
    const auto end = Clock::now() + loop_.stepBatchBudget();
    bool ok;
    do {
        ok = step_();
    } while (ok && holds_.load() == 1 && !terminated_.load() && Clock::now() < end);
    if (afterSteps_) afterSteps_();
    int left;
    {
        std::lock_guard lock(holdMutex_);
        if (!ok) terminated_.store(true);  // the step's error ends the worker
        left = holds_.fetch_sub(1) - 1;
    }
    if (left == 0 || !ok) {
        if (state_.load() == State::Held) setState(State::Running);
        holdCv_.notify_all();
    }
}

void TmyTread::Abandon() {
    {
        std::lock_guard lock(holdMutex_);
        terminated_.store(true);
    }
    int expected = kRequested;
    if (slot_.compare_exchange_strong(expected, kDone)) {
        stepOk_.store(false);
        slotWake_.notifyAll();
    }
    holdCv_.notify_all();
}

void TmyTread::hold() {
    std::unique_lock lock(holdMutex_);
    auto released = [this] { return holds_.load() == 0 || terminated_.load(); };
    if (released()) return;
    setState(State::Held);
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
        loop_.post([self] { self->drain(); });
    }
    setState(State::WaitingForStep);
    auto spinEnd = Clock::now() + kWorkerSpin;
    while (slot_.load(std::memory_order_acquire) == kRequested && Clock::now() < spinEnd) cpuRelax();
    slotWake_.waitUntil([this] { return slot_.load(std::memory_order_acquire) != kRequested; });
    setState(State::Running);
    slot_.store(kIdle);
    return stepOk_.load();
}

void TmyTread::drain() {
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
            slotWake_.notifyAll();
        }
        if (budget.count() == 0) break;
        // Stay a moment for the worker's next request instead of going back to
        // the loop, as long as the batch budget lasts.
        auto spinEnd = std::min(Clock::now() + kLoopSpin, end);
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
        loop_.post([self] { self->drain(); });
    }
}

}  // namespace mrv
