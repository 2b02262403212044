#pragma once
// Desktop-mode input on Wayland: a virtual pointer moving in absolute
// coordinates over the output layout, and a virtual keyboard with a map of our
// own (WaylandKeymap), both made at their first use: building a keyboard map
// costs more than the rest of a short run. The compositor cannot tell where the
// pointer is, so the position is the one we last moved it to.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/Input.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandKeymap.h"

struct zwlr_virtual_pointer_v1;
struct zwp_virtual_keyboard_v1;

namespace mrv::wl {

class WaylandInput final : public Input {
public:
    explicit WaylandInput(Connection& connection) : conn_(connection) {}
    ~WaylandInput() override;
    WaylandInput(const WaylandInput&) = delete;
    WaylandInput& operator=(const WaylandInput&) = delete;

    Point getCursorPos() override { return position_; }
    void setCursorPos(int32_t x, int32_t y) override;
    void mouseEvent(uint32_t flags, int32_t dx, int32_t dy, int32_t data, uintptr_t extraInfo) override;
    void keybdEvent(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t extraInfo) override;
    uint32_t mapVirtualKey(uint32_t code, uint32_t mapType) override;
    void flush() override { conn_.flush(); }

private:
    uint32_t keycodeForVk(uint8_t vk, uint8_t scan, uint32_t flags);
    void button(uint32_t code, bool down);
    bool makeKeyboard();
    zwlr_virtual_pointer_v1* pointer();
    void sendKeymap();

    Connection& conn_;
    std::unique_ptr<WaylandKeymap> keymap_;
    bool keyboardFailed_ = false;
    zwlr_virtual_pointer_v1* pointer_ = nullptr;
    zwp_virtual_keyboard_v1* keyboard_ = nullptr;
    Point position_;
    Modifiers modifiers_;
    std::unordered_map<uint8_t, uint32_t> heldByVk_;  // keys pressed, to release the same ones
};

}  // namespace mrv::wl
