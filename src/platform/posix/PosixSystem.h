#pragma once
// The operating system's services on POSIX: time, sleeping, thread priority,
// and sounds; and the executable of a process (/proc).
#include <functional>
#include <string>

#include "platform/System.h"

namespace mrv {

class PosixSystem : public System {
public:
    void sleep(uint32_t ms) override;
    uint32_t tickCount() override;
    LocalTime localTime() override;
    void setCurrentThreadPriority(int priority) override;
    void playSound(const std::string& path) override;

    // Who plays sounds (the windows bring a player of their own); none: silence.
    void setSoundPlayer(std::function<void(const std::string&)> player) { soundPlayer_ = std::move(player); }

private:
    std::function<void(const std::string&)> soundPlayer_;
};

// The full path of a process's executable; empty when it cannot be read.
std::string ReadProcessExePath(uint32_t pid);

}  // namespace mrv
