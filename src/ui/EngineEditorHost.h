#pragma once
// The editor window's view of the engine and the desktop: the only file that
// gives an editor window (Qt or Win32) the engine's state; neither window sees engine/.
#include <functional>

#include "ui/EditorHost.h"

namespace mrv {

class Engine;

class EngineEditorHost : public editor::EditorHost {
public:
    explicit EngineEditorHost(Engine& engine) : engine_(engine) {}

    // Set by the main window.
    std::function<bool()> isMinimizedToTray;
    std::function<void(bool)> showMainWindow;

    std::vector<std::string> scriptSource() const override;
    void applyScript(std::vector<std::string> source) override;
    int32_t runState() const override;
    editor::ScriptCheck scriptCheck() const override;
    Point cursorPos() override;
    int32_t windowFromPoint(Point p) override;
    bool windowMode() const override;
    int32_t targetWindow() const override;
    Point screenToClient(int32_t window, Point p) override;
    void grabScreen() override;
    std::string pixelColorText(int32_t x, int32_t y) const override;
    bool minimizedToTray() const override;
    void setMainWindowVisible(bool visible) override;

private:
    Engine& engine_;
};

}  // namespace mrv
