// A Wayland client for the end-to-end tests: one toplevel window painted in one
// colour, printing every pointer and keyboard event it receives, one line each,
// flushed at once:
//   painted WIDTHxHEIGHT             the window was painted at the size the compositor gave it
//   enter X Y | motion X Y           the pointer, in the window's coordinates
//   button CODE pressed|released     (272 left, 273 right, as evdev numbers them)
//   axis AXIS VALUE                  (0 vertical, 1 horizontal)
//   keymap | focus                   the keyboard's map arrived, the window has the keys
//   modifiers D L K G                the modifier state (depressed, latched, locked, group)
//   key SYM TEXT pressed|released    the keysym's name and the UTF-8 text it types
//   pointer | keyboard               the seat gave the probe a pointer, a keyboard
// Usage: mrv_wayland_probe RRGGBB [--devices]
// With --devices the probe also adds a virtual pointer and keyboard to the seat,
// standing for the machine's own: a headless compositor has none, and a client
// sees the seat's devices only a moment after they appear.
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

struct Probe {
    wl_display* display = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    wl_seat* seat = nullptr;
    xdg_wm_base* wmBase = nullptr;
    zwlr_virtual_pointer_manager_v1* pointerManager = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboardManager = nullptr;
    wl_surface* surface = nullptr;
    xdg_surface* xdgSurface = nullptr;
    xdg_toplevel* toplevel = nullptr;
    wl_pointer* pointer = nullptr;
    wl_keyboard* keyboard = nullptr;
    xkb_context* xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap* keymap = nullptr;
    xkb_state* state = nullptr;
    uint32_t colour = 0;
    int width = 0, height = 0;
};

void say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::putchar('\n');
    std::fflush(stdout);
}

void paint(Probe& p) {
    const int w = p.width > 0 ? p.width : 400, h = p.height > 0 ? p.height : 300;
    const size_t size = static_cast<size_t>(w) * 4 * static_cast<size_t>(h);
    const int fd = memfd_create("probe", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) std::exit(1);
    auto* px = static_cast<uint32_t*>(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    for (size_t i = 0; i < size / 4; ++i) px[i] = 0xFF000000u | p.colour;
    munmap(px, size);
    wl_shm_pool* pool = wl_shm_create_pool(p.shm, fd, static_cast<int32_t>(size));
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, w, h, w * 4, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_surface_attach(p.surface, buffer, 0, 0);
    wl_surface_damage(p.surface, 0, 0, w, h);
    wl_surface_commit(p.surface);
    say("painted %dx%d", w, h);
}

// ---------------------------------------------------------------- pointer

void pointerEnter(void*, wl_pointer*, uint32_t, wl_surface*, wl_fixed_t x, wl_fixed_t y) {
    say("enter %d %d", wl_fixed_to_int(x), wl_fixed_to_int(y));
}
void pointerLeave(void*, wl_pointer*, uint32_t, wl_surface*) { say("leave"); }
void pointerMotion(void*, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    say("motion %d %d", wl_fixed_to_int(x), wl_fixed_to_int(y));
}
void pointerButton(void*, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
    say("button %u %s", button, state == WL_POINTER_BUTTON_STATE_PRESSED ? "pressed" : "released");
}
void pointerAxis(void*, wl_pointer*, uint32_t, uint32_t axis, wl_fixed_t value) {
    say("axis %u %d", axis, wl_fixed_to_int(value));
}
void pointerFrame(void*, wl_pointer*) {}
void pointerAxisSource(void*, wl_pointer*, uint32_t) {}
void pointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void pointerAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
void pointerAxisValue120(void*, wl_pointer*, uint32_t, int32_t) {}
const wl_pointer_listener kPointer{pointerEnter,      pointerLeave,    pointerMotion,       pointerButton,
                                   pointerAxis,       pointerFrame,    pointerAxisSource,   pointerAxisStop,
                                   pointerAxisDiscrete, pointerAxisValue120};

// ---------------------------------------------------------------- keyboard

void keyboardKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    auto& p = *static_cast<Probe*>(data);
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
        close(fd);
        return;
    }
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (text == MAP_FAILED) return;
    xkb_keymap* keymap = xkb_keymap_new_from_string(p.xkb, static_cast<const char*>(text), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                    XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
    if (!keymap) {
        say("keymap unreadable");
        return;
    }
    if (p.state) xkb_state_unref(p.state);
    if (p.keymap) xkb_keymap_unref(p.keymap);
    p.keymap = keymap;
    p.state = xkb_state_new(keymap);
    say("keymap");
}
void keyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) { say("focus"); }
void keyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface*) { say("unfocus"); }
void keyboardKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
    auto& p = *static_cast<Probe*>(data);
    if (!p.state) return;
    const xkb_keysym_t sym = xkb_state_key_get_one_sym(p.state, key + 8);
    char name[64] = "", text[64] = "";
    xkb_keysym_get_name(sym, name, sizeof name);
    xkb_state_key_get_utf8(p.state, key + 8, text, sizeof text);
    if (text[0] && static_cast<unsigned char>(text[0]) < 0x20) text[0] = '\0';  // control characters: no text
    say("key %s %s %s", name, text[0] ? text : "-", state == WL_KEYBOARD_KEY_STATE_PRESSED ? "pressed" : "released");
}
void keyboardModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
                       uint32_t group) {
    auto& p = *static_cast<Probe*>(data);
    say("modifiers %u %u %u %u", depressed, latched, locked, group);
    if (p.state) xkb_state_update_mask(p.state, depressed, latched, locked, 0, 0, group);
}
void keyboardRepeat(void*, wl_keyboard*, int32_t, int32_t) {}
const wl_keyboard_listener kKeyboard{keyboardKeymap, keyboardEnter, keyboardLeave, keyboardKey, keyboardModifiers,
                                     keyboardRepeat};

// The seat has no pointer or keyboard until a (virtual) device appears.
void seatCapabilities(void* data, wl_seat* seat, uint32_t caps) {
    auto& p = *static_cast<Probe*>(data);
    if ((caps & WL_SEAT_CAPABILITY_POINTER) && !p.pointer) {
        p.pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(p.pointer, &kPointer, &p);
        say("pointer");
    }
    if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !p.keyboard) {
        p.keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(p.keyboard, &kKeyboard, &p);
        say("keyboard");
    }
}
void seatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeat{seatCapabilities, seatName};

// ---------------------------------------------------------------- window

void wmPing(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener kWmBase{wmPing};

void surfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    paint(*static_cast<Probe*>(data));
}
const xdg_surface_listener kXdgSurface{surfaceConfigure};

void toplevelConfigure(void* data, xdg_toplevel*, int32_t w, int32_t h, wl_array*) {
    auto& p = *static_cast<Probe*>(data);
    if (w > 0) p.width = w;
    if (h > 0) p.height = h;
}
void toplevelClose(void*, xdg_toplevel*) { std::exit(0); }
void toplevelBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void toplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener kToplevel{toplevelConfigure, toplevelClose, toplevelBounds, toplevelCapabilities};

void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto& p = *static_cast<Probe*>(data);
    const std::string i = interface;
    if (i == wl_compositor_interface.name)
        p.compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (i == wl_shm_interface.name)
        p.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (i == wl_seat_interface.name && !p.seat) {
        p.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 5));
        wl_seat_add_listener(p.seat, &kSeat, &p);
    } else if (i == zwlr_virtual_pointer_manager_v1_interface.name) {
        p.pointerManager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    } else if (i == zwp_virtual_keyboard_manager_v1_interface.name) {
        p.keyboardManager = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    } else if (i == xdg_wm_base_interface.name) {
        p.wmBase = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
        xdg_wm_base_add_listener(p.wmBase, &kWmBase, &p);
    }
}
void globalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry{global, globalRemove};

// A pointer and a keyboard with a US map, as a machine's own devices.
void addDevices(Probe& p) {
    if (!p.pointerManager || !p.keyboardManager) {
        std::fprintf(stderr, "mrv_wayland_probe: the compositor offers no virtual devices\n");
        std::exit(2);
    }
    zwlr_virtual_pointer_manager_v1_create_virtual_pointer(p.pointerManager, p.seat);
    zwp_virtual_keyboard_v1* keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(p.keyboardManager, p.seat);
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    xkb_keymap* keymap = xkb_keymap_new_from_names(p.xkb, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    char* text = keymap ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
    if (!text) std::exit(2);
    const size_t size = std::strlen(text) + 1;
    const int fd = memfd_create("probe-keymap", MFD_CLOEXEC);
    if (fd < 0 || write(fd, text, size) != static_cast<ssize_t>(size)) std::exit(2);
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, static_cast<uint32_t>(size));
    close(fd);
    std::free(text);
    xkb_keymap_unref(keymap);
}

}  // namespace

int main(int argc, char** argv) {
    Probe p;
    const bool devices = argc == 3 && std::string(argv[2]) == "--devices";
    if (argc != 2 && !devices) {
        std::fprintf(stderr, "usage: mrv_wayland_probe RRGGBB [--devices]\n");
        return 2;
    }
    p.colour = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 16)) & 0xFFFFFFu;
    p.display = wl_display_connect(nullptr);
    if (!p.display) {
        std::fprintf(stderr, "mrv_wayland_probe: no Wayland compositor\n");
        return 2;
    }
    wl_registry_add_listener(wl_display_get_registry(p.display), &kRegistry, &p);
    wl_display_roundtrip(p.display);
    if (!p.compositor || !p.shm || !p.wmBase || !p.seat) {
        std::fprintf(stderr, "mrv_wayland_probe: the compositor lacks a global the probe needs\n");
        return 2;
    }
    if (devices) addDevices(p);
    p.surface = wl_compositor_create_surface(p.compositor);
    p.xdgSurface = xdg_wm_base_get_xdg_surface(p.wmBase, p.surface);
    xdg_surface_add_listener(p.xdgSurface, &kXdgSurface, &p);
    p.toplevel = xdg_surface_get_toplevel(p.xdgSurface);
    xdg_toplevel_add_listener(p.toplevel, &kToplevel, &p);
    xdg_toplevel_set_title(p.toplevel, "mrv_wayland_probe");
    xdg_toplevel_set_app_id(p.toplevel, "mrv_wayland_probe");
    wl_surface_commit(p.surface);
    while (wl_display_dispatch(p.display) >= 0) {
    }
    return 0;
}
