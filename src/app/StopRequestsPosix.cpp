/*
 * Routes SIGINT and SIGTERM to onStop through a listener thread blocked in sigwait; SIGUSR1, sent
 * to that thread by close, ends its loop.
 */
#include "app/StopRequests.h"

#include <pthread.h>
#include <signal.h>

#include <thread>

namespace mrv {

// A thread of its own waits for the signals; SIGUSR1 tells it to end.
struct StopRequests::Impl {
    sigset_t signals;
    std::thread thread;
};

StopRequests::StopRequests() : impl_(std::make_unique<Impl>()) {
    sigemptyset(&impl_->signals);
    sigaddset(&impl_->signals, SIGINT);
    sigaddset(&impl_->signals, SIGTERM);
    sigaddset(&impl_->signals, SIGUSR1);
    // Threads made later inherit this mask, so the signals stay pending for sigwait instead of
    // running their default actions.
    pthread_sigmask(SIG_BLOCK, &impl_->signals, nullptr);
}

StopRequests::~StopRequests() {
    close();
    pthread_sigmask(SIG_UNBLOCK, &impl_->signals, nullptr);
}

void StopRequests::close() {
    // Without a listening thread there is nothing to stop.
    if (!impl_->thread.joinable()) return;
    pthread_kill(impl_->thread.native_handle(), SIGUSR1);
    impl_->thread.join();
}

void StopRequests::listen(std::function<void()> onStop) {
    impl_->thread = std::thread([this, onStop = std::move(onStop)] {
        int sig = 0;
        while (sigwait(&impl_->signals, &sig) == 0 && sig != SIGUSR1) onStop();
    });
}

}  // namespace mrv
