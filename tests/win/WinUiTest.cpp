// The Win32 windows' pieces that need no user: the engine's loop on a message
// loop (WinUiLoop) and the update check's rules for answers and redirects.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "winui/WinUiLoop.h"
#include "winui/WinUpdateCheck.h"

namespace mrv::winui {
namespace {

// Dispatches this thread's messages until done() or a generous limit; false at the limit.
template <class Done>
bool PumpUntil(Done done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        MSG m;
        if (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&m);
        } else {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        }
    }
    return true;
}

TEST(WinUiLoop, CallsPostedFromOtherThreadsRunOnTheLoopsThreadInOrder) {
    WinUiLoop loop;
    const DWORD loopThread = GetCurrentThreadId();
    std::vector<int> order;
    std::vector<DWORD> threads;
    std::thread poster([&] {
        for (int i = 0; i < 100; ++i)
            loop.post([&, i] {
                order.push_back(i);
                threads.push_back(GetCurrentThreadId());
            });
    });
    poster.join();
    ASSERT_TRUE(PumpUntil([&] { return order.size() == 100; }));
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
    for (DWORD t : threads) EXPECT_EQ(t, loopThread);
}

TEST(WinUiLoop, TimersFireOnceNeverEarlyAndNotWhenStopped) {
    WinUiLoop loop;
    const int64_t start = loop.nowMs();
    int64_t firedAt = -1;
    int fired = 0, stoppedFired = 0, zeroFired = 0;
    loop.startTimer(120, [&] {
        firedAt = loop.nowMs();
        ++fired;
    });
    const UiLoop::TimerId stopped = loop.startTimer(60, [&] { ++stoppedFired; });
    loop.startTimer(0, [&] { ++zeroFired; });
    EXPECT_EQ(zeroFired, 0);  // never from inside startTimer
    loop.stopTimer(stopped);
    loop.stopTimer(stopped);  // twice, and an unknown id: ignored
    loop.stopTimer(12345);
    ASSERT_TRUE(PumpUntil([&] { return fired == 1 && zeroFired == 1; }));
    EXPECT_GE(firedAt - start, 120);
    // Nothing fires twice, and the stopped timer never.
    const int64_t until = loop.nowMs() + 300;
    PumpUntil([&] { return loop.nowMs() >= until; });
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(zeroFired, 1);
    EXPECT_EQ(stoppedFired, 0);
}

TEST(WinUiLoop, AQueueThatNeverEmptiesLetsTimersAndInputThrough) {
    // A script without waits: each step queues the next. Posted messages come
    // before timers in a message queue; the loop must still let the timer run.
    WinUiLoop loop;
    long steps = 0;
    bool stop = false;
    std::function<void()> step = [&] {
        ++steps;
        if (!stop) loop.post(step);
    };
    loop.post(step);
    bool timerFired = false;
    loop.startTimer(30, [&] { timerFired = true; });
    EXPECT_TRUE(PumpUntil([&] { return timerFired; }));
    stop = true;
    EXPECT_GT(steps, 0);
    bool drained = false;  // the last queued step has run: nothing refers to `step` any more
    loop.post([&] { drained = true; });
    EXPECT_TRUE(PumpUntil([&] { return drained; }));
}

TEST(WinUpdateCheck, AnswersAreUtf8OrWindows1251) {
    EXPECT_EQ(WinUpdateCheck::decodeBody("3.2 final"), "3.2 final");
    EXPECT_EQ(WinUpdateCheck::decodeBody("\xD0\x92\xD0\xB5\xD1\x80\xD1\x81\xD0\xB8\xD1\x8F 4"), "Версия 4");
    EXPECT_EQ(WinUpdateCheck::decodeBody("\xC2\xE5\xF0\xF1\xE8\xFF 4"), "Версия 4");  // not valid UTF-8
    EXPECT_EQ(WinUpdateCheck::decodeBody(""), "");
}

TEST(WinUpdateCheck, RedirectsGoToHttpsOrStayOnTheHostWithoutLeavingHttps) {
    struct Case {
        const char* from;
        const char* to;
        bool followed;
    };
    const Case cases[] = {
        {"https://morvane.net/version/morvane.php", "https://cdn.example.org/v.php", true},
        {"http://morvane.net/version/morvane.php", "https://morvane.net/version/morvane.php", true},
        {"http://morvane.net/a", "http://MORVANE.net:8080/b", true},
        {"http://morvane.net/a", "http://other.example.org/b", false},
        {"https://morvane.net/a", "http://morvane.net/b", false},
        {"https://morvane.net/a", "ftp://morvane.net/b", false},
        {"https://morvane.net/a", "not an address", false},
    };
    for (const Case& c : cases) EXPECT_EQ(WinUpdateCheck::redirectAllowed(c.from, c.to), c.followed) << c.from << " -> " << c.to;
}

}  // namespace
}  // namespace mrv::winui
