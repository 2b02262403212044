#pragma once
// One connection to sway's IPC socket ($SWAYSOCK): requests and their replies,
// and the events of a connection that subscribed to some.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>

namespace mrv::wl {

class SwayIpc {
public:
    enum : uint32_t { kRunCommand = 0, kSubscribe = 2, kGetTree = 4, kBindingEvent = 0x80000005u };

    // nullptr when path is empty or sway does not accept the connection.
    static std::unique_ptr<SwayIpc> Open(const char* path);
    ~SwayIpc();
    SwayIpc(const SwayIpc&) = delete;
    SwayIpc& operator=(const SwayIpc&) = delete;

    int fd() const { return fd_; }
    // Sends a request and waits for its reply; events that come first are kept
    // for takeEvent. False when sway is gone.
    bool request(uint32_t type, const std::string& payload, std::string& reply);
    // Reads what has arrived without waiting; false once sway is gone.
    bool readAvailable();
    // The next whole event read so far; false when there is none.
    bool takeEvent(uint32_t& type, std::string& payload);

private:
    explicit SwayIpc(int fd) : fd_(fd) {}
    bool send(uint32_t type, const std::string& payload);

    int fd_;
    std::string buffer_;                                 // bytes read and not yet taken
    std::deque<std::pair<uint32_t, std::string>> events_;  // events read while waiting for a reply
};

// Whether a reply of sway says that every command succeeded.
bool SwaySucceeded(const std::string& reply);

}  // namespace mrv::wl
