// The least a Wayland client can do to move the pointer N times: one virtual
// pointer, N absolute motions (each with its frame) between two points, sent
// in full buffers, and one round trip at the end so that none is lost. What
// the player's 10 000 MOVE lines are measured against (bench/wayland_compare.sh).
// Usage: mrv_wl_bare_pointer N WIDTH HEIGHT   (the extent: the output layout's size)
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <poll.h>
#include <wayland-client.h>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

wl_seat* seat = nullptr;
zwlr_virtual_pointer_manager_v1* manager = nullptr;

void global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    const std::string i = interface;
    if (i == wl_seat_interface.name && !seat)
        seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (i == zwlr_virtual_pointer_manager_v1_interface.name)
        manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}
void globalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry{global, globalRemove};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: mrv_wl_bare_pointer N WIDTH HEIGHT\n");
        return 2;
    }
    const long n = std::strtol(argv[1], nullptr, 10);
    const auto w = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
    const auto h = static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10));
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return 2;
    wl_registry_add_listener(wl_display_get_registry(display), &kRegistry, nullptr);
    wl_display_roundtrip(display);
    if (!seat || !manager) return 2;
    zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
    pollfd p{wl_display_get_fd(display), POLLOUT, 0};
    for (long i = 0; i < n; ++i) {
        const uint32_t at = (i & 1) ? 200 : 100;
        zwlr_virtual_pointer_v1_motion_absolute(pointer, static_cast<uint32_t>(i), at, at, w, h);
        zwlr_virtual_pointer_v1_frame(pointer);
        if (i % 64 == 63)
            while (wl_display_flush(display) < 0 && errno == EAGAIN) poll(&p, 1, -1);
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
