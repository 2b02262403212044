#include "commands/Bitmap.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/FilePath.h"
#include "core/SafeFile.h"

namespace mrv {
namespace {

void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t get16(const std::vector<uint8_t>& b, size_t at) { return b[at] | static_cast<uint32_t>(b[at + 1]) << 8; }
uint32_t get32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(b[at + 3]) << 24;
}

}  // namespace

bool ReadBmp(const std::string& path, Image& image) {
    std::FILE* f = OpenRegularFile(path, OpenFor::Read);
    if (!f) return false;
    std::vector<uint8_t> b;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) b.insert(b.end(), buf, buf + n);
    std::fclose(f);
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
    const uint32_t offset = get32(b, 10), infoSize = get32(b, 14);
    const auto w = static_cast<int32_t>(get32(b, 18));
    const auto rawHeight = static_cast<int32_t>(get32(b, 22));
    const uint32_t bits = get16(b, 28), compression = get32(b, 30);
    // BI_RGB, or BI_BITFIELDS with the usual 32-bit masks
    if (infoSize < 40 || (bits != 24 && bits != 32) || (compression != 0 && !(compression == 3 && bits == 32)))
        return false;
    if (w <= 0 || rawHeight == 0 || rawHeight == INT32_MIN || w > 65535) return false;
    const bool topDown = rawHeight < 0;
    const int32_t h = topDown ? -rawHeight : rawHeight;
    if (h > 65535) return false;
    const uint64_t bytesPerPixel = bits / 8;
    const uint64_t stride = (static_cast<uint64_t>(w) * bytesPerPixel + 3) & ~uint64_t{3};
    if (offset > b.size() || stride * static_cast<uint64_t>(h) > b.size() - offset) return false;
    image.resize(w, h);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* src = b.data() + offset + stride * static_cast<uint64_t>(topDown ? y : h - 1 - y);
        uint32_t* dst = image.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        for (int32_t x = 0; x < w; ++x, src += bytesPerPixel)
            dst[x] = 0xFF000000u | static_cast<uint32_t>(src[2]) << 16 | static_cast<uint32_t>(src[1]) << 8 | src[0];
    }
    return true;
}

bool WriteBmp(const std::string& path, const Image& image) {
    const uint32_t w = static_cast<uint32_t>(image.width), h = static_cast<uint32_t>(image.height);
    const uint32_t stride = (w * 3 + 3) & ~3u;
    const uint32_t dataSize = stride * h;
    std::vector<uint8_t> header(54, 0);
    header[0] = 'B';
    header[1] = 'M';
    put32(header, 2, 54 + dataSize);
    put32(header, 10, 54);
    put32(header, 14, 40);  // BITMAPINFOHEADER
    put32(header, 18, w);
    put32(header, 22, h);  // positive height: bottom-up rows
    put16(header, 26, 1);
    put16(header, 28, 24);
    put32(header, 30, 0);  // BI_RGB
    put32(header, 34, dataSize);
    put32(header, 38, 3780);  // 96 dpi
    put32(header, 42, 3780);

    std::FILE* f = OpenFile(path, "wb");
    if (!f) return false;
    bool ok = std::fwrite(header.data(), 1, header.size(), f) == header.size();
    std::vector<uint8_t> row(stride, 0);
    for (uint32_t y = h; ok && y-- > 0;) {
        const uint8_t* src = image.row(static_cast<int32_t>(y));
        for (uint32_t x = 0; x < w; ++x) {
            row[x * 3] = src[x * 4];
            row[x * 3 + 1] = src[x * 4 + 1];
            row[x * 3 + 2] = src[x * 4 + 2];
        }
        ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
    }
    if (std::fclose(f) != 0) ok = false;
    return ok;
}

}  // namespace mrv
