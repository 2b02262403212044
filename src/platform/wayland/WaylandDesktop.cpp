#include "platform/wayland/WaylandDesktop.h"

#include <cstdlib>
#include <vector>

#include "platform/posix/PosixSystem.h"
#include "platform/wayland/SwayHotkeys.h"
#include "platform/wayland/SwayIpc.h"
#include "platform/wayland/SwayTree.h"
#include "platform/wayland/WaylandCapture.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandInput.h"

namespace mrv {
namespace {

// A Wayland client cannot address another client's window: no window mode,
// and, without sway's IPC, no window under a point. Every message goes nowhere.
class NoWindows final : public WindowControl {
public:
    bool postMessage(WindowHandle, uint32_t, uintptr_t, intptr_t) override { return false; }
    intptr_t sendMessage(WindowHandle, uint32_t, uintptr_t, intptr_t) override { return 0; }
    WindowHandle windowFromPoint(Point) override { return 0; }
    uint32_t windowProcessId(WindowHandle) override { return 0; }
    std::string processExePath(uint32_t pid) override { return ReadProcessExePath(pid); }
    bool screenToClient(WindowHandle, Point&) override { return false; }
};

// On sway, what its IPC tells of the windows it shows: which lies under a
// point, whose it is, where its area begins. Handles are sway's container ids.
// Messages still go nowhere.
class SwayWindows final : public WindowControl {
public:
    SwayWindows(std::unique_ptr<wl::SwayIpc> ipc, wl::Connection& connection)
        : ipc_(std::move(ipc)), conn_(connection) {}
    bool postMessage(WindowHandle, uint32_t, uintptr_t, intptr_t) override { return false; }
    intptr_t sendMessage(WindowHandle, uint32_t, uintptr_t, intptr_t) override { return 0; }
    WindowHandle windowFromPoint(Point p) override {
        const std::vector<wl::SwayView> all = views();
        const wl::Rect box = conn_.layout();
        const wl::SwayView* v = wl::ViewAt(all, {p.x + box.x, p.y + box.y});
        return v ? static_cast<WindowHandle>(v->id) : 0;
    }
    uint32_t windowProcessId(WindowHandle hwnd) override {
        const wl::SwayView* v = find(hwnd);
        return v ? v->pid : 0;
    }
    std::string processExePath(uint32_t pid) override { return ReadProcessExePath(pid); }
    bool screenToClient(WindowHandle hwnd, Point& p) override {
        const wl::SwayView* v = find(hwnd);
        if (!v) return false;
        const wl::Rect box = conn_.layout();
        p = {p.x + box.x - v->content.x, p.y + box.y - v->content.y};
        return true;
    }

private:
    std::vector<wl::SwayView> views() {
        std::string tree;
        return ipc_->request(wl::SwayIpc::kGetTree, "", tree) ? wl::ShownViews(tree) : std::vector<wl::SwayView>{};
    }
    // The view of a handle, as sway shows it now (kept until the next call).
    const wl::SwayView* find(WindowHandle hwnd) {
        found_ = views();
        for (const auto& v : found_)
            if (static_cast<WindowHandle>(v.id) == hwnd) return &v;
        return nullptr;
    }

    std::unique_ptr<wl::SwayIpc> ipc_;
    wl::Connection& conn_;
    std::vector<wl::SwayView> found_;
};

// No protocol shows a client the input other clients get: nothing to record with.
class NoHooks final : public HookLoader {
public:
    std::unique_ptr<HookLibrary> loadHookLibrary(const std::string&) override { return nullptr; }
};

// Sleeping sends the input buffered on the connection first.
class WaylandSystem final : public PosixSystem {
public:
    explicit WaylandSystem(wl::Connection& connection) : conn_(connection) {}
    void sleep(uint32_t ms) override {
        // The worker sleeps too (gentle mode); only the owning thread touches the connection.
        if (conn_.onOwnerThread()) conn_.flush();
        PosixSystem::sleep(ms);
    }

private:
    wl::Connection& conn_;
};

class WaylandDesktop final : public DesktopBackend {
public:
    explicit WaylandDesktop(std::unique_ptr<wl::Connection> connection)
        : connection_(std::move(connection)), input_(*connection_), capture_(*connection_), system_(*connection_) {
        if (auto ipc = wl::SwayIpc::Open(std::getenv("SWAYSOCK")))
            swayWindows_ = std::make_unique<SwayWindows>(std::move(ipc), *connection_);
    }

    Desktop desktop() override {
        WindowControl& windows = swayWindows_ ? static_cast<WindowControl&>(*swayWindows_) : noWindows_;
        return {input_, windows, capture_, system_, hooks_, hotkeys_.get()};
    }
    std::string name() const override { return "wayland"; }
    std::string lacks(Capability c) const override {
        switch (c) {
        case Capability::WindowMode: return "Wayland lets no program send input to a window that has not the focus";
        case Capability::Recording: return "Wayland shows no program the input that other programs receive";
        case Capability::PointerPosition:
            return "the compositor does not tell where the pointer is: it reads where the script last moved it";
        case Capability::WindowQueries:
            return swayWindows_ ? "" : "the compositor does not tell which window lies under a point (sway's IPC does)";
        case Capability::GlobalHotkeys:
            return hotkeys_ ? "" : "the compositor offers no global keys to a program (sway's IPC does: " + hotkeysWhy_ + ")";
        }
        return {};
    }
    PosixSystem& system() { return system_; }
    void setHotkeys(std::unique_ptr<wl::SwayHotkeys> hotkeys, std::string why) {
        hotkeys_ = std::move(hotkeys);
        hotkeysWhy_ = std::move(why);
    }

private:
    // Declared in the order they are made; the connection closes last.
    std::unique_ptr<wl::Connection> connection_;
    wl::WaylandInput input_;
    NoWindows noWindows_;
    std::unique_ptr<SwayWindows> swayWindows_;  // in a sway session
    wl::WaylandCapture capture_;
    WaylandSystem system_;
    NoHooks hooks_;
    // Sway's key bindings, when asked for and in a sway session.
    std::unique_ptr<wl::SwayHotkeys> hotkeys_;
    std::string hotkeysWhy_ = "not asked for";
};

}  // namespace

std::unique_ptr<DesktopBackend> OpenWaylandDesktop(std::string& error,
                                                   std::function<void(const std::string&)> playSound,
                                                   bool globalHotkeys) {
    auto connection = wl::Connection::Open(error);
    if (!connection) return nullptr;
    auto desktop = std::make_unique<WaylandDesktop>(std::move(connection));
    desktop->system().setSoundPlayer(std::move(playSound));
    if (globalHotkeys) {
        std::string why;
        auto hotkeys = wl::SwayHotkeys::Open(why);
        desktop->setHotkeys(std::move(hotkeys), why);
    }
    return desktop;
}

}  // namespace mrv
