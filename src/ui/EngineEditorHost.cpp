#include "ui/EngineEditorHost.h"

#include "engine/Checker.h"
#include "engine/Engine.h"
#include "platform/Desktop.h"

namespace mrv {

std::vector<std::string> EngineEditorHost::scriptSource() const { return engine_.scriptSource(); }

// Apply is a load of the edited lines: both lists and "Всего строк: N".
void EngineEditorHost::applyScript(std::vector<std::string> source) { engine_.loadScript(std::move(source)); }

int32_t EngineEditorHost::runState() const { return engine_.runState(); }

// The checker keeps no state: safe on any thread, whatever the engine does meanwhile.
editor::ScriptCheck EngineEditorHost::scriptCheck() const { return CheckScript; }

Point EngineEditorHost::cursorPos() { return engine_.desktop().input.getCursorPos(); }

int32_t EngineEditorHost::windowFromPoint(Point p) { return engine_.desktop().windows.windowFromPoint(p); }

bool EngineEditorHost::windowMode() const { return engine_.windowMode().WindowMode; }

int32_t EngineEditorHost::targetWindow() const { return engine_.windowMode().TargetWindow; }

Point EngineEditorHost::screenToClient(int32_t window, Point p) {
    engine_.desktop().windows.screenToClient(window, p);
    return p;
}

void EngineEditorHost::grabScreen() { engine_.screen().DoGetScreen(); }

std::string EngineEditorHost::pixelColorText(int32_t x, int32_t y) const { return engine_.screen().PixelColorText(x, y); }

bool EngineEditorHost::minimizedToTray() const { return isMinimizedToTray && isMinimizedToTray(); }

void EngineEditorHost::setMainWindowVisible(bool visible) {
    if (showMainWindow) showMainWindow(visible);
}

}  // namespace mrv
