#include "platform/x11/X11Hotkeys.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "platform/HotkeyNames.h"
#include "platform/x11/KeyTables.h"

namespace mrv {
namespace {

// Errors of one display caught while a group of requests runs; errors of any
// other connection (perhaps on another thread) go on to the handler that was
// installed before.
struct ErrorTrap {
    Display* dpy = nullptr;
    bool failed = false;
    XErrorHandler previous = nullptr;
};
std::atomic<ErrorTrap*> g_trap{nullptr};

int trapError(Display* dpy, XErrorEvent* ev) {
    ErrorTrap* trap = g_trap.load();
    if (!trap) return 0;
    if (dpy == trap->dpy) {
        trap->failed = true;
        return 0;
    }
    return trap->previous ? trap->previous(dpy, ev) : 0;
}

// Runs requests and waits for their answers; true when none of them failed.
template <class Requests>
bool trapped(Display* dpy, Requests&& requests) {
    ErrorTrap trap{dpy, false, XSetErrorHandler(trapError)};
    g_trap.store(&trap);
    requests();
    XSync(dpy, False);
    XSetErrorHandler(trap.previous);
    g_trap.store(nullptr);
    return !trap.failed;
}

}  // namespace

struct X11Hotkeys::Impl {
    struct Grab {
        unsigned keycode = 0;
        unsigned modifiers = 0;  // without the lock bits
        bool operator<(const Grab& o) const {
            return keycode != o.keycode ? keycode < o.keycode : modifiers < o.modifiers;
        }
    };

    Display* dpy = nullptr;
    Window root = 0;
    Pressed handler;
    std::map<uint32_t, Grab> held;  // code -> what is grabbed for it
    std::map<Grab, uint32_t> codeOf;
    unsigned altMask = Mod1Mask, winMask = Mod4Mask, numLockMask = Mod2Mask;

    ~Impl() {
        ungrabAll();
        XCloseDisplay(dpy);
    }

    // The modifier bit a key sits on, or 0.
    unsigned modifierOf(const XModifierKeymap* map, KeySym sym) const {
        const KeyCode code = XKeysymToKeycode(dpy, sym);
        if (code == 0) return 0;
        for (int mod = 0; mod < 8; ++mod)
            for (int i = 0; i < map->max_keypermod; ++i)
                if (map->modifiermap[mod * map->max_keypermod + i] == code) return 1u << mod;
        return 0;
    }

    void readModifiers() {
        XModifierKeymap* map = XGetModifierMapping(dpy);
        if (!map) return;
        auto either = [&](KeySym a, KeySym b, unsigned fallback) {
            unsigned m = modifierOf(map, a);
            if (!m) m = modifierOf(map, b);
            return m ? m : fallback;
        };
        altMask = either(XK_Alt_L, XK_Alt_R, Mod1Mask);
        winMask = either(XK_Super_L, XK_Super_R, Mod4Mask);
        numLockMask = modifierOf(map, XK_Num_Lock);
        XFreeModifiermap(map);
    }

    unsigned relevantMask() const { return ShiftMask | ControlMask | altMask | winMask; }

    // The four lock states a grab is repeated for.
    std::vector<unsigned> lockVariants() const {
        std::vector<unsigned> v = {0, LockMask};
        if (numLockMask && numLockMask != LockMask) {
            v.push_back(numLockMask);
            v.push_back(numLockMask | LockMask);
        }
        return v;
    }

    bool toGrab(uint32_t code, Grab& g) const {
        const uint32_t vk = code & kHotkeyKeyMask;
        if (vk == 0 || (code & ~(kHotkeyKeyMask | kHotkeyModifiers)) != 0) return false;
        const KeySym sym = x11::vkToKeysym(static_cast<uint8_t>(vk));
        const KeyCode keycode = sym ? XKeysymToKeycode(dpy, sym) : 0;
        if (keycode == 0) return false;
        g.keycode = keycode;
        g.modifiers = 0;
        if (code & kHotkeyShift) g.modifiers |= ShiftMask;
        if (code & kHotkeyCtrl) g.modifiers |= ControlMask;
        if (code & kHotkeyAlt) g.modifiers |= altMask;
        if (code & kHotkeyWin) g.modifiers |= winMask;
        return true;
    }

    void ungrab(const Grab& g) {
        trapped(dpy, [&] {
            for (unsigned locks : lockVariants())
                XUngrabKey(dpy, static_cast<int>(g.keycode), g.modifiers | locks, root);
        });
    }

    bool grab(uint32_t code) {
        Grab g;
        if (!toGrab(code, g) || codeOf.count(g)) return false;
        // BadAccess: another client holds one of the four; keep none of them.
        const bool ok = trapped(dpy, [&] {
            for (unsigned locks : lockVariants())
                XGrabKey(dpy, static_cast<int>(g.keycode), g.modifiers | locks, root, False, GrabModeAsync,
                         GrabModeAsync);
        });
        if (!ok) {
            ungrab(g);
            return false;
        }
        held[code] = g;
        codeOf[g] = code;
        return true;
    }

    void ungrabAll() {
        for (const auto& [code, g] : held) ungrab(g);
        held.clear();
        codeOf.clear();
    }

    // After a keymap change keys may sit on other keycodes and modifier bits:
    // grab again what is held.
    void regrab() {
        std::vector<uint32_t> codes;
        for (const auto& [code, g] : held) codes.push_back(code);
        ungrabAll();
        readModifiers();
        for (uint32_t code : codes) grab(code);
    }
};

std::unique_ptr<X11Hotkeys> X11Hotkeys::Open(std::string& error, const char* displayName) {
    const char* name = displayName ? displayName : std::getenv("DISPLAY");
    if (!name || !*name) {
        error = "no X display: DISPLAY is not set";
        return nullptr;
    }
    Display* dpy = XOpenDisplay(name);
    if (!dpy) {
        error = std::string("cannot open the X display \"") + name + "\"";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->dpy = dpy;
    impl->root = DefaultRootWindow(dpy);
    impl->readModifiers();
    return std::unique_ptr<X11Hotkeys>(new X11Hotkeys(std::move(impl)));
}

X11Hotkeys::X11Hotkeys(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
X11Hotkeys::~X11Hotkeys() = default;

bool X11Hotkeys::registerHotkey(uint32_t code) { return impl_->grab(code); }

void X11Hotkeys::unregisterHotkey(uint32_t code) {
    const auto it = impl_->held.find(code);
    if (it == impl_->held.end()) return;
    impl_->ungrab(it->second);
    impl_->codeOf.erase(it->second);
    impl_->held.erase(it);
}

void X11Hotkeys::setPressedHandler(Pressed handler) { impl_->handler = std::move(handler); }

int X11Hotkeys::eventFd() const { return ConnectionNumber(impl_->dpy); }

bool X11Hotkeys::isHeld(uint32_t code) const { return impl_->held.count(code) != 0; }

void X11Hotkeys::processPending() {
    Impl& d = *impl_;
    while (XPending(d.dpy) > 0) {
        XEvent ev;
        XNextEvent(d.dpy, &ev);
        if (ev.type == MappingNotify) {
            XRefreshKeyboardMapping(&ev.xmapping);
            if (ev.xmapping.request == MappingKeyboard || ev.xmapping.request == MappingModifier) d.regrab();
            continue;
        }
        if (ev.type != KeyPress) continue;
        // Caps Lock, Num Lock and mouse buttons do not count.
        const Impl::Grab g{ev.xkey.keycode, ev.xkey.state & d.relevantMask()};
        const auto it = d.codeOf.find(g);
        if (it != d.codeOf.end() && d.handler) d.handler(it->second);
    }
}

}  // namespace mrv
