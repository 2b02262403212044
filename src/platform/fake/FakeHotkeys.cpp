/*
 * Pretend hotkey registry whose held_ set decides which registrations succeed and which presses
 * reach the handler.
 */
#include "platform/fake/FakeHotkeys.h"

namespace mrv {

bool FakeHotkeys::registerHotkey(uint32_t code) {
    attempts_.push_back(code);
    if (code == 0 || held_.count(code) || others_.count(code)) return false;
    held_.insert(code);
    return true;
}

void FakeHotkeys::unregisterHotkey(uint32_t code) { held_.erase(code); }

bool FakeHotkeys::press(uint32_t code) {
    if (!held_.count(code)) return false;
    // A held code still counts as caught without a handler.
    if (handler_) handler_(code);
    return true;
}

}  // namespace mrv
