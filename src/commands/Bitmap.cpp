#include "commands/Bitmap.h"

#include <cstdio>
#include <vector>

namespace mrv {
namespace {

void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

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

    std::FILE* f = std::fopen(path.c_str(), "wb");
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
