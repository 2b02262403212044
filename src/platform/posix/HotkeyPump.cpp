#include "platform/posix/HotkeyPump.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace mrv {

HotkeyPump::HotkeyPump(HotkeyService& service) {
    if (pipe(wake_) != 0) wake_[0] = wake_[1] = -1;
    thread_ = std::thread([this, &service] {
        pollfd fds[2] = {{service.eventFd(), POLLIN, 0}, {wake_[0], POLLIN, 0}};
        const bool canWake = wake_[0] >= 0;
        while (!stop_.load()) {
            service.processPending();
            // Without a wake-up pipe the stop flag is looked at five times a second.
            poll(fds, canWake ? 2 : 1, canWake ? -1 : 200);
        }
    });
}

HotkeyPump::~HotkeyPump() {
    stop_.store(true);
    if (wake_[1] >= 0) {
        const char byte = 0;
        ssize_t n;
        do n = write(wake_[1], &byte, 1);
        while (n < 0 && errno == EINTR);
    }
    thread_.join();
    for (int fd : wake_)
        if (fd >= 0) close(fd);
}

}  // namespace mrv
