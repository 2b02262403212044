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
    terminated_.store(true);
    if (state_.load() == State::Held) setState(State::Running);  // it is about to end
    // A held worker is let go at once so that it ends now rather than when its
    // timer would have fired.
    holdGate_.fetch_add(1);
    workerWake_.notifyAll();
}

void TmyTread::Suspend() { held_.store(true); }

void TmyTread::Resume() {
    if (held_.load() && state_.load() == State::Held) setState(State::Running);  // about to ask for a step
    held_.store(false);
    holdGate_.fetch_add(1);
    workerWake_.notifyAll();
}

void TmyTread::Abandon() {
    terminated_.store(true);
    int expected = kRequested;
    if (slot_.compare_exchange_strong(expected, kDone)) {
        stepOk_.store(false);
        workerWake_.notifyAll();
    }
    holdGate_.fetch_add(1);
    workerWake_.notifyAll();
}

void TmyTread::Execute() {
    // Priority levels 0..4 map to two steps below normal .. two steps above.
    if (priorityLevel_ >= 0 && priorityLevel_ <= 4) system_.setCurrentThreadPriority(priorityLevel_ - 2);
    setState(State::Running);
    while (!terminated_.load()) {
        if (!handOver()) break;
        while (held_.load() && !terminated_.load()) {
            uint32_t gate = holdGate_.load();
            setState(State::Held);
            workerWake_.waitUntil([&] { return holdGate_.load() != gate || !held_.load() || terminated_.load(); });
        }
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
    workerWake_.waitUntil([this] { return slot_.load(std::memory_order_acquire) != kRequested; });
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
            while (ok && budget.count() != 0 && gentle_ != 1 && !held_.load() && !terminated_.load() &&
                   Clock::now() < end)
                ok = step_();
            if (afterSteps_) afterSteps_();
            stepOk_.store(ok);
            setState(State::Running);  // the worker is about to run again
            slot_.store(kDone, std::memory_order_release);
            workerWake_.notifyAll();
        }
        if (budget.count() == 0) break;
        // Stay a moment for the worker's next request instead of going back to
        // the loop, as long as the batch budget lasts.
        auto spinEnd = std::min(Clock::now() + kLoopSpin, end);
        int s;
        while ((s = slot_.load()) != kRequested && !terminated_.load() && !held_.load() &&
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
