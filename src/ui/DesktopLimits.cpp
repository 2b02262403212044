/*
 * Records a hint for each feature whose capability the backend says it lacks; an empty hint means
 * the feature is offered. offeredHotkeys blanks the hotkey names of the features that are missing.
 */
#include "ui/DesktopLimits.h"

namespace mrv::ui {

DesktopLimits::DesktopLimits(const DesktopBackend& backend) {
    auto lacking = [&](Feature f, Capability c, const char* hint) {
        // Any non-empty answer from lacks counts as lacking, and the fixed Russian hint is stored
        // in its place.
        if (!backend.lacks(c).empty()) hints_[static_cast<size_t>(f)] = hint;
    };
    lacking(Feature::Recording, Capability::Recording, "Запись недоступна: Wayland не показывает программам чужой ввод");
    lacking(Feature::WindowMode, Capability::WindowMode,
            "Оконный режим недоступен: Wayland не даёт слать ввод окну без фокуса");
    lacking(Feature::PointerReadout, Capability::PointerPosition, "Wayland не сообщает программам, где указатель");
    lacking(Feature::GlobalHotkeys, Capability::GlobalHotkeys,
            "Горячие клавиши недоступны: композитор не даёт их программам (sway даёт)");
}

HotkeyKeyNames DesktopLimits::offeredHotkeys(HotkeyKeyNames names) const {
    if (!offers(Feature::Recording)) names.record.clear();
    if (!offers(Feature::WindowMode)) names.cwnd.clear();
    if (!offers(Feature::PointerReadout)) names.ins1.clear();  // a click line at a point nobody knows
    // Global hotkeys are not blanked here; only the three features above are.
    return names;
}

}  // namespace mrv::ui
