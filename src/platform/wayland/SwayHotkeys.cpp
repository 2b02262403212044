#include "platform/wayland/SwayHotkeys.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include <xkbcommon/xkbcommon.h>

#include "platform/HotkeyNames.h"
#include "platform/x11/KeyTables.h"

namespace mrv::wl {

std::unique_ptr<SwayHotkeys> SwayHotkeys::Open(std::string& error) {
    const char* path = std::getenv("SWAYSOCK");
    if (!path || !*path) {
        error = "SWAYSOCK is not set (not a sway session)";
        return nullptr;
    }
    auto commands = SwayIpc::Open(path), events = SwayIpc::Open(path);
    std::string reply;
    if (!commands || !events || !events->request(SwayIpc::kSubscribe, "[\"binding\"]", reply) ||
        !SwaySucceeded(reply)) {
        error = std::string("sway does not answer on ") + path;
        return nullptr;
    }
    return std::unique_ptr<SwayHotkeys>(new SwayHotkeys(std::move(commands), std::move(events)));
}

SwayHotkeys::SwayHotkeys(std::unique_ptr<SwayIpc> commands, std::unique_ptr<SwayIpc> events)
    : commands_(std::move(commands)), events_(std::move(events)),
      tag_("nop morvane-key " + std::to_string(getpid()) + " ") {}

SwayHotkeys::~SwayHotkeys() {
    while (!bound_.empty()) unregisterHotkey(bound_.begin()->first);
    if (quietWriter_ >= 0) close(quietWriter_);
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
    std::string reply;
    return commands_->request(SwayIpc::kRunCommand, text, reply) && SwaySucceeded(reply);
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
    if (!events_->readAvailable() && quietWriter_ < 0) {
        // Sway is gone. The descriptor the reader watches becomes a pipe that
        // nothing writes to, so that it is not woken for ever.
        int quiet[2];
        if (pipe2(quiet, O_CLOEXEC) == 0) {
            dup2(quiet[0], events_->fd());
            close(quiet[0]);
            quietWriter_ = quiet[1];
        }
    }
    uint32_t type;
    std::string payload;
    while (events_->takeEvent(type, payload)) {
        if (type != SwayIpc::kBindingEvent) continue;
        // {"change": "run", "binding": {"command": "nop morvane-key PID CODE", ...}}
        const size_t at = payload.find(tag_);
        if (at == std::string::npos) continue;
        const auto code = static_cast<uint32_t>(std::strtoul(payload.c_str() + at + tag_.size(), nullptr, 10));
        if (bound_.count(code) && handler_) handler_(code);
    }
}

}  // namespace mrv::wl
