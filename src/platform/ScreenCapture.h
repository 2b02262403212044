#pragma once
// The primary screen as an image.
#include "platform/Types.h"

namespace mrv {

class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    // Captured into 32-bit BGRX rows; out may be handed back to reuse its memory.
    virtual void captureScreen(Image& out) = 0;
};

}  // namespace mrv
