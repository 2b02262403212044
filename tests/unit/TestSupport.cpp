#include "TestSupport.h"

#include <atomic>
#include <fstream>
#include <random>


namespace mrv::test {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("morvane-test-" + std::to_string(rd()) + "-" + std::to_string(counter.fetch_add(1)));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
}

EngineTest::EngineTest() { engine = std::make_unique<Engine>(platform.desktop(), loop, view, dir.path()); }

EngineTest::~EngineTest() {
    // Let a running worker see its stop and end before the engine goes.
    if (engine->runState() == kPlaying) engine->cmdOffClick();
    settle();
    engine.reset();
}

void EngineTest::load(const std::vector<std::string>& lines) {
    engine->loadScript(lines);
}

void EngineTest::settle(int maxSteps) {
    for (int i = 0; i < maxSteps; ++i) {
        if (auto w = engine->currentWorker()) w->waitUntilIdle();
        if (!loop.runOne()) return;
    }
}

void EngineTest::steps(int n) {
    for (int i = 0; i < n; ++i) {
        if (auto w = engine->currentWorker()) w->waitUntilIdle();
        ASSERT_TRUE(loop.runOne()) << "no step was asked for after " << i << " steps";
    }
    if (auto w = engine->currentWorker()) w->waitUntilIdle();
}

void EngineTest::advance(int64_t ms) {
    int64_t left = ms;
    while (left > 0) {
        settle();
        int64_t next = loop.nextTimerIn();
        if (next < 0 || next > left) {
            loop.advance(left);
            break;
        }
        loop.advance(next);
        left -= next;
    }
    settle();
}

void EngineTest::start() {
    engine->cmdOnClick();
    settle(1000);
}

void EngineTest::runToEnd(int64_t maxMs) {
    start();
    int64_t elapsed = 0;
    while (engine->runState() == kPlaying && elapsed < maxMs) {
        int64_t next = loop.nextTimerIn();
        if (next < 0) break;
        advance(next);
        elapsed += next;
    }
    settle();
}

std::vector<PlatformCall> EngineTest::desktopCalls() const {
    std::vector<PlatformCall> out;
    for (auto& c : platform.calls())
        if (c.name != "SetThreadPriority") out.push_back(c);
    return out;
}

std::string ReadWholeFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Image SolidImage(int32_t w, int32_t h, uint32_t rgb) {
    Image img;
    img.resize(w, h);
    for (auto& p : img.pixels) p = rgb;
    return img;
}

}  // namespace mrv::test

namespace mrv {
// Readable call lists in failure messages.
void PrintTo(const PlatformCall& c, std::ostream* os) { *os << c.toString(); }
}  // namespace mrv
