/*
 * Runs posted calls and one-shot timers on the thread inside run(), under one mutex. Posted calls
 * go before due timers, and each callback runs with the lock released, so it may post or arm
 * timers itself. post, startTimer and quit wake the waiting thread through the condition variable.
 */
#include "core/StdLoop.h"

namespace mrv {

void StdLoop::post(std::function<void()> fn) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(fn));
    }
    cv_.notify_one();
}

UiLoop::TimerId StdLoop::startTimer(uint32_t ms, std::function<void()> fn) {
    TimerId id;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        // The key pairs the due time with the id, so two timers due at the same instant stay apart
        // and fire in the order they were armed.
        timers_.emplace(std::make_pair(Clock::now() + std::chrono::milliseconds(ms), id), std::move(fn));
    }
    cv_.notify_one();
    return id;
}

void StdLoop::stopTimer(TimerId id) {
    std::lock_guard lock(mutex_);
    // A linear search, because the map is ordered by due time rather than by id; an id that is not
    // found is ignored.
    for (auto it = timers_.begin(); it != timers_.end(); ++it)
        if (it->first.second == id) {
            timers_.erase(it);
            return;
        }
}

int64_t StdLoop::nowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

void StdLoop::run() {
    std::unique_lock lock(mutex_);
    quit_ = false;
    while (!quit_) {
        if (!queue_.empty()) {
            auto fn = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            fn();
            lock.lock();
            continue;
        }
        if (!timers_.empty() && timers_.begin()->first.first <= Clock::now()) {
            auto fn = std::move(timers_.begin()->second);
            timers_.erase(timers_.begin());
            lock.unlock();
            fn();
            lock.lock();
            continue;
        }
        if (timers_.empty())
            cv_.wait(lock);
        else
            cv_.wait_until(lock, timers_.begin()->first.first);
    }
}

void StdLoop::quit() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    cv_.notify_one();
}

}  // namespace mrv
