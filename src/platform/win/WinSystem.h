#pragma once
// The operating system's services on Windows: time, sleeping, thread
// priority, sounds, opening files and addresses, and the program's folder.
// Paths are UTF-8 here and UTF-16 at the system calls.
#include <cstdint>
#include <string>

#include "platform/Platform.h"

namespace mrv::win {

class WinSystem {
public:
    void sleep(uint32_t ms);
    uint32_t tickCount();
    LocalTime localTime();
    void setCurrentThreadPriority(int priority);  // -2 lowest .. 2 highest
    void playSound(const std::string& path);      // asynchronous; an empty path stops the sound
    bool openWithDesktop(const std::string& target);
};

// The folder of the running executable, UTF-8, with a trailing backslash.
std::string ProgramDir();

// Coordinates in physical pixels whatever the display scaling, as the
// screen capture and the pointer calls must agree. Called once at start-up.
void UsePhysicalPixels();

}  // namespace mrv::win
