#include "app/ScreenImage.h"

#if MORVANE_HAVE_PNG
#include <png.h>
#endif

#include <cstdio>

#include "commands/Bitmap.h"
#include "core/FilePath.h"

namespace mrv {
namespace {

#if MORVANE_HAVE_PNG
bool readPng(const std::string& path, Image& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    png.format = PNG_FORMAT_BGRA;  // one little-endian 0xAARRGGBB word per pixel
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
    for (auto& p : read.pixels) p |= 0xFF000000u;
    image = std::move(read);
    return true;
}

#endif

}  // namespace

bool ReadScreenImage(const std::string& path, Image& image) {
    unsigned char magic[8] = {};
    std::FILE* f = OpenFile(path, "rb");
    if (!f) return false;
    const size_t n = std::fread(magic, 1, sizeof magic, f);
    std::fclose(f);
#if MORVANE_HAVE_PNG
    if (n == sizeof magic && png_sig_cmp(magic, 0, sizeof magic) == 0) return readPng(path, image);
#endif
    if (n >= 2 && magic[0] == 'B' && magic[1] == 'M') return ReadBmp(path, image);
    return false;
}

}  // namespace mrv
