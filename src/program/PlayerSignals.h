#pragma once
// SIGINT and SIGTERM in the command-line player: they stop the run as the Stop
// button does, whenever they come, however many.
//
// BlockStopSignals runs first thing in main, before any thread exists, so that
// every thread inherits the block and no signal is ever delivered the default
// way (which would kill the player with the X keymap still changed). The
// signals then wait as pending until StopSignalWatcher takes them with sigwait;
// those that come after it has ended stay pending until the process exits.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace mrv {

// That a run has finished stopping, for a thread that must not return before
// (the Windows console's close handler: the process ends when it returns).
// A mutex and a condition variable: MinGW's std::atomic wait can lose a wake-up.
class StopCompletion {
public:
    void reset() {
        std::lock_guard lock(mutex_);
        done_ = false;
    }
    void finished() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        cv_.notify_all();
    }
    // True once finished() was called, false when the time ran out first.
    bool waitFor(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, timeout, [this] { return done_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool done_ = false;
};

// Blocks SIGINT and SIGTERM in the calling thread and resets an inherited
// "ignore" (a background job of a shell script starts with SIGINT ignored),
// so that a stop signal is always kept pending and seen. Never undone.
void BlockStopSignals();

// A thread that calls onStop for every SIGINT or SIGTERM until destroyed.
// The signals must be blocked (BlockStopSignals) before it starts. The
// destructor does not wait for the thread: once it returns, onStop is never
// called again, and the thread ends by itself soon after.
class StopSignalWatcher {
public:
    explicit StopSignalWatcher(std::function<void()> onStop);
    ~StopSignalWatcher();
    StopSignalWatcher(const StopSignalWatcher&) = delete;
    StopSignalWatcher& operator=(const StopSignalWatcher&) = delete;

    struct Shared;  // what the thread keeps after the watcher is gone

private:
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace mrv
