// Script steps per second through the real worker and a real event loop, beside
// the cost of the plainest thread hand-over (a mutex and condition variable),
// so that the pacing overhead can be judged against what a naive design pays.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "engine/Engine.h"
#include "engine/StdLoop.h"
#include "platform/fake/FakePlatform.h"

namespace {

constexpr int64_t kStepsPerRun = 20000;

// A window that draws nothing. The engine reports every step in status panel 1,
// so counting those calls counts steps; after the last one the run is stopped
// and the loop let go, from inside that step, as HALT would.
class CountingView : public mrv::MainView {
public:
    mrv::Engine* engine = nullptr;
    mrv::StdLoop* loop = nullptr;
    int64_t target = 0;
    int64_t steps = 0;
    bool counting = false;

    mrv::RepeatMode repeatMode() const override { return mrv::RepeatMode::Repeat; }
    std::string limitText() const override { return "1"; }
    void setLimitText(const std::string&) override {}
    std::string eachValueText() const override { return "1"; }
    void setEachValueText(const std::string&) override {}
    int repeatTypeIndex() const override { return 0; }
    void setStatusText(int panel, const std::string&) override {
        if (panel != 1 || !counting) return;
        if (++steps < target) return;
        counting = false;  // the stop below writes panel 1 too
        engine->cmdOffClick();
        loop->quit();
    }
    void setControlsEnabled(unsigned, bool) override {}
    void setTrayIcon(int) override {}
    void showBalloon(const std::string&) override {}
    void hideBalloon() override {}
    void showMessage(const std::string&) override {}
    void hideEditor() override {}
    void appendLogLine(const std::string&) override {}
    void clearLog() override {}
    void setLogVisible(bool) override {}
    void setWindowModeLabel(bool) override {}
    void setWindowUnderCursor(uint32_t, uint32_t, const std::string&) override {}
    void stepFailed(int, const std::string&) override {
        counting = false;
        loop->quit();
    }
};

// The benchmark's thread is the user-interface thread: it starts the run and
// then turns the loop until the view stops it.
void BM_WorkerSteps(benchmark::State& state) {
    mrv::FakePlatform platform;
    mrv::StdLoop loop;
    CountingView view;
    mrv::Engine engine(platform, loop, view, ".");
    engine.ScriptLines = {"SETVAR($I,0,1)", "INC($I)", "IF_VAR($I,-5)", "END_IF", "GOTO(2)"};
    view.engine = &engine;
    view.loop = &loop;

    int64_t total = 0;
    for (auto _ : state) {
        view.steps = 0;
        view.target = kStepsPerRun;
        view.counting = true;
        engine.cmdOnClick();
        loop.run();
        if (view.steps != kStepsPerRun) {
            state.SkipWithError("the run ended before its last step");
            break;
        }
        total += view.steps;
    }
    state.SetItemsProcessed(total);
}
BENCHMARK(BM_WorkerSteps)->UseRealTime()->Unit(benchmark::kMillisecond);

// One thread asks, the other runs an empty step and answers: a round trip costs
// two wake-ups, usually across cores.
void BM_BareHandOver(benchmark::State& state) {
    std::mutex mutex;
    std::condition_variable requested, answered;
    bool request = false, answer = false, stop = false;
    int64_t stepsRun = 0;

    int64_t total = 0;
    for (auto _ : state) {
        std::thread runner([&] {
            std::unique_lock lock(mutex);
            for (;;) {
                requested.wait(lock, [&] { return request || stop; });
                if (stop) return;
                request = false;
                ++stepsRun;
                benchmark::DoNotOptimize(stepsRun);
                answer = true;
                answered.notify_one();
            }
        });
        std::thread asker([&] {
            for (int64_t i = 0; i < kStepsPerRun; ++i) {
                std::unique_lock lock(mutex);
                request = true;
                requested.notify_one();
                answered.wait(lock, [&] { return answer; });
                answer = false;
            }
            std::lock_guard lock(mutex);
            stop = true;
            requested.notify_one();
        });
        asker.join();
        runner.join();
        stop = false;
        total += kStepsPerRun;
    }
    state.SetItemsProcessed(total);
}
BENCHMARK(BM_BareHandOver)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
