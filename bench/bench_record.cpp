// Recording: the cost of turning one input event into script lines, and, on a
// real display, whether a burst of input reaches the recorder whole.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/Engine.h"
#include "core/QuietView.h"
#include "core/StdLoop.h"
#include "platform/fake/FakePlatform.h"
#include "platform/x11/X11Desktop.h"
#include "recorder/Recorder.h"

// X11 last: its macros clash with names above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

// Answers ticks without keeping a record of every call.
class QuietPlatform : public mrv::FakePlatform {
public:
    uint32_t tickCount() override { return tick_ += 3; }

private:
    uint32_t tick_ = 0;
};

class NullView : public mrv::QuietView {
public:
    void runStateChanged(int state) override {
        if (loop && state == 0) loop->quit();
    }
    mrv::StdLoop* loop = nullptr;
};

// One event through RecordHookProc: moves to alternating points, each one written.
void BM_RecordHookProc(benchmark::State& state) {
    QuietPlatform platform;
    mrv::StdLoop loop;
    NullView view;
    mrv::Engine engine(platform.desktop(), loop, view, "/tmp/");
    mrv::Recorder recorder(engine, loop, "/nonexistent/mrv_hook.so");
    mrv::Settings settings;
    settings.RecordMoves = 1;
    engine.applySettings(settings);
    engine.beginRecording();
    int32_t i = 0;
    for (auto _ : state) {
        mrv::HookRecord r{mrv::Msg::MouseMove, 100 + (i & 1) * 100, 100, 0, 0};
        recorder.RecordHookProc(0, r);
        if (++i % 100000 == 0) engine.setScriptLines({});
    }
    state.SetItemsProcessed(state.iterations());
    engine.endRecording();
}
BENCHMARK(BM_RecordHookProc);

// 10 000 pointer moves made with XTest as fast as the server takes them, while
// the real recorder listens through the hook library: every one must arrive.
void BM_RecordBurst(benchmark::State& state) {
    std::string why;
    auto platform = mrv::OpenX11Desktop(why);
    Display* input = XOpenDisplay(nullptr);
    const char* library = std::getenv("MRV_HOOK_PATH");
    if (!platform || !input || !library) {
        state.SkipWithError("needs an X display and MRV_HOOK_PATH");
        if (input) XCloseDisplay(input);
        return;
    }
    constexpr int kEvents = 10000;
    int delivered = 0;
    double seconds = 0;
    for (auto _ : state) {
        mrv::StdLoop loop;
        NullView view;
        view.loop = &loop;
        mrv::Engine engine(platform->desktop(), loop, view, "/tmp/");
        mrv::Recorder recorder(engine, loop, library);
        mrv::Settings settings;
        settings.RecordMoves = 1;
        engine.applySettings(settings);
        recorder.cmdRecordClick();
        auto start = std::chrono::steady_clock::now();
        std::thread generator([&] {
            // A round trip every 64 events keeps the server's input queue from
            // overflowing, which would drop events before anyone could see them.
            for (int i = 0; i < kEvents; ++i) {
                XTestFakeMotionEvent(input, -1, 100 + (i & 1) * 100, 300, CurrentTime);
                if (i % 64 == 63) XSync(input, False);
            }
            XSync(input, False);
        });
        // Count MOVE lines as they come; stop once all are in, or after 20 s.
        std::function<void()> check = [&] {
            int moves = 0;
            for (const auto& l : engine.scriptLines()) moves += l.rfind("MOVE(", 0) == 0;
            auto waited = std::chrono::steady_clock::now() - start;
            if (moves >= kEvents || waited > std::chrono::seconds(20)) {
                delivered = moves;
                seconds = std::chrono::duration<double>(waited).count();
                engine.cmdOffClick();
            } else {
                loop.startTimer(5, check);
            }
        };
        loop.startTimer(5, check);
        loop.run();
        generator.join();
    }
    state.counters["delivered"] = delivered;
    state.counters["events_per_s"] = seconds > 0 ? delivered / seconds : 0;
    XCloseDisplay(input);
}
BENCHMARK(BM_RecordBurst)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
