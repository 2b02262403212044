#include "commands/Screen.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "commands/Bitmap.h"
#include "core/FilePath.h"
#include "core/ScriptError.h"

namespace mrv {

namespace {

inline bool IsColour(uint32_t pixel, uint32_t rgb) { return (pixel & 0xFFFFFFu) == rgb; }

#if defined(__SSE2__)
constexpr int kPassVectors = 16;  // four pixels each; one branch per pass

// Whether one of the pass's aligned pixels at v has the colour. Kept out of line so
// that the fast pass does not hold its loaded vectors for it.
[[gnu::noinline]] bool PassHoldsColour(const __m128i* v, __m128i want) {
    const __m128i mask = _mm_set1_epi32(0x00FFFFFF);
    __m128i hit = _mm_setzero_si128();
    for (int k = 0; k < kPassVectors; ++k)
        hit = _mm_or_si128(hit, _mm_cmpeq_epi32(_mm_and_si128(_mm_load_si128(v + k), mask), want));
    return _mm_movemask_epi8(hit) != 0;
}
#endif

// Index of the first of n pixels whose colour is rgb; n when there is none.
size_t FindColour(const uint32_t* p, size_t n, uint32_t rgb) {
    size_t i = 0;
#if defined(__SSE2__)
    // Single pixels up to a 16-byte boundary, so that the passes read aligned vectors.
    const size_t lead = std::min(n, (16 - reinterpret_cast<uintptr_t>(p) % 16) % 16 / sizeof(uint32_t));
    for (; i < lead; ++i)
        if (IsColour(p[i], rgb)) return i;
    constexpr size_t kPass = kPassVectors * 4;  // pixels
    const __m128i want = _mm_set1_epi32(static_cast<int>(rgb));
    const __m128i mask = _mm_set1_epi32(0x00FFFFFF);
    for (; i + kPass <= n; i += kPass) {
        const auto* v = reinterpret_cast<const __m128i*>(p + i);
        // Byte-wise "equals the colour's byte", gathered over the pass: a lane whose
        // three colour bytes all matched somewhere holds a candidate. Every pixel that
        // matches makes one; bytes matched by different pixels can make one too, so a
        // candidate pass is checked exactly.
        __m128i same[4];
        for (int k = 0; k < 4; ++k) same[k] = _mm_cmpeq_epi8(_mm_load_si128(v + k), want);
        for (int k = 4; k < kPassVectors; ++k)
            same[k % 4] = _mm_or_si128(same[k % 4], _mm_cmpeq_epi8(_mm_load_si128(v + k), want));
        const __m128i any = _mm_or_si128(_mm_or_si128(same[0], same[1]), _mm_or_si128(same[2], same[3]));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(any, mask), mask)) == 0) continue;
        if (PassHoldsColour(v, want)) break;  // find the match one pixel at a time
    }
#endif
    for (; i < n; ++i)
        if (IsColour(p[i], rgb)) return i;
    return n;
}

}  // namespace

void Screen::DoGetScreen() { capture_.captureScreen(ScreenSnapshot); }

std::string Screen::PixelColorText(int32_t x, int32_t y) const {
    uint32_t rgb = 0xFFFFFF;
    if (x >= 0 && y >= 0 && x < ScreenSnapshot.width && y < ScreenSnapshot.height)
        rgb = ScreenSnapshot.at(x, y) & 0xFFFFFFu;
    char buf[8];
    std::snprintf(buf, sizeof buf, "%06X", rgb);
    return buf;
}

bool Screen::DoIfPixel(int32_t x, int32_t y, const std::string& colour) const {
    std::string s = PixelColorText(x, y);
    return colour == "#" + s || colour == s;
}

bool DecodeColourArgument(const std::string& colour, uint32_t& rgb) {
    // A pixel reads as "#" and six upper-case hex digits; the argument matches
    // when it equals that text, with or without its "#".
    size_t start;
    if (colour.size() == 7 && colour[0] == '#')
        start = 1;
    else if (colour.size() == 6)
        start = 0;
    else
        return false;
    uint32_t v = 0;
    for (size_t i = start; i < colour.size(); ++i) {
        char c = colour[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        v = (v << 4) | static_cast<uint32_t>(d);
    }
    rgb = v;
    return true;
}

bool Screen::DoIfPixelIn(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const std::string& colour, int32_t& foundX,
                         int32_t& foundY) const {
    if (y2 < y1 || x2 < x1) return false;
    uint32_t target;
    if (!DecodeColourArgument(colour, target)) return false;
    const Image& img = ScreenSnapshot;
    int32_t left = std::max(x1, 0), top = std::max(y1, 0);
    int32_t right = std::min(x2, img.width - 1), bottom = std::min(y2, img.height - 1);
    if (left > right || top > bottom) return false;
    const size_t width = static_cast<size_t>(img.width);
    const size_t count = static_cast<size_t>(right - left) + 1;
    for (int32_t y = top; y <= bottom; ++y) {
        const uint32_t* row = img.bits() + static_cast<size_t>(y) * width + static_cast<size_t>(left);
        const size_t i = FindColour(row, count, target);
        if (i < count) {
            foundX = left + static_cast<int32_t>(i);
            foundY = y;
            return true;
        }
    }
    return false;
}

void Screen::DoScreenshot(const std::string& appDir) {
    Image shot;
    capture_.captureScreen(shot);
    namespace fs = std::filesystem;
    fs::path dir = PathFromUtf8(appDir) / "screens";
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        std::error_code made;
        if (!fs::create_directory(dir, made) && !fs::is_directory(dir, ec)) {
            // create_directory reports no error when a file of that name is in the way
            if (!made) made = std::make_error_code(fs::exists(dir, ec) ? std::errc::file_exists : std::errc::not_a_directory);
            throw ScriptError("cannot create " + Utf8FromPath(dir) + ": " + made.message());
        }
    }
    for (int n = 1; n <= 9999; ++n) {
        fs::path file = dir / ("shot" + std::to_string(n) + ".bmp");
        if (fs::exists(file, ec)) continue;
        if (!WriteBmp(Utf8FromPath(file), shot)) throw ScriptError("cannot write " + Utf8FromPath(file));
        return;
    }
}

}  // namespace mrv
