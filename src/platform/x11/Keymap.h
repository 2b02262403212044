#pragma once
// The X keyboard map as input needs it: for each keysym the first key (and
// modifiers) that types it, and keys with no keysym that are bound for a moment
// to type characters the map lacks. Also reads the events that keep it current.
#include <chrono>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/x11/X11Connection.h"

namespace mrv::x11 {

using KeySymbol = unsigned long;  // an X KeySym
using KeyCodeValue = uint8_t;     // an X KeyCode

struct KeyChoice {
    KeyCodeValue code = 0;  // 0: no key
    unsigned state = 0;     // ShiftMask etc. needed to reach the keysym on that key
};

class Keymap {
public:
    explicit Keymap(Connection& connection);
    // Keys bound for missing characters get their empty keys back.
    ~Keymap();
    Keymap(const Keymap&) = delete;
    Keymap& operator=(const Keymap&) = delete;

    // The key for a keysym; with allowSpare, a spare key is bound to it when the
    // map has none. code 0 when there is no key.
    KeyChoice keyFor(KeySymbol sym, bool allowSpare);

    // Reads the events our connection gets (MappingNotify, the root's
    // ConfigureNotify) at most every 50 ms, reloading the map when it changed.
    void pumpEvents();

    int minCode() {
        ensureLoaded();
        return minCode_;
    }
    int maxCode() {
        ensureLoaded();
        return maxCode_;
    }

private:
    // The map is read when a key is first needed: a script that only moves and
    // clicks never waits for it.
    void ensureLoaded() {
        if (!loaded_) load();
    }
    void load();
    KeyCodeValue bindSpare(KeySymbol sym);

    Connection& conn_;
    int minCode_ = 8, maxCode_ = 255, symsPerCode_ = 1;
    std::unordered_map<KeySymbol, KeyChoice> keyOfSym_;
    std::vector<KeyCodeValue> spare_;
    std::deque<std::pair<KeyCodeValue, KeySymbol>> boundSpare_;  // oldest first
    std::chrono::steady_clock::time_point lastSpareUse_{};
    unsigned shiftMask_ = 1, modeSwitchMask_ = 0;  // ShiftMask is bit 0
    std::chrono::steady_clock::time_point lastPump_{};
    bool loaded_ = false;
};

}  // namespace mrv::x11
