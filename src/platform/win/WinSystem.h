#pragma once
// The operating system's services on Windows: time, sleeping, thread
// priority, sounds, and the program's folder.
// Paths are UTF-8 here and UTF-16 at the system calls.
#include <cstdint>
#include <string>

#include "platform/System.h"

namespace mrv::win {

class WinSystem final : public System {
public:
    void sleep(uint32_t ms) override;
    uint32_t tickCount() override;
    LocalTime localTime() override;
    void setCurrentThreadPriority(int priority) override;  // -2 lowest .. 2 highest
    void playSound(const std::string& path) override;      // asynchronous; an empty path stops the sound
};

// The folder of the running executable, UTF-8, with a trailing backslash.
std::string ProgramDir();

// Coordinates in physical pixels whatever the display scaling, as the
// screen capture and the pointer calls must agree. Called once at start-up.
void UsePhysicalPixels();

}  // namespace mrv::win
