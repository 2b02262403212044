#include "platform/x11/XTestInput.h"

// X11 headers come last and stay in .cpp files: their macros clash with C++ names.
#include <cstdio>

#include "platform/KeyCodes.h"
#include "platform/x11/KeyTables.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace mrv::x11 {

XTestInput::XTestInput(Connection& connection, Keymap& keymap) : conn_(connection), keymap_(keymap) {
    Display* dpy = conn_.display();
    int event, error, major, minor;
    if (!XTestQueryExtension(dpy, &event, &error, &major, &minor))
        std::fprintf(stderr, "morvane: the X display has no XTEST extension; desktop-mode input will not arrive\n");
    XTestGrabControl(dpy, True);  // input still arrives while another client grabs the server
}

KeyCodeValue XTestInput::keycodeForVk(uint8_t vk, uint8_t scan, uint32_t flags) {
    keymap_.pumpEvents();
    const bool up = flags & KeyFlag::KeyUp;
    if (up) {
        // Release the key that was pressed, even if the map changed since.
        auto it = heldByVk_.find(vk);
        if (it != heldByVk_.end()) {
            KeyCodeValue code = it->second;
            heldByVk_.erase(it);
            return code;
        }
    }
    KeyCodeValue code = 0;
    if (KeySym sym = vkToKeysym(vk); sym != 0) code = keymap_.keyFor(sym, true).code;
    if (!code) {
        uint32_t s = scan | ((flags & KeyFlag::ExtendedKey) ? 0x8000u : 0u);
        uint32_t k = scanToKeycode(s);
        if (k >= static_cast<uint32_t>(keymap_.minCode()) && k <= static_cast<uint32_t>(keymap_.maxCode()))
            code = static_cast<KeyCodeValue>(k);
    }
    if (code && !up) heldByVk_[vk] = code;
    return code;
}

Point XTestInput::getCursorPos() {
    Window rootRet, child;
    int rx = 0, ry = 0, wx, wy;
    unsigned mask;
    XQueryPointer(conn_.display(), conn_.root(), &rootRet, &child, &rx, &ry, &wx, &wy, &mask);
    return {rx, ry};
}

// Input is buffered until the next request that needs an answer, a pause, or
// the end of the run of steps (flush): a line of input costs no system call of its own.
void XTestInput::setCursorPos(int32_t x, int32_t y) {
    XTestFakeMotionEvent(conn_.display(), conn_.screen(), x, y, CurrentTime);
}

void XTestInput::mouseEvent(uint32_t flags, int32_t, int32_t, int32_t, uintptr_t) {
    Display* dpy = conn_.display();
    if (flags & MouseFlag::LeftDown) XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    if (flags & MouseFlag::LeftUp) XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    if (flags & MouseFlag::RightDown) XTestFakeButtonEvent(dpy, 3, True, CurrentTime);
    if (flags & MouseFlag::RightUp) XTestFakeButtonEvent(dpy, 3, False, CurrentTime);
}

void XTestInput::keybdEvent(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t) {
    KeyCodeValue code = keycodeForVk(vk, scan, flags);
    if (!code) return;
    XTestFakeKeyEvent(conn_.display(), code, (flags & KeyFlag::KeyUp) ? False : True, CurrentTime);
}

uint32_t XTestInput::mapVirtualKey(uint32_t code, uint32_t mapType) { return keys::mapVirtualKey(code, mapType); }

void XTestInput::flush() { XFlush(conn_.display()); }

}  // namespace mrv::x11
