// The region search over a full-HD snapshot with no match (the worst case: every
// pixel is read), beside a plain copy of the same bytes as the yardstick.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "commands/Screen.h"
#include "platform/fake/FakePlatform.h"

namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
// Each snapshot counts as 1920 × 1080 × 4 = 8 294 400 bytes, four bytes a pixel, the same size
// that BM_Memcpy8MB copies.
constexpr int64_t kBytes = int64_t{kWidth} * kHeight * 4;

void BM_PixelSearchMiss(benchmark::State& state) {
    mrv::FakePlatform platform;
    mrv::Screen screen(platform);
    screen.ScreenSnapshot.resize(kWidth, kHeight);
    // Every pixel holds one colour, so the search below should miss and read the whole region.
    for (auto& p : screen.ScreenSnapshot.pixels) p = 0x00102030u;

    int32_t x = -1, y = -1;
    for (auto _ : state) {
        bool found = screen.DoIfPixelIn(0, 0, kWidth - 1, kHeight - 1, "#FFFFFF", x, y);
        benchmark::DoNotOptimize(found);
        // A hit would mean the search stopped early, so the timing would not be of the full read;
        // the run ends with an error instead.
        if (found) {
            state.SkipWithError("found a colour the snapshot does not hold");
            break;
        }
    }
    // The same byte count per iteration as the copy makes the two throughputs directly comparable.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(BM_PixelSearchMiss)->Unit(benchmark::kMicrosecond);

void BM_Memcpy8MB(benchmark::State& state) {
    std::vector<uint32_t> from(static_cast<size_t>(kWidth) * kHeight, 0x00102030u);
    std::vector<uint32_t> to(from.size(), 0);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), static_cast<size_t>(kBytes));
        // The destination is never read, so these two calls keep the copy from being optimised
        // away.
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}
BENCHMARK(BM_Memcpy8MB)->Unit(benchmark::kMicrosecond);

}  // namespace
