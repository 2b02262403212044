#include "platform/wayland/WaylandInput.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <wayland-client.h>

#include "platform/KeyCodes.h"
#include "platform/x11/KeyTables.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace mrv::wl {
namespace {

uint32_t now() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

WaylandInput::~WaylandInput() {
    if (keyboard_) zwp_virtual_keyboard_v1_destroy(keyboard_);
    if (pointer_) zwlr_virtual_pointer_v1_destroy(pointer_);
    // The compositor drops a client that hangs up without reading what it sent
    // last: wait until it has handled everything.
    if (keyboard_ || pointer_) conn_.roundtrip();
}

zwlr_virtual_pointer_v1* WaylandInput::pointer() {
    if (!pointer_) pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(conn_.pointerManager(), conn_.seat());
    return pointer_;
}

bool WaylandInput::makeKeyboard() {
    if (keyboard_) return true;
    if (keyboardFailed_) return false;
    std::string error;
    auto keymap = std::make_unique<WaylandKeymap>(error);
    if (!keymap->ok()) {
        std::fprintf(stderr, "morvane: no keys can be sent: %s\n", error.c_str());
        keyboardFailed_ = true;
        return false;
    }
    keymap_ = std::move(keymap);
    keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(conn_.keyboardManager(), conn_.seat());
    sendKeymap();  // the compositor refuses keys before a map
    return true;
}

void WaylandInput::sendKeymap() {
    const std::string& text = keymap_->text();
    const size_t size = text.size() + 1;  // with its terminating NUL
    const int fd = memfd_create("morvane-keymap", MFD_CLOEXEC);
    if (fd < 0) return;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, text.c_str() + done, size - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    if (done == size)
        zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, static_cast<uint32_t>(size));
    close(fd);  // the request carries a copy of it
}

// Input is buffered until a pause, the end of the run of steps (flush), or a
// burst long enough to fill the connection's buffer.
void WaylandInput::setCursorPos(int32_t x, int32_t y) {
    const Rect box = conn_.layout();
    if (box.width <= 0 || box.height <= 0) return;
    position_ = {std::clamp(x, 0, box.width - 1), std::clamp(y, 0, box.height - 1)};
    zwlr_virtual_pointer_v1_motion_absolute(pointer(), now(), static_cast<uint32_t>(position_.x),
                                            static_cast<uint32_t>(position_.y), static_cast<uint32_t>(box.width),
                                            static_cast<uint32_t>(box.height));
    zwlr_virtual_pointer_v1_frame(pointer_);
    conn_.noteRequest();
}

void WaylandInput::button(uint32_t code, bool down) {
    zwlr_virtual_pointer_v1_button(pointer(), now(), code,
                                   down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(pointer_);
    conn_.noteRequest();
}

void WaylandInput::mouseEvent(uint32_t flags, int32_t, int32_t, int32_t, uintptr_t) {
    if (flags & MouseFlag::LeftDown) button(BTN_LEFT, true);
    if (flags & MouseFlag::LeftUp) button(BTN_LEFT, false);
    if (flags & MouseFlag::RightDown) button(BTN_RIGHT, true);
    if (flags & MouseFlag::RightUp) button(BTN_RIGHT, false);
}

uint32_t WaylandInput::keycodeForVk(uint8_t vk, uint8_t scan, uint32_t flags) {
    const bool up = flags & KeyFlag::KeyUp;
    if (up) {
        // Release the key that was pressed.
        if (auto it = heldByVk_.find(vk); it != heldByVk_.end()) {
            const uint32_t code = it->second;
            heldByVk_.erase(it);
            return code;
        }
    }
    // The key of the code's keysym (added to our map when the US map lacks
    // it), else the key of its scan code.
    uint32_t code = keymap_->keyFor(x11::vkToKeysym(vk));
    if (!code) code = x11::scanToKeycode(scan | ((flags & KeyFlag::ExtendedKey) ? 0x8000u : 0u));
    if (code && !up) heldByVk_[vk] = code;
    return code;
}

void WaylandInput::keybdEvent(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t) {
    if (!makeKeyboard()) return;
    const uint32_t code = keycodeForVk(vk, scan, flags);
    if (code < 8) return;
    // A client starts afresh with a new map, modifiers included, and the
    // compositor tells it the modifiers only when they change: those held
    // (Shift down for the keys after) are let go and taken again.
    if (keymap_->changed()) {
        sendKeymap();
        if (!(modifiers_ == Modifiers{})) {
            zwp_virtual_keyboard_v1_modifiers(keyboard_, 0, 0, 0, modifiers_.group);
            zwp_virtual_keyboard_v1_modifiers(keyboard_, modifiers_.depressed, modifiers_.latched, modifiers_.locked,
                                              modifiers_.group);
        }
    }
    const bool down = !(flags & KeyFlag::KeyUp);
    zwp_virtual_keyboard_v1_key(keyboard_, now(), code - 8,
                                down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    const Modifiers mods = keymap_->update(code, down);
    if (!(mods == modifiers_)) {
        modifiers_ = mods;
        zwp_virtual_keyboard_v1_modifiers(keyboard_, mods.depressed, mods.latched, mods.locked, mods.group);
    }
    conn_.noteRequest();
}

uint32_t WaylandInput::mapVirtualKey(uint32_t code, uint32_t mapType) { return keys::mapVirtualKey(code, mapType); }

}  // namespace mrv::wl
