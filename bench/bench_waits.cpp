// How long script waits really last, beside a bare condition-variable wait of
// the same lengths run right after them, and the cost of false IFs that have no
// END_IF below them.
//
// The wait figures are counters: engine_us and bare_us are the mean overshoot
// per wait in microseconds, ratio their quotient. The long recorded script (1 000
// WAITMS lines, 60 s in all) runs only with MORVANE_BENCH_LONG=1 in the
// environment; its counter drift_pct is how far the whole run ends past 60 s.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <numeric>
#include <string>
#include <vector>

#include "core/QuietView.h"
#include "core/StdLoop.h"
#include "engine/Engine.h"
#include "platform/fake/FakePlatform.h"

namespace {

using Clock = std::chrono::steady_clock;

// Lets the loop go when the run stops (the script ends on HALT).
class StopView : public mrv::QuietView {
public:
    mrv::StdLoop* loop = nullptr;
    bool failed = false;
    void runStateChanged(int32_t state) override {
        if (state == 0) loop->quit();
    }
    void stepFailed(int, const std::string&) override {
        failed = true;
        loop->quit();
    }
};

// Plays WAITMS(ms) for each length, then HALT; the microseconds the run took.
double PlayWaits(const std::vector<int>& lengths) {
    mrv::FakePlatform platform;
    mrv::StdLoop loop;
    StopView view;
    view.loop = &loop;
    mrv::Engine engine(platform.desktop(), loop, view, ".");
    std::vector<std::string> lines;
    for (int ms : lengths) lines.push_back("WAITMS(" + std::to_string(ms) + ")");
    lines.push_back("HALT");
    engine.setScriptLines(lines);
    const auto begin = Clock::now();
    engine.cmdOnClick();
    loop.run();
    const auto end = Clock::now();
    if (view.failed) return -1;
    return std::chrono::duration<double, std::micro>(end - begin).count();
}

// The same lengths with nothing but a condition variable, each deadline taken
// when its wait begins.
double BareWaits(const std::vector<int>& lengths) {
    std::mutex mutex;
    std::condition_variable cv;
    const auto begin = Clock::now();
    for (int ms : lengths) {
        std::unique_lock lock(mutex);
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        while (cv.wait_until(lock, deadline) != std::cv_status::timeout) {
        }
    }
    return std::chrono::duration<double, std::micro>(Clock::now() - begin).count();
}

void ReportWaits(benchmark::State& state, const std::vector<int>& lengths, double engineUs, double bareUs) {
    const double asked = 1000.0 * std::accumulate(lengths.begin(), lengths.end(), 0.0);
    const double n = static_cast<double>(lengths.size());
    const double engineOver = (engineUs - asked) / n, bareOver = (bareUs - asked) / n;
    state.counters["engine_us"] = engineOver;
    state.counters["bare_us"] = bareOver;
    state.counters["ratio"] = bareOver > 0 ? engineOver / bareOver : 0;
    state.counters["drift_pct"] = 100.0 * (engineUs - asked) / asked;
}

// Arguments: the wait in ms and the number of waits.
void BM_WaitOvershoot(benchmark::State& state) {
    const std::vector<int> lengths(static_cast<size_t>(state.range(1)), static_cast<int>(state.range(0)));
    double engineUs = 0, bareUs = 0;
    for (auto _ : state) {
        double e = PlayWaits(lengths);
        if (e < 0) {
            state.SkipWithError("the script failed");
            return;
        }
        engineUs += e;
        bareUs += BareWaits(lengths);
    }
    const auto iterations = static_cast<double>(state.iterations());
    ReportWaits(state, lengths, engineUs / iterations, bareUs / iterations);
}
BENCHMARK(BM_WaitOvershoot)->Args({1, 500})->Args({10, 200})->Args({50, 40})->Iterations(3)->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A recorded script: 1 000 waits of 2..118 ms, 60 000 ms in all.
void BM_RecordedScriptOfOneMinute(benchmark::State& state) {
    std::vector<int> lengths(1000);
    for (size_t i = 0; i < lengths.size(); ++i) lengths[i] = 2 + static_cast<int>((i * 37) % 117);
    lengths.back() += 60000 - std::accumulate(lengths.begin(), lengths.end(), 0);
    for (auto _ : state) {
        const double e = PlayWaits(lengths);
        const double b = BareWaits(lengths);
        ReportWaits(state, lengths, e, b);
    }
}
[[maybe_unused]] const bool kLongRegistered = [] {
    if (const char* v = std::getenv("MORVANE_BENCH_LONG"); v && std::string(v) == "1")
        benchmark::RegisterBenchmark("BM_RecordedScriptOfOneMinute", BM_RecordedScriptOfOneMinute)
            ->Iterations(1)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    return true;
}();

// 30 000 false IFs with no END_IF anywhere below, each stepped once.
void BM_FalseIfsWithoutEndIf(benchmark::State& state) {
    mrv::FakePlatform platform;
    mrv::StdLoop loop;
    mrv::QuietView view;
    mrv::Engine engine(platform.desktop(), loop, view, ".");
    const std::vector<std::string> lines(30000, "IF_VAR($X,1)");
    for (auto _ : state) {
        engine.setScriptLines(lines);  // a new script: the matching is worked out again
        for (int32_t i = 0; i < static_cast<int32_t>(lines.size()); ++i) engine.ExecuteLine(i);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}
BENCHMARK(BM_FalseIfsWithoutEndIf)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
