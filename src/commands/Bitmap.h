#pragma once
#include <string>

#include "platform/Types.h"

namespace mrv {

// Writes the image as a Windows bitmap file (24 bits per pixel, rows bottom-up).
// Returns false when the file cannot be written.
bool WriteBmp(const std::string& path, const Image& image);

// Reads an uncompressed Windows bitmap of 24 or 32 bits per pixel, rows
// bottom-up or top-down. Returns false for anything else.
bool ReadBmp(const std::string& path, Image& image);

}  // namespace mrv
