/*
 * Runs a UiLoop in which nothing happens by itself: post queues calls for runOne, and timers sit
 * in a map keyed by (due time, id), so begin() is always the earliest, with ties going to the
 * lower id. One mutex guards the queue, timers and clock, and each call runs with the lock
 * released, so it may post or start timers.
 */
#include "ManualLoop.h"

namespace mrv {

void ManualLoop::post(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(fn));
}

UiLoop::TimerId ManualLoop::startTimer(uint32_t ms, std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    TimerId id = nextId_++;
    timers_.emplace(std::make_pair(now_ + static_cast<int64_t>(ms), id), std::move(fn));
    return id;
}

void ManualLoop::stopTimer(TimerId id) {
    std::lock_guard lock(mutex_);
    // The map is ordered by due time, so the id is found by a linear scan; an unknown or already
    // fired id does nothing.
    for (auto it = timers_.begin(); it != timers_.end(); ++it)
        if (it->first.second == id) {
            timers_.erase(it);
            return;
        }
}

int64_t ManualLoop::nowMs() const {
    std::lock_guard lock(mutex_);
    return now_;
}

bool ManualLoop::runOne() {
    std::function<void()> fn;
    {
        std::lock_guard lock(mutex_);
        if (queue_.empty()) return false;
        fn = std::move(queue_.front());
        queue_.pop_front();
    }
    fn();
    return true;
}

size_t ManualLoop::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void ManualLoop::advance(int64_t ms) {
    int64_t target;
    {
        std::lock_guard lock(mutex_);
        target = now_ + ms;
    }
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard lock(mutex_);
            if (timers_.empty() || timers_.begin()->first.first > target) {
                now_ = target;
                return;
            }
            auto it = timers_.begin();
            // now_ becomes each timer's own due time before it runs: with timers at 5 and 20,
            // advance(10) fires the first at 5, and a 10 ms timer started there falls at 15 and
            // fires too.
            now_ = it->first.first;
            fn = std::move(it->second);
            timers_.erase(it);
        }
        fn();
    }
}

int64_t ManualLoop::nextTimerIn() const {
    std::lock_guard lock(mutex_);
    if (timers_.empty()) return -1;
    return timers_.begin()->first.first - now_;
}

size_t ManualLoop::armedTimers() const {
    std::lock_guard lock(mutex_);
    return timers_.size();
}

}  // namespace mrv
