#pragma once
// frmLog on Windows: a sizeable tool window, "Morvane - Log", whose only
// content is a read-only multi-line text (txtOut) that the log commands
// append lines to. Closing only hides it. No Windows header is included here.
#include <memory>
#include <string>

namespace mrv::winui {

class WinLogWindow {
public:
    // The window is made hidden, owned by `owner` (an HWND, or null).
    explicit WinLogWindow(void* owner = nullptr);
    ~WinLogWindow();
    WinLogWindow(const WinLogWindow&) = delete;
    WinLogWindow& operator=(const WinLogWindow&) = delete;

    void* handle() const;  // the HWND
    void setVisible(bool visible);
    bool isVisible() const;
    void appendLine(const std::string& utf8);
    void clearLines();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace mrv::winui
