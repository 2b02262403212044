/*
 * Records every desktop call as a PlatformCall under one mutex, answering queries from state the
 * caller sets up. Each override takes the lock, computes its answer from the cursor, window table,
 * screen image, tick or clock, then passes the call to record(), which hands it to the observer
 * and, while calls are kept, appends it. toString renders a call as one line from a table of
 * argument names and hex widths per call name.
 */
#include "platform/fake/FakePlatform.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "platform/KeyCodes.h"

namespace mrv {
namespace {

// Zero-pads to at least width digits: hex(0x201, 4) gives "0x0201"; a negative value prints as its
// unsigned 64-bit form, hex(-1, 2) giving "0xFFFFFFFFFFFFFFFF".
std::string hex(int64_t v, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%0*llX", width, static_cast<unsigned long long>(v));
    return buf;
}

// Argument names and formats for each call, in argument order.
struct Format {
    const char* name;
    std::vector<std::pair<const char*, int>> args;  // key, hex width (0: decimal)
};

// Linear search by name; an unknown name gives nullptr, and toString then labels every argument
// "arg" in decimal.
const Format* formatOf(const std::string& name) {
    static const std::vector<Format> formats = {
        {"GetCursorPos", {}},
        {"SetCursorPos", {{"x", 0}, {"y", 0}}},
        {"mouse_event", {{"flags", 4}, {"dx", 0}, {"dy", 0}, {"data", 0}, {"extra", 0}}},
        {"keybd_event", {{"vk", 2}, {"scan", 2}, {"flags", 4}, {"extra", 0}}},
        {"MapVirtualKeyA", {{"code", 2}, {"type", 0}}},
        {"PostMessageA", {{"hwnd", 0}, {"msg", 4}, {"wParam", 0}, {"lParam", 0}}},
        {"SendMessageA", {{"hwnd", 0}, {"msg", 4}, {"wParam", 0}, {"lParam", 0}}},
        {"WindowFromPoint", {{"x", 0}, {"y", 0}}},
        {"GetWindowThreadProcessId", {{"hwnd", 0}}},
        {"ProcessExeName", {{"pid", 0}}},
        {"ScreenToClient", {{"hwnd", 0}, {"x", 0}, {"y", 0}}},
        {"CaptureScreen", {}},
        {"Sleep", {{"ms", 0}}},
        {"GetTickCount", {}},
        {"GetLocalTime", {}},
        {"SetThreadPriority", {{"priority", 0}}},
        {"PlaySound", {}},
        {"LoadLibrary", {}},
    };
    for (const auto& f : formats)
        if (name == f.name) return &f;
    return nullptr;
}

}  // namespace

std::string PlatformCall::toString() const {
    std::string line = name;
    const Format* f = formatOf(name);
    // Arguments beyond the table's list also fall back to "arg" in decimal. For {"keybd_event",
    // {0x41, 0x1E, 2, 0}} the line is "keybd_event vk=0x41 scan=0x1E flags=0x0002 extra=0".
    for (size_t i = 0; i < args.size(); ++i) {
        const char* key = "arg";
        int width = 0;
        if (f && i < f->args.size()) {
            key = f->args[i].first;
            width = f->args[i].second;
        }
        line += ' ';
        line += key;
        line += '=';
        line += width ? hex(args[i], width) : std::to_string(args[i]);
    }
    if (!text.empty()) {
        line += ' ';
        line += text;
    }
    // The answer is printed although operator== ignores it.
    if (!answer.empty()) {
        line += " -> ";
        line += answer;
    }
    return line;
}

FakePlatform::FakePlatform() = default;

void FakePlatform::setCursor(Point p) {
    std::lock_guard lock(mutex_);
    cursor_ = p;
}
void FakePlatform::addWindow(const Window& w) {
    std::lock_guard lock(mutex_);
    windows_.push_back(w);
}
void FakePlatform::setScreen(Image img) {
    std::lock_guard lock(mutex_);
    screen_ = std::move(img);
}
void FakePlatform::setTickCount(uint32_t t) {
    std::lock_guard lock(mutex_);
    tick_ = t;
}
void FakePlatform::setLocalTime(std::optional<LocalTime> t) {
    std::lock_guard lock(mutex_);
    time_ = t;
}
void FakePlatform::setSleepsForReal(bool real) {
    std::lock_guard lock(mutex_);
    realSleep_ = real;
}
void FakePlatform::setObserver(std::function<void(const PlatformCall&)> observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

void FakePlatform::setKeepCalls(bool keep) {
    std::lock_guard lock(mutex_);
    keepCalls_ = keep;
    // Swapping with an empty vector frees the memory, which clear() would keep.
    if (!keep) std::vector<PlatformCall>().swap(calls_);
}

// A copy taken under the lock, so the caller can read it while other threads keep recording.
std::vector<PlatformCall> FakePlatform::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}
std::vector<PlatformCall> FakePlatform::callsNamed(const std::string& name) const {
    std::lock_guard lock(mutex_);
    std::vector<PlatformCall> out;
    for (const auto& c : calls_)
        if (c.name == name) out.push_back(c);
    return out;
}
void FakePlatform::clearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}
Point FakePlatform::cursor() const {
    std::lock_guard lock(mutex_);
    return cursor_;
}

// The observer runs while mutex_ is held, so it must not call back into this FakePlatform:
// std::mutex is not recursive.
void FakePlatform::record(PlatformCall call) {
    // mutex_ is held by the caller
    if (observer_) observer_(call);
    // The observer sees the call before it is moved into the list.
    if (keepCalls_) calls_.push_back(std::move(call));
}

const FakePlatform::Window* FakePlatform::findWindow(WindowHandle h) const {
    for (const auto& w : windows_)
        if (w.handle == h) return &w;
    return nullptr;
}

Point FakePlatform::getCursorPos() {
    std::lock_guard lock(mutex_);
    record({"GetCursorPos", {}, {}, std::to_string(cursor_.x) + " " + std::to_string(cursor_.y)});
    return cursor_;
}

void FakePlatform::setCursorPos(int32_t x, int32_t y) {
    std::lock_guard lock(mutex_);
    cursor_ = {x, y};
    record({"SetCursorPos", {x, y}, {}, {}});
}

void FakePlatform::mouseEvent(uint32_t flags, int32_t dx, int32_t dy, int32_t data, uintptr_t extraInfo) {
    std::lock_guard lock(mutex_);
    record({"mouse_event", {flags, dx, dy, data, static_cast<int64_t>(extraInfo)}, {}, {}});
}

void FakePlatform::keybdEvent(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t extraInfo) {
    std::lock_guard lock(mutex_);
    record({"keybd_event", {vk, scan, flags, static_cast<int64_t>(extraInfo)}, {}, {}});
}

// The key tables need no state of this object, so the lookup runs before the lock. Codes of 256
// and above, and map types other than VkToVsc and VscToVk, answer 0.
uint32_t FakePlatform::mapVirtualKey(uint32_t code, uint32_t mapType) {
    uint32_t r = 0;
    if (mapType == MapVk::VkToVsc && code < 256) r = keys::vkToScan(static_cast<uint8_t>(code));
    if (mapType == MapVk::VscToVk && code < 256) r = keys::scanToVk(static_cast<uint8_t>(code));
    std::lock_guard lock(mutex_);
    record({"MapVirtualKeyA", {code, mapType}, {}, hex(r, 2)});
    return r;
}

// Always reports success without checking that the window exists.
bool FakePlatform::postMessage(WindowHandle hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    std::lock_guard lock(mutex_);
    record({"PostMessageA", {hwnd, msg, static_cast<int64_t>(wParam), static_cast<int64_t>(lParam)}, {}, {}});
    return true;
}

intptr_t FakePlatform::sendMessage(WindowHandle hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    std::lock_guard lock(mutex_);
    record({"SendMessageA", {hwnd, msg, static_cast<int64_t>(wParam), static_cast<int64_t>(lParam)}, {}, {}});
    return 0;
}

WindowHandle FakePlatform::windowFromPoint(Point p) {
    std::lock_guard lock(mutex_);
    WindowHandle h = 0;
    // Searched from the end so that later, upper windows win; right and bottom are exclusive, so a
    // window spanning x 10..20 does not contain x=20. 0 when no window covers the point.
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
        if (p.x >= it->left && p.x < it->right && p.y >= it->top && p.y < it->bottom) {
            h = it->handle;
            break;
        }
    record({"WindowFromPoint", {p.x, p.y}, {}, std::to_string(h)});
    return h;
}

uint32_t FakePlatform::windowProcessId(WindowHandle hwnd) {
    std::lock_guard lock(mutex_);
    const Window* w = findWindow(hwnd);
    uint32_t pid = w ? w->pid : 0;
    record({"GetWindowThreadProcessId", {hwnd}, {}, std::to_string(pid)});
    return pid;
}

std::string FakePlatform::processExePath(uint32_t pid) {
    std::lock_guard lock(mutex_);
    std::string path;
    for (const auto& w : windows_)
        if (w.pid == pid && pid != 0) {
            path = w.exePath;
            break;
        }
    record({"ProcessExeName", {pid}, {}, "\"" + path + "\""});
    return path;
}

bool FakePlatform::screenToClient(WindowHandle hwnd, Point& p) {
    std::lock_guard lock(mutex_);
    const Window* w = findWindow(hwnd);
    // Arguments are taken before conversion, so the record shows the screen point and the answer
    // the client point.
    PlatformCall c{"ScreenToClient", {hwnd, p.x, p.y}, {}, {}};
    // A window at left 100, top 50 turns (130, 70) into (30, 20); an unknown window leaves p
    // unchanged and returns false.
    if (w) {
        p.x -= w->left;
        p.y -= w->top;
    }
    c.answer = std::to_string(p.x) + " " + std::to_string(p.y);
    record(std::move(c));
    return w != nullptr;
}

void FakePlatform::captureScreen(Image& out) {
    std::lock_guard lock(mutex_);
    // Copying the Image keeps a lent screen lent, sharing its pointer and keepAlive owner.
    out = screen_;
    record({"CaptureScreen", {}, {}, std::to_string(screen_.width) + "x" + std::to_string(screen_.height)});
}

void FakePlatform::sleep(uint32_t ms) {
    bool real;
    {
        // Recorded under the lock, which is released before sleeping so that other threads can
        // record and set state during a real sleep.
        std::lock_guard lock(mutex_);
        record({"Sleep", {ms}, {}, {}});
        real = realSleep_;
    }
    if (real) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

uint32_t FakePlatform::tickCount() {
    std::lock_guard lock(mutex_);
    // The tick never advances by itself; only setTickCount changes it.
    record({"GetTickCount", {}, {}, std::to_string(tick_)});
    return tick_;
}

// Records nothing. Without a set time it converts the real clock, adding 1900 to the year and 1 to
// the 0-based month.
LocalTime FakePlatform::localTime() {
    std::lock_guard lock(mutex_);
    if (time_) return *time_;
    std::time_t now = std::time(nullptr);
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &now);
#else
    localtime_r(&now, &tm);
#endif
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void FakePlatform::setCurrentThreadPriority(int priority) {
    std::lock_guard lock(mutex_);
    // Recorded only; no thread's priority changes.
    record({"SetThreadPriority", {priority}, {}, {}});
}

void FakePlatform::playSound(const std::string& path) {
    std::lock_guard lock(mutex_);
    record({"PlaySound", {}, path, {}});
}

void FakePlatform::setHookLibraryFactory(std::function<std::unique_ptr<HookLibrary>()> factory) {
    std::lock_guard lock(mutex_);
    hookFactory_ = std::move(factory);
}

std::unique_ptr<HookLibrary> FakePlatform::loadHookLibrary(const std::string& fullPath) {
    std::lock_guard lock(mutex_);
    // The factory runs under the lock, so like the observer it must not call back into this
    // object; the answer is "loaded" or "null".
    auto lib = hookFactory_ ? hookFactory_() : nullptr;
    record({"LoadLibrary", {}, fullPath, lib ? "loaded" : "null"});
    return lib;
}

}  // namespace mrv
