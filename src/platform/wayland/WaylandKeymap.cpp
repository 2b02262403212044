#include "platform/wayland/WaylandKeymap.h"

#include <algorithm>
#include <cstdlib>

#include <xkbcommon/xkbcommon.h>

namespace mrv::wl {
namespace {

// The last key code X clients (XWayland) can see.
constexpr uint32_t kLastKeycode = 255;

uint32_t plainSym(xkb_keymap* keymap, uint32_t code) {
    const xkb_keysym_t* syms = nullptr;
    const int n = xkb_keymap_key_get_syms_by_level(keymap, code, 0, 0, &syms);
    return n == 1 ? syms[0] : 0;
}

bool hasSymbols(xkb_keymap* keymap, uint32_t code) {
    const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(keymap, code);
    for (xkb_layout_index_t l = 0; l < layouts; ++l)
        for (xkb_level_index_t lv = 0; lv < xkb_keymap_num_levels_for_key(keymap, code, l); ++lv) {
            const xkb_keysym_t* syms = nullptr;
            if (xkb_keymap_key_get_syms_by_level(keymap, code, l, lv, &syms) > 0) return true;
        }
    return false;
}

}  // namespace

WaylandKeymap::WaylandKeymap(std::string& error) {
    // The user's XKB_DEFAULT_* variables are not read: the map is ours alone.
    context_ = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    if (!context_) {
        error = "xkbcommon cannot start";
        return;
    }
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    xkb_keymap* base = xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!base) {
        error = "xkbcommon has no US keyboard map (is xkb-data installed?)";
        return;
    }
    char* text = xkb_keymap_get_as_string(base, XKB_KEYMAP_FORMAT_TEXT_V1);
    base_ = text ? text : "";
    std::free(text);
    const uint32_t last = std::min<uint32_t>(xkb_keymap_max_keycode(base), kLastKeycode);
    for (uint32_t code = last; code >= std::max<uint32_t>(xkb_keymap_min_keycode(base), 9); --code) {
        if (const uint32_t sym = plainSym(base, code)) keyOfSym_[sym] = code;  // the lowest code wins
        else if (!hasSymbols(base, code)) free_.push_back(code);
    }
    // Codes beyond the US map's last one are free too, highest first.
    for (uint32_t code = kLastKeycode; code > xkb_keymap_max_keycode(base); --code) free_.insert(free_.begin(), code);
    // Names of the free codes the US map knows: symbols are added under them.
    for (uint32_t code : free_)
        if (const char* name = xkb_keymap_key_get_name(base, code)) nameOf_[code] = name;
    // Until a key is added the map is the US one as it is (compiling costs as much as the rest of a short run).
    keymap_ = base;
    text_ = base_;
    state_ = xkb_state_new(keymap_);
    if (!state_) error = "xkbcommon cannot make a keyboard state";
}

WaylandKeymap::~WaylandKeymap() {
    if (state_) xkb_state_unref(state_);
    if (keymap_) xkb_keymap_unref(keymap_);
    if (context_) xkb_context_unref(context_);
}

uint32_t WaylandKeymap::keyFor(uint32_t sym) {
    if (sym == 0) return 0;
    if (auto it = keyOfSym_.find(sym); it != keyOfSym_.end()) return it->second;
    uint32_t code = 0;
    if (!free_.empty()) {
        code = free_.back();
        free_.pop_back();
    } else {
        // Every spare code is taken: the one added longest ago and not held now
        // is used again. Its events were sent before this map, so clients read
        // them with the keysym they were typed with.
        auto old = std::find_if(added_.begin(), added_.end(), [this](const auto& a) {
            return std::find(held_.begin(), held_.end(), a.first) == held_.end();
        });
        if (old == added_.end()) return 0;
        code = old->first;
        keyOfSym_.erase(old->second);
        added_.erase(old);
    }
    added_.emplace_back(code, sym);
    keyOfSym_[sym] = code;
    changed_ = true;
    if (!compile()) return 0;
    return code;
}

const std::string& WaylandKeymap::text() {
    changed_ = false;
    return text_;
}

bool WaylandKeymap::compile() {
    text_ = base_;
    if (!added_.empty()) {
        std::string codes, symbols;
        for (auto [code, sym] : added_) {
            std::string name;
            if (auto it = nameOf_.find(code); it != nameOf_.end()) {
                name = it->second;
            } else {
                name = "MV" + std::to_string(code);
                codes += "\t<" + name + "> = " + std::to_string(code) + ";\n";
            }
            char symName[64];
            if (xkb_keysym_get_name(sym, symName, sizeof symName) <= 0) return false;
            symbols += "\tkey <" + name + "> { [ " + symName + " ] };\n";
        }
        // Each section ends with "};" at the start of a line; the lines inside are indented.
        auto insertBeforeEnd = [this](const char* section, const std::string& lines) {
            const size_t start = text_.find(section);
            const size_t end = start == std::string::npos ? start : text_.find("\n};", start);
            if (end == std::string::npos) return false;
            text_.insert(end + 1, lines);
            return true;
        };
        if (!insertBeforeEnd("xkb_keycodes", codes) || !insertBeforeEnd("xkb_symbols", symbols)) return false;
    }
    xkb_keymap* keymap = xkb_keymap_new_from_string(context_, text_.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                    XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) return false;
    if (state_) xkb_state_unref(state_);
    if (keymap_) xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    state_ = xkb_state_new(keymap_);
    for (uint32_t code : held_) xkb_state_update_key(state_, code, XKB_KEY_DOWN);
    return state_ != nullptr;
}

Modifiers WaylandKeymap::update(uint32_t keycode, bool down) {
    auto it = std::find(held_.begin(), held_.end(), keycode);
    if (down && it == held_.end()) held_.push_back(keycode);
    if (!down && it != held_.end()) held_.erase(it);
    xkb_state_update_key(state_, keycode, down ? XKB_KEY_DOWN : XKB_KEY_UP);
    return {xkb_state_serialize_mods(state_, XKB_STATE_MODS_DEPRESSED),
            xkb_state_serialize_mods(state_, XKB_STATE_MODS_LATCHED),
            xkb_state_serialize_mods(state_, XKB_STATE_MODS_LOCKED),
            xkb_state_serialize_layout(state_, XKB_STATE_LAYOUT_EFFECTIVE)};
}

uint32_t WaylandKeymap::symOf(uint32_t keycode) const { return keymap_ ? plainSym(keymap_, keycode) : 0; }

}  // namespace mrv::wl
