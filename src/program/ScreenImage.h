#pragma once
// The picture a dry run shows as the screen (--screen): PNG or BMP (BMP alone on Windows).
#include <string>

#include "platform/Types.h"

namespace mrv {

// Pixels come as opaque 0xFFRRGGBB words. Returns false, and why in *why, when
// the file is no readable PNG (where the build reads PNG) or uncompressed
// 24/32-bit BMP.
bool ReadScreenImage(const std::string& path, Image& image, std::string* why = nullptr);

}  // namespace mrv
