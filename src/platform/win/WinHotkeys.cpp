#include "platform/win/WinHotkeys.h"

#include <windows.h>

#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "platform/HotkeyNames.h"

namespace mrv::win {
namespace {

// Thread messages of our own: a job to run on the hotkey thread (its address in
// lParam), and the end of the loop.
constexpr UINT kRunJob = WM_APP + 1;
constexpr UINT kQuit = WM_APP + 2;

UINT ModifiersOf(uint32_t code) {
    UINT m = MOD_NOREPEAT;
    if (code & kHotkeyShift) m |= MOD_SHIFT;
    if (code & kHotkeyCtrl) m |= MOD_CONTROL;
    if (code & kHotkeyAlt) m |= MOD_ALT;
    if (code & kHotkeyWin) m |= MOD_WIN;
    return m;
}

}  // namespace

struct WinHotkeys::Impl {
    std::thread thread;
    DWORD threadId = 0;
    std::map<uint32_t, int> ids;  // code -> RegisterHotKey id; the hotkey thread's alone
    int nextId = 1;
    std::mutex handlerMutex;
    Pressed handler;

    Impl() {
        std::promise<DWORD> started;
        std::future<DWORD> id = started.get_future();
        thread = std::thread([this, &started] { loop(started); });
        threadId = id.get();
    }

    ~Impl() {
        PostThreadMessageW(threadId, kQuit, 0, 0);
        thread.join();
    }

    void loop(std::promise<DWORD>& started) {
        MSG msg;
        PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);  // the queue exists from here on
        started.set_value(GetCurrentThreadId());
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (msg.message == kQuit) break;
            if (msg.message == kRunJob) {
                (*reinterpret_cast<std::function<void()>*>(msg.lParam))();
            } else if (msg.message == WM_HOTKEY) {
                const int id = static_cast<int>(msg.wParam);
                for (const auto& [code, registered] : ids)
                    if (registered == id) {
                        std::lock_guard lock(handlerMutex);
                        if (handler) handler(code);
                    }
            }
        }
        for (const auto& [code, id] : ids) UnregisterHotKey(nullptr, id);
        ids.clear();
    }

    // Runs job on the hotkey thread and waits for it.
    void onThread(std::function<void()> job) {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        std::function<void()> wrapped = [&] {
            job();
            std::lock_guard lock(m);
            done = true;
            cv.notify_all();
        };
        if (!PostThreadMessageW(threadId, kRunJob, 0, reinterpret_cast<LPARAM>(&wrapped))) return;
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return done; });
    }
};

WinHotkeys::WinHotkeys() : impl_(std::make_unique<Impl>()) {}

WinHotkeys::~WinHotkeys() = default;

bool WinHotkeys::registerHotkey(uint32_t code) {
    const UINT vk = code & kHotkeyKeyMask;
    if (vk == 0) return false;
    bool ok = false;
    impl_->onThread([&] {
        if (impl_->ids.count(code)) {
            ok = true;
            return;
        }
        const int id = impl_->nextId++;
        if (RegisterHotKey(nullptr, id, ModifiersOf(code), vk)) {
            impl_->ids[code] = id;
            ok = true;
        }
    });
    return ok;
}

void WinHotkeys::unregisterHotkey(uint32_t code) {
    impl_->onThread([&] {
        const auto it = impl_->ids.find(code);
        if (it == impl_->ids.end()) return;
        UnregisterHotKey(nullptr, it->second);
        impl_->ids.erase(it);
    });
}

void WinHotkeys::setPressedHandler(Pressed handler) {
    std::lock_guard lock(impl_->handlerMutex);
    impl_->handler = std::move(handler);
}

}  // namespace mrv::win
