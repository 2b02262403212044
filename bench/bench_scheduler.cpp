// The scheduler window keeping a table of many events due in the same second:
// the tick that fires them all, marks shown. Runs on the offscreen platform
// unless a display is set (the window is shown either way).
#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/SchedulerWindow.h"
#include "scheduler/Scheduler.h"

namespace {

// The window needs an application; the benchmark library's own main runs the file.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "morvane_bench_scheduler";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
}

struct NoActions : mrv::SchedulerActions {
    void startClick() override {}
    void stopClick() override {}
    void replaceScriptLines(std::vector<std::string>) override {}
};

// One tick of tmrProc over N events due now (events that do nothing, as a
// table of no-op rows tried by a user), after the table was loaded.
void BM_TickFiringEveryEvent(benchmark::State& state) {
    ensureApplication();
    NoActions actions;
    mrv::Scheduler scheduler(actions, [] { return mrv::TimeOfDay{9, 5, 0}; });
    mrv::frmScheduler window(scheduler);
    window.show();
    window.setSchedulerOn(true);
    const std::vector<mrv::ScheduleEvent> table(static_cast<size_t>(state.range(0)),
                                                mrv::ScheduleEvent{"9:05:00", "NOTHING"});
    for (auto _ : state) {
        state.PauseTiming();
        scheduler.replaceEvents(table);  // loading: every mark blank again
        QApplication::processEvents();
        state.ResumeTiming();
        window.tmrProcTimer();
        QApplication::processEvents();  // the marks drawn
    }
    state.counters["events/s"] = benchmark::Counter(static_cast<double>(state.range(0)) * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TickFiringEveryEvent)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
