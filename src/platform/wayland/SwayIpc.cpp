#include "platform/wayland/SwayIpc.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mrv::wl {
namespace {

// The framing: "i3-ipc", the payload's length and the message type, then the payload.
constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr size_t kHeader = sizeof kMagic + 8;

// Takes one whole message off the front of buffer; false when it holds none yet.
bool takeMessage(std::string& buffer, uint32_t& type, std::string& payload) {
    if (buffer.size() < kHeader) return false;
    uint32_t length;
    std::memcpy(&length, buffer.data() + sizeof kMagic, 4);
    std::memcpy(&type, buffer.data() + sizeof kMagic + 4, 4);
    if (buffer.size() < kHeader + length) return false;
    payload = buffer.substr(kHeader, length);
    buffer.erase(0, kHeader + length);
    return true;
}

}  // namespace

std::unique_ptr<SwayIpc> SwayIpc::Open(const char* path) {
    if (!path || !*path) return nullptr;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (std::strlen(path) >= sizeof addr.sun_path) return nullptr;
    std::strcpy(addr.sun_path, path);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return nullptr;
    }
    return std::unique_ptr<SwayIpc>(new SwayIpc(fd));
}

SwayIpc::~SwayIpc() { close(fd_); }

bool SwayIpc::send(uint32_t type, const std::string& payload) {
    std::string m(kMagic, sizeof kMagic);
    const auto length = static_cast<uint32_t>(payload.size());
    m.append(reinterpret_cast<const char*>(&length), 4).append(reinterpret_cast<const char*>(&type), 4);
    m += payload;
    size_t done = 0;
    while (done < m.size()) {
        const ssize_t n = ::send(fd_, m.data() + done, m.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool SwayIpc::request(uint32_t type, const std::string& payload, std::string& reply) {
    if (!send(type, payload)) return false;
    for (;;) {
        uint32_t t;
        std::string body;
        while (takeMessage(buffer_, t, body)) {
            if (t == type) {
                reply = std::move(body);
                return true;
            }
            events_.emplace_back(t, std::move(body));  // an event before the reply
        }
        char chunk[65536];
        const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        buffer_.append(chunk, static_cast<size_t>(n));
    }
}

bool SwayIpc::readAvailable() {
    char chunk[4096];
    for (;;) {
        const ssize_t n = recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            buffer_.append(chunk, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

bool SwayIpc::takeEvent(uint32_t& type, std::string& payload) {
    if (events_.empty()) return takeMessage(buffer_, type, payload);
    type = events_.front().first;
    payload = std::move(events_.front().second);
    events_.pop_front();
    return true;
}

bool SwaySucceeded(const std::string& reply) {
    return reply.find("\"success\": false") == std::string::npos && reply.find("\"success\":false") == std::string::npos &&
           (reply.find("\"success\": true") != std::string::npos || reply.find("\"success\":true") != std::string::npos);
}

}  // namespace mrv::wl
