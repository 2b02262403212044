#pragma once
// A desktop that only pretends: every call is recorded in order with all its
// arguments. It keeps its own cursor, answers window queries from a table and
// serves a screen image, all set by the caller. Used by the unit tests and by
// the player's dry run, which prints each call as it happens.
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/Desktop.h"
#include "platform/fake/FakeHotkeys.h"

namespace mrv {

struct PlatformCall {
    std::string name;               // the system call it stands for, e.g. "mouse_event"
    std::vector<int64_t> args;      // numeric arguments in call order
    std::string text;    // a path or other text argument, when there is one
    std::string answer;  // what a query answered (not compared)

    bool operator==(const PlatformCall& o) const { return name == o.name && args == o.args && text == o.text; }
    // One line: name, then each argument as key=value, then "-> result".
    std::string toString() const;
};

class FakePlatform : public DesktopBackend,
                     public Input,
                     public WindowControl,
                     public ScreenCapture,
                     public System,
                     public HookLoader {
public:
    struct Window {
        WindowHandle handle = 0;
        int32_t left = 0, top = 0, right = 0, bottom = 0;  // screen rectangle, for windowFromPoint
        uint32_t pid = 0;
        std::string exePath;
    };

    FakePlatform();

    // Test set-up
    void setCursor(Point p);
    void addWindow(const Window& w);  // later windows lie above earlier ones
    void setScreen(Image img);
    void setTickCount(uint32_t t);
    void setLocalTime(std::optional<LocalTime> t);  // nullopt: the real clock
    void setSleepsForReal(bool real);
    // What loadHookLibrary hands out (nothing, by default: the library is missing).
    void setHookLibraryFactory(std::function<std::unique_ptr<HookLibrary>()> factory);
    // Called with each call as it is recorded (the dry run prints from here).
    void setObserver(std::function<void(const PlatformCall&)> observer);
    // Whether calls() keeps every call (the default, for tests). A dry run only
    // streams them to the observer, so that an endless run stays in bounds.
    void setKeepCalls(bool keep);

    // What happened
    std::vector<PlatformCall> calls() const;
    std::vector<PlatformCall> callsNamed(const std::string& name) const;
    void clearCalls();
    Point cursor() const;

    // All its capabilities, recording into the one list of calls.
    Desktop desktop() override { return {*this, *this, *this, *this, *this, &hotkeys_}; }
    // The pretend hotkey service the desktop lends (registrations and presses).
    FakeHotkeys& hotkeys() { return hotkeys_; }

    // Input
    Point getCursorPos() override;
    void setCursorPos(int32_t x, int32_t y) override;
    void mouseEvent(uint32_t flags, int32_t dx, int32_t dy, int32_t data, uintptr_t extraInfo) override;
    void keybdEvent(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t extraInfo) override;
    uint32_t mapVirtualKey(uint32_t code, uint32_t mapType) override;
    // WindowControl
    bool postMessage(WindowHandle hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) override;
    intptr_t sendMessage(WindowHandle hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) override;
    WindowHandle windowFromPoint(Point p) override;
    uint32_t windowProcessId(WindowHandle hwnd) override;
    std::string processExePath(uint32_t pid) override;
    bool screenToClient(WindowHandle hwnd, Point& p) override;
    // ScreenCapture
    void captureScreen(Image& out) override;
    // System
    void sleep(uint32_t ms) override;
    uint32_t tickCount() override;
    LocalTime localTime() override;
    void setCurrentThreadPriority(int priority) override;
    void playSound(const std::string& path) override;
    // HookLoader
    std::unique_ptr<HookLibrary> loadHookLibrary(const std::string& fullPath) override;

private:
    void record(PlatformCall call);
    const Window* findWindow(WindowHandle h) const;

    mutable std::mutex mutex_;
    std::vector<PlatformCall> calls_;
    std::function<void(const PlatformCall&)> observer_;
    Point cursor_;
    std::vector<Window> windows_;
    Image screen_;
    uint32_t tick_ = 0;
    std::optional<LocalTime> time_;
    bool realSleep_ = false;
    bool keepCalls_ = true;
    std::function<std::unique_ptr<HookLibrary>()> hookFactory_;
    FakeHotkeys hotkeys_;
};

}  // namespace mrv
