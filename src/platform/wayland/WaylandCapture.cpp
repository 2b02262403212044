#include "platform/wayland/WaylandCapture.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <wayland-client.h>

#include "wlr-screencopy-unstable-v1-client-protocol.h"

namespace mrv::wl {

// A shared-memory buffer the compositor copies an output into.
struct WaylandCapture::Buffer {
    wl_buffer* buffer = nullptr;
    void* data = MAP_FAILED;
    size_t size = 0;
    uint32_t format = 0, width = 0, height = 0, stride = 0;
    ~Buffer() {
        if (buffer) wl_buffer_destroy(buffer);
        if (data != MAP_FAILED) munmap(data, size);
    }
    const uint32_t* row(uint32_t y) const {
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(data) + static_cast<size_t>(y) * stride);
    }
    uint32_t* row(uint32_t y) {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(data) + static_cast<size_t>(y) * stride);
    }
};

namespace {

// One capture of one output, as the frame's events tell it.
struct Frame {
    WaylandCapture::Buffer* buffer = nullptr;
    bool yInvert = false;
    bool done = false, failed = false;
    // The buffer the compositor asks for, made or checked at its buffer event.
    std::shared_ptr<WaylandCapture::Buffer> (*make)(void* owner, uint32_t format, uint32_t width, uint32_t height,
                                                    uint32_t stride) = nullptr;
    void* owner = nullptr;
    std::shared_ptr<WaylandCapture::Buffer> made;
};

std::shared_ptr<WaylandCapture::Buffer> newBuffer(wl_shm* shm, uint32_t format, uint32_t width, uint32_t height,
                                                  uint32_t stride) {
    auto b = std::make_shared<WaylandCapture::Buffer>();
    b->format = format;
    b->width = width;
    b->height = height;
    b->stride = stride;
    b->size = static_cast<size_t>(stride) * height;
    const int fd = memfd_create("morvane-capture", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    if (ftruncate(fd, static_cast<off_t>(b->size)) != 0) {
        close(fd);
        return nullptr;
    }
    b->data = mmap(nullptr, b->size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (b->data == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(b->size));
    b->buffer = wl_shm_pool_create_buffer(pool, 0, static_cast<int32_t>(width), static_cast<int32_t>(height),
                                          static_cast<int32_t>(stride), format);
    wl_shm_pool_destroy(pool);
    close(fd);
    return b;
}

void onBuffer(void* data, zwlr_screencopy_frame_v1* frame, uint32_t format, uint32_t width, uint32_t height,
              uint32_t stride) {
    auto* f = static_cast<Frame*>(data);
    f->made = f->make(f->owner, format, width, height, stride);
    if (!f->made) {
        f->failed = true;
        return;
    }
    f->buffer = f->made.get();
    zwlr_screencopy_frame_v1_copy(frame, f->buffer->buffer);
}
void onFlags(void* data, zwlr_screencopy_frame_v1*, uint32_t flags) {
    static_cast<Frame*>(data)->yInvert = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
}
void onReady(void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {
    static_cast<Frame*>(data)->done = true;
}
void onFailed(void* data, zwlr_screencopy_frame_v1*) {
    auto* f = static_cast<Frame*>(data);
    f->done = f->failed = true;
}
// Bound at version 1: the damage and the version 3 buffer events never come.
const zwlr_screencopy_frame_v1_listener kFrameListener{onBuffer, onFlags, onReady, onFailed, nullptr, nullptr, nullptr};

// 0x..RRGGBB words: XRGB/ARGB as they are, XBGR/ABGR with red and blue swapped.
bool knownFormat(uint32_t format) {
    return format == WL_SHM_FORMAT_XRGB8888 || format == WL_SHM_FORMAT_ARGB8888 ||
           format == WL_SHM_FORMAT_XBGR8888 || format == WL_SHM_FORMAT_ABGR8888;
}

}  // namespace

WaylandCapture::~WaylandCapture() = default;

std::shared_ptr<WaylandCapture::Buffer> WaylandCapture::captureOutput(const Output& output) {
    Frame f;
    f.owner = this;
    f.make = [](void* owner, uint32_t format, uint32_t width, uint32_t height,
                uint32_t stride) -> std::shared_ptr<Buffer> {
        auto* self = static_cast<WaylandCapture*>(owner);
        if (!knownFormat(format)) return nullptr;
        // A buffer of the same shape that no image holds any more is used again.
        for (auto& b : self->buffers_)
            if (b.use_count() == 1 && b->format == format && b->width == width && b->height == height &&
                b->stride == stride)
                return b;
        auto b = newBuffer(self->conn_.shm(), format, width, height, stride);
        if (b) self->buffers_.push_back(b);
        return b;
    };
    zwlr_screencopy_frame_v1* frame = zwlr_screencopy_manager_v1_capture_output(conn_.screencopy(), 0, output.output);
    zwlr_screencopy_frame_v1_add_listener(frame, &kFrameListener, &f);
    conn_.flush();
    while (!f.done && !f.failed) conn_.dispatch();
    zwlr_screencopy_frame_v1_destroy(frame);
    // Buffers of shapes that went away (an output changed) are not kept for ever.
    if (buffers_.size() > 2 * conn_.outputs().size() + 2)
        std::erase_if(buffers_, [&](auto& b) { return b.use_count() == 1 && b != f.made; });
    if (f.failed || !f.made) return nullptr;
    Buffer& b = *f.made;
    // Red and blue put in their places, rows in order. The fourth byte is left
    // as it came (an image's unused byte, which every reader masks off).
    if (b.format == WL_SHM_FORMAT_XBGR8888 || b.format == WL_SHM_FORMAT_ABGR8888)
        for (uint32_t y = 0; y < b.height; ++y) {
            uint32_t* px = b.row(y);
            for (uint32_t x = 0; x < b.width; ++x)
                px[x] = (px[x] & 0xFF00FF00u) | ((px[x] >> 16) & 0xFFu) | ((px[x] & 0xFFu) << 16);
        }
    if (f.yInvert)
        for (uint32_t y = 0; y < b.height / 2; ++y) std::swap_ranges(b.row(y), b.row(y) + b.width, b.row(b.height - 1 - y));
    return f.made;
}

void WaylandCapture::captureScreen(Image& out) {
    conn_.flush();  // input sent before the capture is drawn in it
    const Rect box = conn_.layout();
    const auto& outputs = conn_.outputs();
    // One output filling the layout, its rows packed: its buffer is lent as it is.
    if (outputs.size() == 1 && outputs[0]->scale == 1 && outputs[0]->transform == 0) {
        std::shared_ptr<Buffer> b = captureOutput(*outputs[0]);
        if (b && static_cast<int32_t>(b->width) == box.width && static_cast<int32_t>(b->height) == box.height &&
            b->stride == b->width * 4) {
            const auto* bits = static_cast<const uint32_t*>(b->data);
            out.lend(box.width, box.height, bits, std::move(b));
            return;
        }
    }
    out.resize(box.width, box.height);
    for (auto& o : outputs) {
        if (o->scale != 1 || o->transform != 0) {
            if (!warned_)
                std::fprintf(stderr,
                             "morvane: output %s is %s: its part of the screen reads black (only unscaled, unturned "
                             "outputs are captured)\n",
                             o->name.c_str(), o->scale != 1 ? "scaled" : "turned");
            warned_ = true;
            continue;
        }
        std::shared_ptr<Buffer> b = captureOutput(*o);
        if (!b) continue;
        const int32_t x0 = o->logical.x - box.x, y0 = o->logical.y - box.y;
        const int32_t w = std::min<int32_t>(static_cast<int32_t>(b->width), box.width - x0);
        const int32_t h = std::min<int32_t>(static_cast<int32_t>(b->height), box.height - y0);
        for (int32_t y = 0; y < h; ++y)
            std::memcpy(&out.at(x0, y0 + y), b->row(static_cast<uint32_t>(y)), static_cast<size_t>(w) * 4);
    }
}

}  // namespace mrv::wl
