#include "platform/wayland/WaylandDesktop.h"

#include "platform/posix/PosixSystem.h"
#include "platform/wayland/SwayHotkeys.h"
#include "platform/wayland/WaylandCapture.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandInput.h"

namespace mrv {
namespace {

// A Wayland client cannot address another client's window: no window mode,
// no window under a point. Every message goes nowhere.
class NoWindows final : public WindowControl {
public:
    bool postMessage(WindowHandle, uint32_t, uintptr_t, intptr_t) override { return false; }
    intptr_t sendMessage(WindowHandle, uint32_t, uintptr_t, intptr_t) override { return 0; }
    WindowHandle windowFromPoint(Point) override { return 0; }
    uint32_t windowProcessId(WindowHandle) override { return 0; }
    std::string processExePath(uint32_t pid) override { return ReadProcessExePath(pid); }
    bool screenToClient(WindowHandle, Point&) override { return false; }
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
        : connection_(std::move(connection)), input_(*connection_), capture_(*connection_), system_(*connection_) {}

    Desktop desktop() override { return {input_, windows_, capture_, system_, hooks_, hotkeys_.get()}; }
    std::string name() const override { return "wayland"; }
    std::string lacks(Capability c) const override {
        switch (c) {
        case Capability::WindowMode: return "Wayland lets no program send input to a window that has not the focus";
        case Capability::Recording: return "Wayland shows no program the input that other programs receive";
        case Capability::PointerPosition:
            return "the compositor does not tell where the pointer is: it reads where the script last moved it";
        case Capability::WindowQueries: return "the compositor does not tell which window lies under a point";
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
    NoWindows windows_;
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
