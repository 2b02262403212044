#include "winui/WinUiLoop.h"

#include <windows.h>

#include <chrono>
#include <deque>
#include <map>
#include <mutex>

#include "winui/WinEditKit.h"

namespace mrv::winui {
namespace {

constexpr UINT kWake = WM_APP + 0x51;
// The timer that resumes a long queue once the window's input, painting and
// timers have had their turn. Timer ids of the engine start far below it.
constexpr UINT_PTR kResumeTimer = ~static_cast<UINT_PTR>(0) >> 1;
constexpr const wchar_t* kClass = L"MorvaneUiLoop";

}  // namespace

struct WinUiLoop::Impl {
    explicit Impl(WinUiLoop& owner) : loop(owner) {
        kit::RegisterClassOnce(kClass, kit::WindowProc<Impl>, nullptr);
        CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, kit::Instance(), this);
    }
    ~Impl() {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);  // nothing reaches this object any more
        DestroyWindow(hwnd_);
    }
    LRESULT handle(UINT msg, WPARAM w, LPARAM l);
    void runQueued();
    void fireTimer(TimerId id);
    void armTimer(TimerId id, int64_t ms);

    WinUiLoop& loop;
    HWND hwnd_ = nullptr;
    std::mutex mutex;
    std::deque<std::function<void()>> queue;  // guarded by mutex
    bool wakePosted = false;                  // guarded by mutex
    struct Pending {
        int64_t due;
        std::function<void()> fn;
    };
    std::map<TimerId, Pending> timers;  // the loop's thread only
    TimerId nextId = 1;
};

WinUiLoop::WinUiLoop() : impl_(std::make_unique<Impl>(*this)) {}
WinUiLoop::~WinUiLoop() = default;

int64_t WinUiLoop::nowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void WinUiLoop::post(std::function<void()> fn) {
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->queue.push_back(std::move(fn));
        wake = !impl_->wakePosted;
        impl_->wakePosted = true;
    }
    if (wake) PostMessageW(impl_->hwnd_, kWake, 0, 0);
}

void WinUiLoop::Impl::runQueued() {
    // The calls queued by now, and those they queue while the budget lasts;
    // each is taken out before it runs, so that a call that opens a modal
    // loop lets the rest run from inside it.
    const auto start = std::chrono::steady_clock::now();
    const auto budget = loop.stepBatchBudget();
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (queue.empty()) {
                wakePosted = false;
                return;
            }
            fn = std::move(queue.front());
            queue.pop_front();
        }
        fn();
        if (std::chrono::steady_clock::now() - start >= budget) break;
    }
    // More is queued. Posted messages come before input, painting and timers:
    // while any of those wait, the queue resumes after them on a short timer.
    if (HIWORD(GetQueueStatus(QS_INPUT | QS_PAINT | QS_TIMER)) != 0)
        SetTimer(hwnd_, kResumeTimer, USER_TIMER_MINIMUM, nullptr);
    else
        PostMessageW(hwnd_, kWake, 0, 0);
}

UiLoop::TimerId WinUiLoop::startTimer(uint32_t ms, std::function<void()> fn) {
    const TimerId id = impl_->nextId++;
    impl_->timers[id] = Impl::Pending{nowMs() + static_cast<int64_t>(ms), std::move(fn)};
    impl_->armTimer(id, ms);  // SetTimer never fires from inside this call
    return id;
}

void WinUiLoop::Impl::armTimer(TimerId id, int64_t ms) {
    // SetTimer takes at most USER_TIMER_MAXIMUM (about 24.8 days): longer waits go in pieces.
    const UINT interval = static_cast<UINT>(ms < 1 ? 1 : (ms > 0x7FFFFFFF ? 0x7FFFFFFF : ms));
    SetTimer(hwnd_, static_cast<UINT_PTR>(id), interval, nullptr);
}

void WinUiLoop::Impl::fireTimer(TimerId id) {
    KillTimer(hwnd_, static_cast<UINT_PTR>(id));
    auto it = timers.find(id);
    if (it == timers.end()) return;
    const int64_t left = it->second.due - loop.nowMs();
    if (left > 0) {  // early (a coarse tick) or a piece of a long wait
        armTimer(id, left);
        return;
    }
    auto fn = std::move(it->second.fn);
    timers.erase(it);
    fn();
}

void WinUiLoop::stopTimer(TimerId id) {
    auto it = impl_->timers.find(id);
    if (it == impl_->timers.end()) return;
    KillTimer(impl_->hwnd_, static_cast<UINT_PTR>(id));
    impl_->timers.erase(it);
}

LRESULT WinUiLoop::Impl::handle(UINT msg, WPARAM w, LPARAM l) {
    if (msg == kWake) {
        runQueued();
        return 0;
    }
    if (msg == WM_TIMER) {
        if (w == kResumeTimer) {
            KillTimer(hwnd_, kResumeTimer);
            runQueued();
        } else {
            fireTimer(static_cast<TimerId>(w));
        }
        return 0;
    }
    return DefWindowProcW(hwnd_, msg, w, l);
}

}  // namespace mrv::winui
