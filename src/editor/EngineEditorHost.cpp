/*
 * Gives the editor access to the engine. Each method reads or sets an engine field, or forwards to
 * the engine's platform or screen object, converting between ScreenPoint and Point.
 */
#include "editor/EngineEditorHost.h"

#include "editor/ScriptFile.h"
#include "engine/Engine.h"
#include "platform/Platform.h"

namespace mrv::editor {

std::vector<std::string> EngineEditorHost::scriptSource() const { return engine_.ScriptSource; }

void EngineEditorHost::applyScript(std::vector<std::string> source) {
    // The executable lines are rebuilt from the new source with the spaces outside quotes
    // stripped, so ScriptLines stays line for line with ScriptSource before ShowLineCount runs.
    engine_.ScriptLines.clear();
    engine_.ScriptSource = std::move(source);
    engine_.ScriptLines.reserve(engine_.ScriptSource.size());
    for (const std::string& line : engine_.ScriptSource) engine_.ScriptLines.push_back(StripSpaces(line));
    engine_.ShowLineCount();
}

int32_t EngineEditorHost::runState() const { return engine_.RunState; }

ScreenPoint EngineEditorHost::cursorPos() {
    const Point p = engine_.platform().getCursorPos();
    return {p.x, p.y};
}

int32_t EngineEditorHost::windowFromPoint(ScreenPoint p) { return engine_.platform().windowFromPoint({p.x, p.y}); }

bool EngineEditorHost::windowMode() const { return engine_.windowMode.WindowMode; }

int32_t EngineEditorHost::targetWindow() const { return engine_.windowMode.TargetWindow; }

ScreenPoint EngineEditorHost::screenToClient(int32_t window, ScreenPoint p) {
    Point q{p.x, p.y};
    engine_.platform().screenToClient(window, q);
    return {q.x, q.y};
}

void EngineEditorHost::grabScreen() { engine_.screen.DoGetScreen(); }

std::string EngineEditorHost::pixelColorText(int32_t x, int32_t y) const { return engine_.screen.PixelColorText(x, y); }

// Both hooks are optional callbacks: when isMinimizedToTray is unset the answer is false, and when
// showMainWindow is unset the call does nothing.
bool EngineEditorHost::minimizedToTray() const { return isMinimizedToTray && isMinimizedToTray(); }

void EngineEditorHost::setMainWindowVisible(bool visible) {
    if (showMainWindow) showMainWindow(visible);
}

}  // namespace mrv::editor
