#include "platform/win/WinPlatform.h"

#include "platform/win/WinCapture.h"
#include "platform/win/WinHookLoader.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinSystem.h"
#include "platform/win/WinWindows.h"

namespace mrv {
namespace {

class WinPlatform : public Platform {
public:
    Point getCursorPos() override { return input_.getCursorPos(); }
    void setCursorPos(int32_t x, int32_t y) override { input_.setCursorPos(x, y); }
    void mouseEvent(uint32_t flags, int32_t dx, int32_t dy, int32_t data, uintptr_t extraInfo) override {
        input_.mouseEvent(flags, dx, dy, data, extraInfo);
    }
    void keybdEvent(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t extraInfo) override {
        input_.keybdEvent(vk, scan, flags, extraInfo);
    }
    uint32_t mapVirtualKey(uint32_t code, uint32_t mapType) override { return input_.mapVirtualKey(code, mapType); }

    bool postMessage(WindowHandle hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) override {
        return windows_.postMessage(hwnd, msg, wParam, lParam);
    }
    intptr_t sendMessage(WindowHandle hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) override {
        return windows_.sendMessage(hwnd, msg, wParam, lParam);
    }
    WindowHandle windowFromPoint(Point p) override { return windows_.windowFromPoint(p); }
    uint32_t windowProcessId(WindowHandle hwnd) override { return windows_.windowProcessId(hwnd); }
    std::string processExePath(uint32_t pid) override { return windows_.processExePath(pid); }
    bool screenToClient(WindowHandle hwnd, Point& p) override { return windows_.screenToClient(hwnd, p); }

    void captureScreen(Image& out) override { capture_.captureScreen(out); }

    void sleep(uint32_t ms) override { system_.sleep(ms); }
    uint32_t tickCount() override { return system_.tickCount(); }
    LocalTime localTime() override { return system_.localTime(); }
    void setCurrentThreadPriority(int priority) override { system_.setCurrentThreadPriority(priority); }
    void playSound(const std::string& path) override { system_.playSound(path); }
    bool openWithDesktop(const std::string& target) override { return system_.openWithDesktop(target); }

    std::unique_ptr<HookLibrary> loadHookLibrary(const std::string& fullPath) override {
        return hooks_.loadHookLibrary(fullPath);
    }
    HotkeyService* hotkeys() override { return nullptr; }  // RegisterHotKey: still to come

private:
    win::WinInput input_;
    win::WinWindows windows_;
    win::WinCapture capture_;
    win::WinSystem system_;
    win::WinHookLoader hooks_;
};

}  // namespace

std::unique_ptr<Platform> OpenWinPlatform() {
    win::UsePhysicalPixels();
    return std::make_unique<WinPlatform>();
}

}  // namespace mrv
