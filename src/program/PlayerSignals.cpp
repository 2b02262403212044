#include "program/PlayerSignals.h"

#include <pthread.h>
#include <signal.h>

namespace mrv {
namespace {

// The watcher is woken for its end by a signal of its own, sent to its thread
// alone; one from outside (kill -USR1) is taken and let go.
constexpr int kWakeSignal = SIGUSR1;

sigset_t StopSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, kWakeSignal);
    return set;
}

}  // namespace

void BlockStopSignals() {
    const sigset_t set = StopSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // Blocked first, then the disposition: no moment where a signal could kill.
    // A signal that is ignored may be thrown away even while blocked, so an
    // inherited SIG_IGN would make sigwait miss it.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    for (int sig : {SIGINT, SIGTERM, kWakeSignal}) sigaction(sig, &dfl, nullptr);
}

StopSignalWatcher::StopSignalWatcher(std::function<void()> onStop) {
    BlockStopSignals();  // harmless when main did it already; the thread inherits the block
    thread_ = std::thread([this, onStop = std::move(onStop)] {
        const sigset_t set = StopSet();
        int sig = 0;
        while (sigwait(&set, &sig) == 0) {
            if (sig != kWakeSignal)
                onStop();
            else if (stopping_.load())
                return;  // ours, from the destructor; one from outside is let go
        }
    });
}

StopSignalWatcher::~StopSignalWatcher() {
    stopping_.store(true);
    pthread_kill(thread_.native_handle(), kWakeSignal);
    thread_.join();
}

}  // namespace mrv
