#pragma once
// What the windows offer that some desktops cannot give (Wayland: recording,
// window mode, where the pointer is; global keys outside sway). Such a feature
// is greyed out, never faked, and its hint says why.
#include <array>
#include <string>

#include "platform/Desktop.h"
#include "program/Hotkeys.h"

namespace mrv::ui {

enum class Feature {
    Recording,       // the record button, its tray item and hotkey, recording of moves
    WindowMode,      // window mode and its hotkey
    PointerReadout,  // the window and colour under the pointer, quick insert of a click there
    GlobalHotkeys,   // all five hotkeys
};

class DesktopLimits {
public:
    DesktopLimits() = default;  // a desktop that gives everything
    // From what the backend says it lacks.
    explicit DesktopLimits(const DesktopBackend& backend);

    bool offers(Feature f) const { return hint(f).empty(); }
    // Why the feature is unavailable, short and in Russian, for its hint; empty when it is there.
    const std::string& hint(Feature f) const { return hints_[static_cast<size_t>(f)]; }

    // The [hotkey] names with those of unavailable features left empty, so that
    // nothing is bound for them.
    HotkeyKeyNames offeredHotkeys(HotkeyKeyNames names) const;

private:
    std::array<std::string, 4> hints_;
};

}  // namespace mrv::ui
