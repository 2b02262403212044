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
#include "core/QuietView.h"
#include "core/StdLoop.h"
#include "platform/fake/FakePlatform.h"

namespace {

constexpr int64_t kStepsPerRun = 20000;

// A window that draws nothing. The engine reports every step in status panel 1,
// so counting those calls counts steps; after the last one the run is stopped
// and the loop let go, from inside that step, as HALT would.
class CountingView : public mrv::QuietView {
public:
    mrv::Engine* engine = nullptr;
    mrv::StdLoop* loop = nullptr;
    int64_t target = 0;
    int64_t steps = 0;
    bool counting = false;

    void setStatusText(int panel, const std::string&) override {
        if (panel != 1 || !counting) return;
        if (++steps < target) return;
        counting = false;  // the stop below writes panel 1 too
        engine->cmdOffClick();
        loop->quit();
    }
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
    mrv::Engine engine(platform.desktop(), loop, view, ".");
    engine.setScriptLines({"SETVAR($I,0,1)", "INC($I)", "IF_VAR($I,-5)", "END_IF", "GOTO(2)"});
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
