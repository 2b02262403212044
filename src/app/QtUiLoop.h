#pragma once
// The engine's loop over Qt's event loop: posted calls become queued calls on
// the thread that owns this object, timers are precise single-shot QTimers.
#include <QObject>
#include <map>

#include "core/UiLoop.h"

class QTimer;

namespace mrv {

class QtUiLoop : public QObject, public UiLoop {
public:
    explicit QtUiLoop(QObject* parent = nullptr);
    ~QtUiLoop() override;

    void post(std::function<void()> fn) override;
    TimerId startTimer(uint32_t ms, std::function<void()> fn) override;
    void stopTimer(TimerId id) override;
    int64_t nowMs() const override;

private:
    struct Pending {
        QTimer* timer = nullptr;
        int64_t due = 0;  // nowMs() at which it fires
        std::function<void()> fn;
    };
    // Runs the timer's call once it is due; a long pause not over yet is waited in another piece.
    void fireTimer(TimerId id);

    std::map<TimerId, Pending> timers_;
    TimerId nextId_ = 1;
};

}  // namespace mrv
