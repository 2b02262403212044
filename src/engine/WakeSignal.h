#pragma once
// WakeSignal: lets one thread sleep until another has changed some shared
// state and says so. The state itself lives elsewhere (atomics); the signal
// only carries the wake-up. Waiting checks the condition under the signal's
// lock and notifying takes that lock, so a change made just before the waiter
// goes to sleep cannot be missed.
//
// std::atomic::wait would do the same with less code, but some standard
// libraries (MinGW's, for one) implement it with a notifier that does not take
// the lock and loses wake-ups.
#include <condition_variable>
#include <mutex>

namespace mrv {

class WakeSignal {
public:
    // Blocks until ready() returns true; ready() runs with the lock held.
    template <class Ready>
    void waitUntil(Ready ready) const {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, ready);
    }
    // Call after changing the state that waiters test.
    void notifyAll() const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable cv_;
};

}  // namespace mrv
