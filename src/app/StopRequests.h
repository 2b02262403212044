#pragma once
// What stops the command-line player from outside: Ctrl+C and SIGTERM on
// POSIX, Ctrl+C, Ctrl+Break and closing the console on Windows.
#include <functional>
#include <memory>

namespace mrv {

class StopRequests {
public:
    // Make before any other thread starts: on POSIX the signals are blocked
    // here, so that only the listening thread takes them.
    StopRequests();
    ~StopRequests();
    StopRequests(const StopRequests&) = delete;
    StopRequests& operator=(const StopRequests&) = delete;

    // From now on each request calls onStop, on a thread that is not the caller's.
    void listen(std::function<void()> onStop);
    // No more calls of onStop once this returns (the destructor does it too).
    void close();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace mrv
