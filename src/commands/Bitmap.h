#pragma once
#include <string>

#include "platform/Types.h"

namespace mrv {

// Writes the image as a Windows bitmap file (24 bits per pixel, rows bottom-up).
// Returns false when the file cannot be written.
bool WriteBmp(const std::string& path, const Image& image);

}  // namespace mrv
