/*
 * Holds the Wayland display connection, binds the globals the backend needs as the registry
 * announces them, and keeps one Output per wl_output. Each Output's logical rectangle comes from
 * xdg-output when that manager exists, and otherwise from the wl_output geometry, mode, scale and
 * transform. Open connects and makes two roundtrips, so both the globals and the outputs' first
 * events have arrived before it checks what is missing. Listener callbacks receive the Connection
 * or the Output as their data pointer and write straight into them. flush, roundtrip and dispatch
 * drive the event queue, and each ends the process through lost on a fatal error.
 */
#include "platform/wayland/WaylandConnection.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <wayland-client.h>

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace mrv::wl {
namespace {

void onGlobal(void* data, wl_registry*, uint32_t name, const char* interface, uint32_t version) {
    static_cast<Connection*>(data)->addGlobal(name, interface, version);
}
void onGlobalRemove(void* data, wl_registry*, uint32_t name) { static_cast<Connection*>(data)->removeGlobal(name); }
const wl_registry_listener kRegistryListener{onGlobal, onGlobalRemove};

void onGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*, const char*,
                int32_t transform) {
    auto* o = static_cast<Output*>(data);
    // With an xdg_output the logical position comes from it, so the position given here is
    // ignored; the transform is always kept.
    if (!o->xdgOutput) o->logical.x = x, o->logical.y = y;
    o->transform = transform;
}
void onMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    auto* o = static_cast<Output*>(data);
    // Only the current mode sets the pixel size; other advertised modes are ignored.
    if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
    o->pixelWidth = width;
    o->pixelHeight = height;
}
void onOutputDone(void* data, wl_output*) {
    auto* o = static_cast<Output*>(data);
    if (o->xdgOutput) return;
    // Without xdg-output the logical size follows from the mode, the scale and the turn.
    const bool turned = o->transform & 1;
    // A scale of 0 or below counts as 1, so the division is always defined.
    const int32_t s = std::max(o->scale, 1);
    // Example: a 3840x2160 mode at scale 2 with transform 1 gives a logical size of 1080x1920.
    o->logical.width = (turned ? o->pixelHeight : o->pixelWidth) / s;
    o->logical.height = (turned ? o->pixelWidth : o->pixelHeight) / s;
}
void onScale(void* data, wl_output*, int32_t factor) { static_cast<Output*>(data)->scale = factor; }
// Bound at version 3: the name and description events (version 4) never come.
const wl_output_listener kOutputListener{onGeometry, onMode, onOutputDone, onScale, nullptr, nullptr};

void onLogicalPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
    auto* o = static_cast<Output*>(data);
    o->logical.x = x;
    o->logical.y = y;
}
void onLogicalSize(void* data, zxdg_output_v1*, int32_t w, int32_t h) {
    auto* o = static_cast<Output*>(data);
    o->logical.width = w;
    o->logical.height = h;
}
// Nothing to do here: position, size and name were stored as their own events came.
void onXdgDone(void*, zxdg_output_v1*) {}
void onXdgName(void* data, zxdg_output_v1*, const char* name) { static_cast<Output*>(data)->name = name; }
void onXdgDescription(void*, zxdg_output_v1*, const char*) {}
const zxdg_output_v1_listener kXdgOutputListener{onLogicalPosition, onLogicalSize, onXdgDone, onXdgName,
                                                 onXdgDescription};

}  // namespace

Connection::Connection(wl_display* display) : display_(display) {}

Connection::~Connection() {
    // Each output's xdg_output is destroyed before the wl_output it was made from; then the
    // globals go, and the pending destroy requests are flushed before the display closes.
    for (auto& o : outputs_) {
        if (o->xdgOutput) zxdg_output_v1_destroy(o->xdgOutput);
        wl_output_destroy(o->output);
    }
    if (screencopy_) zwlr_screencopy_manager_v1_destroy(screencopy_);
    if (keyboardManager_) zwp_virtual_keyboard_manager_v1_destroy(keyboardManager_);
    if (pointerManager_) zwlr_virtual_pointer_manager_v1_destroy(pointerManager_);
    if (xdgOutputs_) zxdg_output_manager_v1_destroy(xdgOutputs_);
    if (shm_) wl_shm_destroy(shm_);
    if (seat_) wl_seat_destroy(seat_);
    if (registry_) wl_registry_destroy(registry_);
    wl_display_flush(display_);
    wl_display_disconnect(display_);
}

std::unique_ptr<Connection> Connection::Open(std::string& error) {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (!name || !*name) {
        error = "no Wayland compositor: WAYLAND_DISPLAY is not set";
        return nullptr;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        error = std::string("cannot connect to the Wayland compositor \"") + name + "\"";
        return nullptr;
    }
    // From here an early return destroys c, whose destructor releases what was bound and
    // disconnects the display.
    std::unique_ptr<Connection> c(new Connection(display));
    c->registry_ = wl_display_get_registry(display);
    wl_registry_add_listener(c->registry_, &kRegistryListener, c.get());
    // The globals, then what the outputs say of themselves.
    if (wl_display_roundtrip(display) < 0 || wl_display_roundtrip(display) < 0) {
        error = "the Wayland compositor closed the connection";
        return nullptr;
    }
    std::string missing;
    // Collects every missing global into one comma-separated list, so the error names all of them
    // at once.
    auto need = [&missing](const void* global, const char* what) {
        if (!global) missing += std::string(missing.empty() ? "" : ", ") + what;
    };
    need(c->seat_, "wl_seat");
    need(c->shm_, "wl_shm");
    need(c->pointerManager_, "zwlr_virtual_pointer_manager_v1 (pointer input)");
    need(c->keyboardManager_, "zwp_virtual_keyboard_manager_v1 (keyboard input)");
    need(c->screencopy_, "zwlr_screencopy_manager_v1 (screen capture)");
    if (!missing.empty()) {
        error = "the Wayland compositor does not offer " + missing + " (a wlroots desktop such as sway does)";
        return nullptr;
    }
    return c;
}

void Connection::addGlobal(uint32_t name, const char* interface, uint32_t version) {
    auto bind = [&](const wl_interface* iface, uint32_t upTo) {
        // Binds at the lower of the offered version and the one the listeners are written for,
        // never above either.
        return wl_registry_bind(registry_, name, iface, std::min(version, upTo));
    };
    const std::string i = interface;
    // Only the first seat announced is bound.
    if (i == wl_seat_interface.name && !seat_) {
        seat_ = static_cast<wl_seat*>(bind(&wl_seat_interface, 1));
    } else if (i == wl_shm_interface.name) {
        shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
    } else if (i == zxdg_output_manager_v1_interface.name) {
        xdgOutputs_ = static_cast<zxdg_output_manager_v1*>(bind(&zxdg_output_manager_v1_interface, 3));
        // Outputs announced before the manager get their xdg_output here; outputs announced later
        // get theirs when they are added.
        for (auto& o : outputs_) addXdgOutput(*o);
    } else if (i == zwlr_virtual_pointer_manager_v1_interface.name) {
        pointerManager_ =
            static_cast<zwlr_virtual_pointer_manager_v1*>(bind(&zwlr_virtual_pointer_manager_v1_interface, 1));
    } else if (i == zwp_virtual_keyboard_manager_v1_interface.name) {
        keyboardManager_ =
            static_cast<zwp_virtual_keyboard_manager_v1*>(bind(&zwp_virtual_keyboard_manager_v1_interface, 1));
    } else if (i == zwlr_screencopy_manager_v1_interface.name) {
        screencopy_ = static_cast<zwlr_screencopy_manager_v1*>(bind(&zwlr_screencopy_manager_v1_interface, 1));
    } else if (i == wl_output_interface.name) {
        auto o = std::make_unique<Output>();
        o->globalName = name;
        o->output = static_cast<wl_output*>(bind(&wl_output_interface, 3));
        // The listener data points at the Output itself, which stays put inside its unique_ptr
        // even when outputs_ grows.
        wl_output_add_listener(o->output, &kOutputListener, o.get());
        addXdgOutput(*o);
        outputs_.push_back(std::move(o));
    }
}

void Connection::addXdgOutput(Output& o) {
    // Does nothing without a manager or when the output already has one, so neither caller makes a
    // second.
    if (!xdgOutputs_ || o.xdgOutput) return;
    o.xdgOutput = zxdg_output_manager_v1_get_xdg_output(xdgOutputs_, o.output);
    zxdg_output_v1_add_listener(o.xdgOutput, &kXdgOutputListener, &o);
}

void Connection::removeGlobal(uint32_t name) {
    // Only outputs are tracked by global name; the removal of any other global is ignored.
    auto it = std::find_if(outputs_.begin(), outputs_.end(), [name](auto& o) { return o->globalName == name; });
    if (it == outputs_.end()) return;
    if ((*it)->xdgOutput) zxdg_output_v1_destroy((*it)->xdgOutput);
    wl_output_destroy((*it)->output);
    outputs_.erase(it);
}

Rect Connection::layout() const {
    // With no outputs the layout is an all-zero rectangle.
    if (outputs_.empty()) return {};
    // Bounding box of all logical rectangles: outputs {0,0,1920,1080} and {1920,-200,1280,1024}
    // give {0,-200,3200,1280}.
    int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    for (auto& o : outputs_) {
        x0 = std::min(x0, o->logical.x);
        y0 = std::min(y0, o->logical.y);
        x1 = std::max(x1, o->logical.x + o->logical.width);
        y1 = std::max(y1, o->logical.y + o->logical.height);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void Connection::flush() {
    // Everything counted by noteRequest is sent by the loop below, so the count starts over.
    unflushed_ = 0;
    pollfd p{wl_display_get_fd(display_), POLLOUT, 0};
    // A full socket makes the flush fail with EAGAIN; poll then waits for room before the retry,
    // and an interrupted poll simply loops again.
    while (wl_display_flush(display_) < 0) {
        if (errno != EAGAIN) lost();
        p.events = POLLOUT;
        if (poll(&p, 1, -1) < 0 && errno != EINTR) lost();
    }
    // Read what arrived, without waiting for more.
    if (wl_display_prepare_read(display_) == 0) {
        p.events = POLLIN;
        // A zero timeout reads only bytes already waiting; when there are none, the prepared read
        // must be cancelled.
        if (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
            if (wl_display_read_events(display_) < 0) lost();
        } else {
            wl_display_cancel_read(display_);
        }
    }
    // Runs the listeners for whatever is queued, which is how output changes reach outputs_.
    if (wl_display_dispatch_pending(display_) < 0) lost();
}

void Connection::roundtrip() {
    // The roundtrip sends everything queued, so the request count starts over.
    unflushed_ = 0;
    if (wl_display_roundtrip(display_) < 0) lost();
}

void Connection::dispatch() {
    // Blocks until at least one event has been read and handled.
    if (wl_display_dispatch(display_) < 0) lost();
}

void Connection::lost() {
    // As Xlib does when its display goes: nothing more can be done on this desktop.
    std::fprintf(stderr, "morvane: the Wayland compositor closed the connection (%s)\n",
                 std::strerror(wl_display_get_error(display_)));
    // _Exit runs no destructors or atexit handlers and need not flush stdio, so the message is
    // flushed by hand first.
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace mrv::wl
