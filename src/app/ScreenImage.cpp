/*
 * Reads the dry-run screen picture by sniffing the file's first eight bytes: a PNG signature
 * rewinds the open stream into libpng's simplified reader, a leading "BM" hands the path to
 * ReadBmp, and anything else fails with a message in error. Without PNG support only the BMP
 * branch exists.
 */
#include "app/ScreenImage.h"

#if MORVANE_HAVE_PNG
#include <png.h>
#endif

#include <cstdio>

#include "commands/Bitmap.h"
#include "core/SafeFile.h"

namespace mrv {
namespace {

#if MORVANE_HAVE_PNG
bool readPng(std::FILE* file, Image& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_stdio(&png, file)) return false;
    png.format = PNG_FORMAT_BGRA;  // one little-endian 0xAARRGGBB word per pixel
    // Each side must be 1 to 65535 pixels before the pixel buffer is sized.
    if (png.width == 0 || png.height == 0 || png.width > 65535 || png.height > 65535) {
        png_image_free(&png);
        return false;
    }
    Image read;
    read.resize(static_cast<int32_t>(png.width), static_cast<int32_t>(png.height));
    if (!png_image_finish_read(&png, nullptr, read.pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    // Alpha is forced to 0xFF, so 0x00123456 becomes 0xFF123456.
    for (auto& p : read.pixels) p |= 0xFF000000u;
    image = std::move(read);
    return true;
}

#endif

}  // namespace

bool ReadScreenImage(const std::string& path, Image& image, std::string* error) {
    unsigned char magic[8] = {};
    std::FILE* f = OpenRegularFile(path, OpenFor::Read, error);
    if (!f) return false;
    const size_t n = std::fread(magic, 1, sizeof magic, f);
    bool read = false;
#if MORVANE_HAVE_PNG
    const bool png = n == sizeof magic && png_sig_cmp(magic, 0, sizeof magic) == 0;
    if (png) {
        std::rewind(f);
        read = readPng(f, image);
    }
#else
    const bool png = false;
#endif
    std::fclose(f);
    // A file with a PNG signature that failed to decode is not retried as BMP.
    if (!png && n >= 2 && magic[0] == 'B' && magic[1] == 'M') read = ReadBmp(path, image);
#if MORVANE_HAVE_PNG
    if (!read && error) *error = "is no PNG or BMP image that can be read";
#else
    if (!read && error) *error = "is no BMP image that can be read";
#endif
    return read;
}

}  // namespace mrv
