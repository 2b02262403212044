#pragma once
// The picture a dry run shows as the screen (--screen): PNG or BMP.
#include <string>

#include "platform/Types.h"

namespace mrv {

// Pixels come as opaque 0xFFRRGGBB words. Returns false, and why in error,
// when the file is no readable PNG or uncompressed 24/32-bit BMP; a FIFO or a
// device is refused without waiting on it.
bool ReadScreenImage(const std::string& path, Image& image, std::string* error = nullptr);

}  // namespace mrv
