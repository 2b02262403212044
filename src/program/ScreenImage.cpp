/*
 * Reads an image file into an Image by looking at its first eight bytes: a PNG signature goes to
 * libpng, when the build has it, and a "BM" start goes to ReadBmp. Each failure returns false and,
 * when why is given, puts a reason there.
 */
#include "program/ScreenImage.h"

#if MORVANE_HAVE_PNG
#include <png.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "commands/Bitmap.h"
#include "core/SafeFile.h"

namespace mrv {
namespace {

#if MORVANE_HAVE_PNG
constexpr bool kPngRead = true;
#else
constexpr bool kPngRead = false;
#endif

#if MORVANE_HAVE_PNG
bool readPng(std::FILE* file, Image& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_stdio(&png, file)) return false;
    png.format = PNG_FORMAT_BGRA;  // one little-endian 0xAARRGGBB word per pixel
    // A side of zero or above 65535 is refused before any pixels are allocated, which also keeps
    // both casts to int32_t in range.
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
    // Every pixel is made opaque, so a PNG with transparency reads as if its alpha were 0xFF.
    for (auto& p : read.pixels) p |= 0xFF000000u;
    // The image is replaced only after a whole read succeeds, so a failed read leaves it as it
    // was.
    image = std::move(read);
    return true;
}

#endif

}  // namespace

bool ReadScreenImage(const std::string& path, Image& image, std::string* why) {
    auto fail = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    unsigned char magic[8] = {};
    std::string openError;
    std::FILE* f = OpenRegularFile(path, OpenFor::Read, &openError);
    if (!f) return fail(openError);
    const size_t n = std::fread(magic, 1, sizeof magic, f);
    static const unsigned char kPngMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n == sizeof magic && std::memcmp(magic, kPngMagic, sizeof magic) == 0) {
#if MORVANE_HAVE_PNG
        // libpng checks the signature itself, so the eight bytes already read are given back.
        std::rewind(f);
        const bool read = readPng(f, image);
        std::fclose(f);
        return read || fail("is no PNG that can be read");
#else
        std::fclose(f);
        return fail("is a PNG, and this build reads BMP only: save the screen as a 24- or 32-bit BMP");
#endif
    }
    std::fclose(f);
    // Two bytes are enough for this test; ReadBmp opens the path again because f is already
    // closed.
    if (n >= 2 && magic[0] == 'B' && magic[1] == 'M')
        return ReadBmp(path, image) || fail("is no uncompressed 24- or 32-bit BMP");
    return fail(kPngRead ? "is neither a PNG nor a BMP" : "is no BMP");
}

}  // namespace mrv
