#pragma once
// The primary screen captured with BitBlt into a 32-bit top-down DIB section,
// whose words are the image's 0x00RRGGBB pixels. The image borrows the DIB's
// memory; a DIB no image holds any more is used again for the next capture.
#include <memory>

#include "platform/ScreenCapture.h"

namespace mrv::win {

class WinCapture final : public ScreenCapture {
public:
    WinCapture();
    ~WinCapture();
    WinCapture(const WinCapture&) = delete;
    WinCapture& operator=(const WinCapture&) = delete;

    void captureScreen(Image& out) override;

private:
    struct Dib;
    std::shared_ptr<Dib> spare_;
};

}  // namespace mrv::win
