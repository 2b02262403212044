#pragma once
// The desktop as the engine and the commands see it. Every method mirrors one
// system call that the script commands make, with the same arguments, so that a
// backend can be swapped (X11 now, Windows later) and a fake can record the
// exact sequence of calls.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mrv {

using WindowHandle = int32_t;  // stored as a signed 32-bit value everywhere

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const Point&) const = default;
};

// 32 bits per pixel, rows from the top down, each pixel blue, green, red, unused.
// The pixels are either owned (pixels) or lent by the backend that captured
// them (external, kept alive by keepAlive) so that a capture needs no copy.
struct Image {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;  // width * height words, 0x00RRGGBB: bytes B, G, R, X in memory
    const uint32_t* external = nullptr;
    std::shared_ptr<const void> keepAlive;

    void resize(int32_t w, int32_t h) {
        external = nullptr;
        keepAlive.reset();
        width = w < 0 ? 0 : w;
        height = h < 0 ? 0 : h;
        pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    }
    void lend(int32_t w, int32_t h, const uint32_t* bits, std::shared_ptr<const void> owner) {
        pixels.clear();
        width = w;
        height = h;
        external = bits;
        keepAlive = std::move(owner);
    }
    const uint32_t* bits() const { return external ? external : pixels.data(); }
    const uint32_t* rowBits(int32_t y) const { return bits() + static_cast<size_t>(y) * static_cast<size_t>(width); }
    const uint8_t* row(int32_t y) const { return reinterpret_cast<const uint8_t*>(rowBits(y)); }
    // Writable access for owned images (tests, decoders).
    uint32_t& at(int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
    uint32_t at(int32_t x, int32_t y) const { return rowBits(y)[x]; }
};

struct LocalTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
};

// mouse_event flags
enum : uint32_t {
    MOUSEEVENTF_LEFTDOWN = 0x0002,
    MOUSEEVENTF_LEFTUP = 0x0004,
    MOUSEEVENTF_RIGHTDOWN = 0x0008,
    MOUSEEVENTF_RIGHTUP = 0x0010,
};
// keybd_event flags
enum : uint32_t {
    KEYEVENTF_EXTENDEDKEY = 0x0001,
    KEYEVENTF_KEYUP = 0x0002,
};
// window messages
enum : uint32_t {
    WM_SETFOCUS = 0x0007,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
};
// MapVirtualKeyA map types
enum : uint32_t {
    MAPVK_VK_TO_VSC = 0,
    MAPVK_VSC_TO_VK = 1,
};

// One input event as the recording hook library reports it: message, paramL,
// paramH, time, hwnd (the layout of the Windows EVENTMSG record).
struct HookRecord {
    int32_t message = 0;
    int32_t paramL = 0;
    int32_t paramH = 0;
    int32_t time = 0;
    int32_t hwnd = 0;
};

// The recording library loaded from a file. The exports are looked up
// immediately before each call; a missing export makes the call do nothing and
// return false.
class HookLibrary {
public:
    using Callback = std::function<void(const HookRecord&)>;
    virtual ~HookLibrary() = default;
    virtual bool sethook(Callback callback) = 0;
    virtual bool killhook() = 0;
};

// System-wide hotkeys. A code is a virtual-key code plus 0x4000 for Ctrl and
// 0x8000 for Alt (0x2000 Shift, 0x10000 Win).
class HotkeyService {
public:
    using Pressed = std::function<void(uint32_t code)>;
    virtual ~HotkeyService() = default;
    virtual uint32_t textToCode(const std::string& text) = 0;  // 0 when the text names no key
    virtual bool registerHotkey(uint32_t code) = 0;
    virtual void unregisterHotkey(uint32_t code) = 0;
    virtual void unregisterAll() = 0;
    virtual void setPressedHandler(Pressed handler) = 0;
};

class Platform {
public:
    virtual ~Platform() = default;

    // Pointer and input synthesis (desktop mode)
    virtual Point getCursorPos() = 0;
    virtual void setCursorPos(int32_t x, int32_t y) = 0;
    virtual void mouseEvent(uint32_t flags, int32_t dx, int32_t dy, int32_t data, uintptr_t extraInfo) = 0;
    virtual void keybdEvent(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t extraInfo) = 0;
    virtual uint32_t mapVirtualKey(uint32_t code, uint32_t mapType) = 0;

    // Messages to one window (window mode)
    virtual bool postMessage(WindowHandle hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) = 0;
    virtual intptr_t sendMessage(WindowHandle hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) = 0;

    // Windows and processes
    virtual WindowHandle windowFromPoint(Point p) = 0;
    virtual uint32_t windowProcessId(WindowHandle hwnd) = 0;
    virtual std::string processExePath(uint32_t pid) = 0;  // empty when it cannot be read
    virtual bool screenToClient(WindowHandle hwnd, Point& p) = 0;

    // The primary screen, captured into 32-bit BGRX rows.
    virtual void captureScreen(Image& out) = 0;

    // Sends input made so far on its way; called when a run of steps ends.
    // Backends that send every call at once need not do anything.
    virtual void flush() {}

    // Time and threads (sleeping sends buffered input first)
    virtual void sleep(uint32_t ms) = 0;
    virtual uint32_t tickCount() = 0;
    virtual LocalTime localTime() = 0;
    // Called on the thread whose priority is set: -2 lowest .. 2 highest.
    virtual void setCurrentThreadPriority(int priority) = 0;

    // Desktop services
    virtual void playSound(const std::string& path) = 0;  // asynchronous; a new sound cuts off the one playing
    virtual bool openWithDesktop(const std::string& target) = 0;  // a file or an address

    // The recording library, loaded from a full path only.
    virtual std::unique_ptr<HookLibrary> loadHookLibrary(const std::string& fullPath) = 0;
    // Global hotkeys; nullptr where the platform has none.
    virtual HotkeyService* hotkeys() = 0;
};

}  // namespace mrv
