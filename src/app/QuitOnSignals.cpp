/*
 * Turns SIGTERM, SIGINT and SIGHUP into a quit of app's event loop. The handler only writes one
 * byte to a non-blocking pipe, and a socket notifier on the read end drains it and calls quit on
 * the loop's thread.
 */
#include "app/QuitOnSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <QCoreApplication>
#include <QSocketNotifier>

namespace mrv {
namespace {

int quitPipe[2] = {-1, -1};

void onSignal(int) {
    // errno is saved and restored because write may change it under the code the signal
    // interrupted.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(quitPipe[1], &byte, 1);  // a full pipe has a quit waiting already
    errno = saved;
}

}  // namespace

void QuitOnSignals(QCoreApplication& app) {
    // A second call returns at once because the pipe exists already. If pipe2 fails, the signals
    // keep their default actions.
    if (quitPipe[0] >= 0 || pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char bytes[16];
        // The pipe is drained fully, so several signals in a row lead to one quit.
        while (read(quitPipe[0], bytes, sizeof bytes) > 0) {
        }
        app.quit();
    });
    struct sigaction quit {};
    quit.sa_handler = onSignal;
    sigemptyset(&quit.sa_mask);
    quit.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &quit, nullptr);
}

}  // namespace mrv
