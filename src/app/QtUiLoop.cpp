#include "app/QtUiLoop.h"

#include <QTimer>
#include <chrono>
#include <climits>

namespace mrv {

QtUiLoop::QtUiLoop(QObject* parent) : QObject(parent) {}

QtUiLoop::~QtUiLoop() {
    for (auto& [id, p] : timers_) delete p.timer;
}

void QtUiLoop::post(std::function<void()> fn) {
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

int64_t QtUiLoop::nowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

UiLoop::TimerId QtUiLoop::startTimer(uint32_t ms, std::function<void()> fn) {
    TimerId id = nextId_++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    // Coarse timers may fire up to 5 % early; script waits must not.
    timer->setTimerType(Qt::PreciseTimer);
    timers_[id] = Pending{timer, nowMs() + static_cast<int64_t>(ms), std::move(fn)};
    connect(timer, &QTimer::timeout, this, [this, id] { fireTimer(id); });
    // Never fires from inside this call, however short the interval.
    timer->start(static_cast<int>(std::min<uint32_t>(ms, INT_MAX / 2)));
    return id;
}

void QtUiLoop::fireTimer(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    const int64_t left = it->second.due - nowMs();
    if (left > 0) {
        // QTimer takes an int: long pauses (up to 999 hours) are waited in pieces.
        it->second.timer->start(static_cast<int>(std::min<int64_t>(left, INT_MAX / 2)));
        return;
    }
    auto fn = std::move(it->second.fn);
    it->second.timer->deleteLater();
    timers_.erase(it);
    fn();
}

void QtUiLoop::stopTimer(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    it->second.timer->stop();
    it->second.timer->deleteLater();
    timers_.erase(it);
}

}  // namespace mrv
