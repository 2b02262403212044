#pragma once
// The operating system's services the commands use: time, sleeping, thread
// priority and sounds.
#include <cstdint>
#include <string>

#include "platform/Types.h"

namespace mrv {

class System {
public:
    virtual ~System() = default;

    // Sleeping sends input buffered by the desktop first.
    virtual void sleep(uint32_t ms) = 0;
    virtual uint32_t tickCount() = 0;
    virtual LocalTime localTime() = 0;
    // Called on the thread whose priority is set: -2 lowest .. 2 highest.
    virtual void setCurrentThreadPriority(int priority) = 0;

    virtual void playSound(const std::string& path) = 0;  // asynchronous; a new sound cuts off the one playing
};

}  // namespace mrv
