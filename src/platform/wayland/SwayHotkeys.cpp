#include "platform/wayland/SwayHotkeys.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <xkbcommon/xkbcommon.h>

#include "platform/HotkeyNames.h"
#include "platform/x11/KeyTables.h"

namespace mrv::wl {
namespace {

// The IPC's framing: "i3-ipc", the payload's length and the message type, then the payload.
constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr size_t kHeader = sizeof kMagic + 8;
constexpr uint32_t kRunCommand = 0, kSubscribe = 2, kBindingEvent = 0x80000005u;

int connectTo(const char* path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (std::strlen(path) >= sizeof addr.sun_path ||
        (std::strcpy(addr.sun_path, path), connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)) {
        close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool sendMessage(int fd, uint32_t type, const std::string& payload) {
    std::string m(kMagic, sizeof kMagic);
    const auto length = static_cast<uint32_t>(payload.size());
    m.append(reinterpret_cast<const char*>(&length), 4);
    m.append(reinterpret_cast<const char*>(&type), 4);
    return sendAll(fd, m + payload);
}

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

// Waits for the reply to a request (events on that connection are set aside in rest).
bool readReply(int fd, uint32_t wanted, std::string& payload, std::string& rest) {
    std::string buffer;
    char chunk[4096];
    for (;;) {
        uint32_t type;
        while (takeMessage(buffer, type, payload)) {
            if (type == wanted) {
                rest += buffer;
                return true;
            }
            // An event before the reply: kept, framed again, for processPending.
            std::string m(kMagic, sizeof kMagic);
            const auto length = static_cast<uint32_t>(payload.size());
            m.append(reinterpret_cast<const char*>(&length), 4).append(reinterpret_cast<const char*>(&type), 4);
            rest += m + payload;
        }
        const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<size_t>(n));
    }
}

bool succeeded(const std::string& reply) {
    return reply.find("\"success\": true") != std::string::npos || reply.find("\"success\":true") != std::string::npos;
}

}  // namespace

std::unique_ptr<SwayHotkeys> SwayHotkeys::Open(std::string& error) {
    const char* path = std::getenv("SWAYSOCK");
    if (!path || !*path) {
        error = "SWAYSOCK is not set (not a sway session)";
        return nullptr;
    }
    const int commands = connectTo(path), events = connectTo(path);
    std::unique_ptr<SwayHotkeys> h(new SwayHotkeys(commands, events));
    std::string reply;
    if (commands < 0 || events < 0 || !sendMessage(events, kSubscribe, "[\"binding\"]") ||
        !readReply(events, kSubscribe, reply, h->pending_) || !succeeded(reply)) {
        error = std::string("sway does not answer on ") + path;
        return nullptr;
    }
    h->tag_ = "nop morvane-stop " + std::to_string(getpid()) + " ";
    return h;
}

SwayHotkeys::~SwayHotkeys() {
    while (!bound_.empty()) unregisterHotkey(bound_.begin()->first);
    for (int fd : {commands_, events_, quietWriter_})
        if (fd >= 0) close(fd);
}

std::string SwayHotkeys::comboOf(uint32_t code) {
    const uint32_t sym = x11::vkToKeysym(static_cast<uint8_t>(code & kHotkeyKeyMask));
    char name[64];
    if (!sym || xkb_keysym_get_name(sym, name, sizeof name) <= 0) return {};
    std::string combo;
    if (code & kHotkeyShift) combo += "Shift+";
    if (code & kHotkeyCtrl) combo += "Ctrl+";
    if (code & kHotkeyAlt) combo += "Mod1+";
    if (code & kHotkeyWin) combo += "Mod4+";
    return combo + name;
}

bool SwayHotkeys::command(const std::string& text) {
    std::string reply, ignored;
    return sendMessage(commands_, kRunCommand, text) && readReply(commands_, kRunCommand, reply, ignored) &&
           succeeded(reply);
}

bool SwayHotkeys::registerHotkey(uint32_t code) {
    const std::string combo = comboOf(code);
    if (code == 0 || combo.empty() || bound_.count(code)) return false;
    if (!command("bindsym --no-repeat " + combo + " " + tag_ + std::to_string(code))) return false;
    bound_[code] = combo;
    return true;
}

void SwayHotkeys::unregisterHotkey(uint32_t code) {
    auto it = bound_.find(code);
    if (it == bound_.end()) return;
    command("unbindsym " + it->second);
    bound_.erase(it);
}

void SwayHotkeys::processPending() {
    char chunk[4096];
    for (;;) {
        const ssize_t n = recv(events_, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) {
            // Sway is gone. The descriptor the reader watches becomes a pipe
            // that nothing writes to, so that it is not woken for ever.
            int quiet[2];
            if (pipe2(quiet, O_CLOEXEC) == 0) {
                dup2(quiet[0], events_);
                close(quiet[0]);
                quietWriter_ = quiet[1];
            }
        }
        if (n <= 0) break;
        pending_.append(chunk, static_cast<size_t>(n));
    }
    uint32_t type;
    std::string payload;
    while (takeMessage(pending_, type, payload)) {
        if (type != kBindingEvent) continue;
        // {"change": "run", "binding": {"command": "nop morvane-stop PID CODE", ...}}
        const size_t at = payload.find(tag_);
        if (at == std::string::npos) continue;
        const uint32_t code = static_cast<uint32_t>(std::strtoul(payload.c_str() + at + tag_.size(), nullptr, 10));
        if (bound_.count(code) && handler_) handler_(code);
    }
}

}  // namespace mrv::wl
