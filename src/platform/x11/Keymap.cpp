#include "platform/x11/Keymap.h"

// X11 headers come last and stay in .cpp files: their macros clash with C++ names.
#include <algorithm>
#include <thread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace mrv::x11 {

Keymap::Keymap(Connection& connection) : conn_(connection) {}

Keymap::~Keymap() {
    // Keys left bound for characters the keymap lacked get their empty keys
    // back, but not before clients have had a moment to read the events typed
    // with them: a client reads a key's keysym when it handles the event.
    Display* dpy = conn_.display();
    if (!boundSpare_.empty()) {
        XSync(dpy, False);
        auto settle = lastSpareUse_ + std::chrono::seconds(1);
        if (settle > std::chrono::steady_clock::now()) std::this_thread::sleep_until(settle);
    }
    for (auto& [code, sym] : boundSpare_) {
        std::vector<KeySym> none(static_cast<size_t>(symsPerCode_), NoSymbol);
        XChangeKeyboardMapping(dpy, code, symsPerCode_, none.data(), 1);
    }
}

void Keymap::pumpEvents() {
    // Our connection asks for no events but MappingNotify, which every client
    // gets, and the root's ConfigureNotify. Looking costs a round of system
    // calls, so keys typed in a burst look at most every 50 ms.
    const auto now = std::chrono::steady_clock::now();
    if (now - lastPump_ < std::chrono::milliseconds(50)) return;
    lastPump_ = now;
    Display* dpy = conn_.display();
    while (XPending(dpy)) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (conn_.noteRootEvent(ev)) continue;
        if (ev.type == MappingNotify && ev.xmapping.request != MappingPointer) {
            XRefreshKeyboardMapping(&ev.xmapping);
            if (loaded_) load();
        }
    }
}

void Keymap::load() {
    loaded_ = true;
    Display* dpy = conn_.display();
    XDisplayKeycodes(dpy, &minCode_, &maxCode_);
    int count = maxCode_ - minCode_ + 1;
    KeySym* map = XGetKeyboardMapping(dpy, static_cast<KeyCode>(minCode_), count, &symsPerCode_);
    keyOfSym_.clear();
    spare_.clear();
    if (!map) return;
    // Which modifier bit is Mode_switch (the third and fourth keysyms of a key).
    modeSwitchMask_ = 0;
    if (XModifierKeymap* mods = XGetModifierMapping(dpy)) {
        KeyCode modeSwitch = XKeysymToKeycode(dpy, XK_Mode_switch);
        for (int m = 3; m < 8 && modeSwitch; ++m)
            for (int k = 0; k < mods->max_keypermod; ++k)
                if (mods->modifiermap[m * mods->max_keypermod + k] == modeSwitch) modeSwitchMask_ = 1u << m;
        XFreeModifiermap(mods);
    }
    for (int i = 0; i < count; ++i) {
        bool empty = true;
        for (int j = 0; j < symsPerCode_; ++j) {
            KeySym sym = map[i * symsPerCode_ + j];
            if (sym == NoSymbol) continue;
            empty = false;
            unsigned state = (j & 1) ? shiftMask_ : 0;
            if (j >= 2) {
                if (j >= 4 || !modeSwitchMask_) continue;  // groups beyond the second are not reachable this way
                state |= modeSwitchMask_;
            }
            auto code = static_cast<KeyCode>(minCode_ + i);
            auto it = keyOfSym_.find(sym);
            if (it == keyOfSym_.end() || (it->second.state != 0 && state == 0)) keyOfSym_[sym] = {code, state};
        }
        if (empty) spare_.push_back(static_cast<KeyCode>(minCode_ + i));
    }
    XFree(map);
    // Keys we bound ourselves stay ours.
    for (auto& [code, sym] : boundSpare_) {
        spare_.erase(std::remove(spare_.begin(), spare_.end(), code), spare_.end());
        keyOfSym_[sym] = {code, 0};
    }
}

KeyCodeValue Keymap::bindSpare(KeySymbol sym) {
    Display* dpy = conn_.display();
    // A key that no keysym uses gets the wanted one for as long as possible: it
    // is only taken back when every spare key is in use, oldest first, so an
    // event already sent is read with the keysym it was sent for.
    KeyCode code = 0;
    if (!spare_.empty()) {
        code = spare_.back();
        spare_.pop_back();
    } else if (!boundSpare_.empty()) {
        code = boundSpare_.front().first;
        keyOfSym_.erase(boundSpare_.front().second);
        boundSpare_.pop_front();
        XSync(dpy, False);
    } else {
        return 0;
    }
    std::vector<KeySym> syms(static_cast<size_t>(symsPerCode_), sym);
    XChangeKeyboardMapping(dpy, code, symsPerCode_, syms.data(), 1);
    XSync(dpy, False);
    boundSpare_.emplace_back(code, sym);
    keyOfSym_[sym] = {code, 0};
    // Swallow the MappingNotify our own change causes, keeping the table we built.
    XEvent ev;
    while (XCheckTypedEvent(dpy, MappingNotify, &ev)) XRefreshKeyboardMapping(&ev.xmapping);
    return code;
}

KeyChoice Keymap::keyFor(KeySymbol sym, bool allowSpare) {
    if (sym == NoSymbol) return {};
    ensureLoaded();
    auto it = keyOfSym_.find(sym);
    if (it != keyOfSym_.end()) {
        for (auto& [code, bound] : boundSpare_)
            if (code == it->second.code) lastSpareUse_ = std::chrono::steady_clock::now();
        return it->second;
    }
    if (!allowSpare) return {};
    lastSpareUse_ = std::chrono::steady_clock::now();
    return {bindSpare(sym), 0};
}

}  // namespace mrv::x11
