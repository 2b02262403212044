#pragma once
// Plain values that pass between the commands and the desktop: points, window
// handles, the local time and screen images.
#include <cstdint>
#include <memory>
#include <vector>

namespace mrv {

using WindowHandle = int32_t;  // stored as a signed 32-bit value everywhere

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const Point&) const = default;
};

struct LocalTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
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
    // Writable access (tests, decoders). A borrowed image is copied into its own
    // store first, so that a write never lands in the capture's memory.
    uint32_t& at(int32_t x, int32_t y) {
        own();
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
    void own() {
        if (!external) return;
        pixels.assign(external, external + static_cast<size_t>(width) * static_cast<size_t>(height));
        external = nullptr;
        keepAlive.reset();
    }
    uint32_t at(int32_t x, int32_t y) const { return rowBits(y)[x]; }
};

}  // namespace mrv
