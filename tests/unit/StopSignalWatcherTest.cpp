// The player's watcher of SIGINT and SIGTERM. Its destructor does not wait for
// its thread, so a watcher that is gone must neither call its owner again nor
// swallow a stop signal meant for the next one. Each case runs in a child
// process of its own: the signals must be blocked in every thread of it, which
// the test program's other threads are not.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "program/PlayerSignals.h"

namespace mrv {
namespace {

using namespace std::chrono_literals;

// Runs body in a forked child with the stop signals blocked; its exit status.
int inChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        BlockStopSignals();
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

bool waitUntil(const std::atomic<int>& count, int wanted) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (count.load() < wanted)
        if (std::chrono::steady_clock::now() > end) return false;
        else std::this_thread::sleep_for(1ms);
    return true;
}

TEST(StopSignalWatcherTest, EachStopSignalReachesTheWatcherThenTheNextOneOnceTheFirstIsGone) {
    // 0: as expected; 1: a signal was not seen; 2: the old watcher was called after its end.
    const int status = inChild([] {
        std::atomic<int> first{0}, second{0};
        {
            StopSignalWatcher watcher([&first] { ++first; });
            kill(getpid(), SIGTERM);
            if (!waitUntil(first, 1)) return 1;
            kill(getpid(), SIGINT);
            if (!waitUntil(first, 2)) return 1;
        }
        // At once, while the first watcher's thread may still be waking up.
        kill(getpid(), SIGINT);
        StopSignalWatcher next([&second] { ++second; });
        if (!waitUntil(second, 1)) return 1;
        std::this_thread::sleep_for(50ms);
        return first.load() == 2 && second.load() == 1 ? 0 : 2;
    });
    EXPECT_EQ(status, 0);
}

TEST(StopSignalWatcherTest, AnOutsideUsr1IsLetGo) {
    const int status = inChild([] {
        std::atomic<int> stops{0};
        StopSignalWatcher watcher([&stops] { ++stops; });
        kill(getpid(), SIGUSR1);
        std::this_thread::sleep_for(50ms);
        if (stops.load() != 0) return 2;
        kill(getpid(), SIGTERM);  // and the watcher still answers
        return waitUntil(stops, 1) ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace mrv
