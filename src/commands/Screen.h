#pragma once
// The frozen copy of the primary screen that pixel tests read, and screenshots.
#include <cstdint>
#include <string>

#include "platform/ScreenCapture.h"

namespace mrv {

class Screen {
public:
    explicit Screen(ScreenCapture& capture) : capture_(capture) {}

    Image ScreenSnapshot;  // empty until the first DoGetScreen

    void DoGetScreen();
    // RRGGBB of a snapshot pixel; "FFFFFF" outside the snapshot.
    std::string PixelColorText(int32_t x, int32_t y) const;
    bool DoIfPixel(int32_t x, int32_t y, const std::string& colour) const;
    // Searches row by row, left to right; sets foundX/foundY at the first match.
    // A region that leaves the snapshot is clipped to it.
    bool DoIfPixelIn(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const std::string& colour, int32_t& foundX,
                     int32_t& foundY) const;
    // Saves the screen as screens/shotN.bmp under appDir; throws ScriptError when it cannot.
    void DoScreenshot(const std::string& appDir);

private:
    ScreenCapture& capture_;
};

// The colour a colour argument stands for, as 0x00RRGGBB; false when no pixel
// text can ever equal it (lower case, wrong length, not hexadecimal).
bool DecodeColourArgument(const std::string& colour, uint32_t& rgb);

}  // namespace mrv
