#pragma once
// The keyboard map our virtual keyboard sends to the compositor: a US map of
// evdev key codes (built with xkbcommon, never the user's own map), to which
// a key is added for every keysym the US map has no plain key for, so that any
// keysym can be typed without Shift or another level. Also the modifier state
// that the pressed keys give, which the virtual keyboard must report itself.
// No Wayland header is needed here.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace mrv::wl {

struct Modifiers {
    uint32_t depressed = 0, latched = 0, locked = 0, group = 0;
    bool operator==(const Modifiers&) const = default;
};

class WaylandKeymap {
public:
    // Empty (ok() false, reason in error) when xkbcommon cannot build the map.
    explicit WaylandKeymap(std::string& error);
    ~WaylandKeymap();
    WaylandKeymap(const WaylandKeymap&) = delete;
    WaylandKeymap& operator=(const WaylandKeymap&) = delete;

    bool ok() const { return state_ != nullptr; }

    // The xkb key code (evdev code + 8) that types sym with no modifier; a key
    // is added to the map when it has none (then changed() is true until the
    // map's text is taken again), on a code no key of the US map uses, or once
    // all those are taken, on the one added longest ago that is not held. 0 for
    // the keysym 0, or when every added key is held.
    uint32_t keyFor(uint32_t sym);
    // The map as xkbcommon text, to be sent to the compositor; clears changed().
    const std::string& text();
    bool changed() const { return changed_; }

    // A key went down or up: the modifiers that result.
    Modifiers update(uint32_t keycode, bool down);
    // The keysym the map gives a key with no modifier (0: none), for tests.
    uint32_t symOf(uint32_t keycode) const;

private:
    bool compile();

    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    std::string base_;  // the US map's text
    std::string text_;  // with our keys added
    std::unordered_map<uint32_t, uint32_t> keyOfSym_;
    std::vector<uint32_t> free_;                           // key codes with no symbols, lowest last
    std::unordered_map<uint32_t, std::string> nameOf_;     // names the US map gives free codes
    std::vector<std::pair<uint32_t, uint32_t>> added_;     // key code, keysym; oldest first
    std::vector<uint32_t> held_;                           // keys down, to carry over a new map
    bool changed_ = true;
};

}  // namespace mrv::wl
