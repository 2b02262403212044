#pragma once
// The connection to the Wayland compositor that the backend's parts share: the
// globals they use, bound once, and the outputs of the layout with their
// logical rectangles. No Wayland header is included here.
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct wl_output;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;
struct zwlr_virtual_pointer_manager_v1;
struct zwp_virtual_keyboard_manager_v1;
struct zwlr_screencopy_manager_v1;

namespace mrv::wl {

struct Rect {
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

struct Output {
    wl_output* output = nullptr;
    zxdg_output_v1* xdgOutput = nullptr;
    uint32_t globalName = 0;
    std::string name;    // HEADLESS-1, DP-1, ...
    Rect logical;        // where it lies in the layout, in layout units
    int32_t pixelWidth = 0, pixelHeight = 0;  // its current mode
    int32_t scale = 1;
    int32_t transform = 0;  // WL_OUTPUT_TRANSFORM_*
};

class Connection {
public:
    // Connects to $WAYLAND_DISPLAY and binds the globals. nullptr and a reason
    // when there is no compositor, or when it lacks the protocols the backend
    // needs (the reason names them).
    static std::unique_ptr<Connection> Open(std::string& error);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    wl_display* display() const { return display_; }
    wl_seat* seat() const { return seat_; }
    wl_shm* shm() const { return shm_; }
    zwlr_virtual_pointer_manager_v1* pointerManager() const { return pointerManager_; }
    zwp_virtual_keyboard_manager_v1* keyboardManager() const { return keyboardManager_; }
    zwlr_screencopy_manager_v1* screencopy() const { return screencopy_; }
    const std::vector<std::unique_ptr<Output>>& outputs() const { return outputs_; }
    // The rectangle around every output; screen coordinates are counted from its corner.
    Rect layout() const;
    bool onOwnerThread() const { return std::this_thread::get_id() == owner_; }

    // Sends what was asked so far, waiting while the compositor's socket is
    // full, and handles what the compositor sent meanwhile (output changes).
    // These three end the process (status 1, a line on standard error) once the
    // compositor is gone, as Xlib does when the X display goes.
    void flush();
    // Sends, then waits until the compositor has answered everything sent before.
    void roundtrip();
    // Waits for events and handles them.
    void dispatch();
    // Counts a request; every so many the connection is flushed, so that a long
    // burst of input never overfills its buffer.
    void noteRequest() {
        if (++unflushed_ >= 64) flush();
    }

    // Registry and output listeners (called by libwayland).
    void addGlobal(uint32_t name, const char* interface, uint32_t version);
    void removeGlobal(uint32_t name);
    void addXdgOutput(Output& output);

private:
    explicit Connection(wl_display* display);
    [[noreturn]] void lost();

    wl_display* display_;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    wl_shm* shm_ = nullptr;
    zxdg_output_manager_v1* xdgOutputs_ = nullptr;
    zwlr_virtual_pointer_manager_v1* pointerManager_ = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboardManager_ = nullptr;
    zwlr_screencopy_manager_v1* screencopy_ = nullptr;
    std::vector<std::unique_ptr<Output>> outputs_;
    const std::thread::id owner_ = std::this_thread::get_id();
    int unflushed_ = 0;
};

}  // namespace mrv::wl
