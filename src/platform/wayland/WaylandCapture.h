#pragma once
// The output layout captured through wlr-screencopy into shared-memory
// buffers, one per output, each placed where its output lies in the layout.
// An output that is scaled or turned cannot be placed pixel for pixel: its
// part reads black, and a note on standard error says so once.
#include <memory>
#include <vector>

#include "platform/ScreenCapture.h"
#include "platform/wayland/WaylandConnection.h"

namespace mrv::wl {

class WaylandCapture final : public ScreenCapture {
public:
    explicit WaylandCapture(Connection& connection) : conn_(connection) {}
    ~WaylandCapture() override;

    void captureScreen(Image& out) override;

    struct Buffer;

private:
    // The output's pixels in a buffer of ours; nullptr when the compositor refused.
    std::shared_ptr<Buffer> captureOutput(const Output& output);

    Connection& conn_;
    std::vector<std::shared_ptr<Buffer>> buffers_;  // reused once no image holds them
    bool warned_ = false;
};

}  // namespace mrv::wl
