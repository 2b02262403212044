#pragma once
// What the editor window needs from the rest of the program, so that the
// window can be built and tested without the engine, the desktop or real file
// dialogs. Script text crosses here as Windows-1251 bytes.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Finding.h"
#include "platform/Types.h"

namespace mrv::editor {

// Checks a script given as its lines (Windows-1251 bytes). The window calls it
// on a thread of its own, so it must read nothing that another thread changes.
using ScriptCheck = std::function<std::vector<Finding>(const std::vector<std::string>& source)>;

class EditorHost {
public:
    virtual ~EditorHost() = default;

    // The script as written, and apply: ScriptSource := source, ScriptLines :=
    // StripSpaces of each line, and the main window's "Всего строк: N".
    virtual std::vector<std::string> scriptSource() const = 0;
    virtual void applyScript(std::vector<std::string> source) = 0;
    virtual int32_t runState() const = 0;  // 0 idle, 1 playing, 2 recording
    // The script checker, whose findings the window marks beside the lines.
    virtual ScriptCheck scriptCheck() const = 0;

    // The readouts.
    virtual Point cursorPos() = 0;
    virtual int32_t windowFromPoint(Point p) = 0;
    virtual bool windowMode() const = 0;
    virtual int32_t targetWindow() const = 0;
    virtual Point screenToClient(int32_t window, Point p) = 0;
    virtual void grabScreen() = 0;  // a new ScreenSnapshot
    virtual std::string pixelColorText(int32_t x, int32_t y) const = 0;

    // The main window.
    virtual bool minimizedToTray() const = 0;
    virtual void setMainWindowVisible(bool visible) = 0;
};

// The two file dialogs; an empty name means cancelled.
class EditorFileDialogs {
public:
    virtual ~EditorFileDialogs() = default;
    virtual std::string openFileName() = 0;
    virtual std::string saveFileName() = 0;
};

}  // namespace mrv::editor
