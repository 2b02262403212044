#include "program/PlayerSignals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <mutex>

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

struct StopSignalWatcher::Shared {
    std::mutex mutex;  // held while onStop runs, and by the destructor
    bool stopping = false;
    std::function<void()> onStop;
};

StopSignalWatcher::StopSignalWatcher(std::function<void()> onStop) : shared_(std::make_shared<Shared>()) {
    BlockStopSignals();  // harmless when main did it already; the thread inherits the block
    shared_->onStop = std::move(onStop);
    thread_ = std::thread([shared = shared_] {
        const sigset_t set = StopSet();
        int sig = 0;
        while (sigwait(&set, &sig) == 0) {
            {
                std::lock_guard lock(shared->mutex);
                if (!shared->stopping) {
                    if (sig != kWakeSignal) shared->onStop();  // one from outside (kill -USR1) is let go
                    continue;
                }
            }
            // A stop signal taken after the destructor belongs to whoever
            // watches next: handed on once this thread has its own wake-up.
            if (sig != kWakeSignal) {
                sigset_t wake;
                sigemptyset(&wake);
                sigaddset(&wake, kWakeSignal);
                int ours = 0;
                sigwait(&wake, &ours);
                kill(getpid(), sig);
            }
            return;
        }
    });
}

// Joining would make the end of every run wait until this thread has been
// given the processor to see its wake-up, which on a busy machine can take
// longer than a short run itself: once stopping is set under the lock, the
// thread calls nothing of the watcher's owner and ends on its own.
StopSignalWatcher::~StopSignalWatcher() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        shared_->onStop = nullptr;
    }
    pthread_kill(thread_.native_handle(), kWakeSignal);  // it waits for this signal, so it is still there
    thread_.detach();
}

}  // namespace mrv
