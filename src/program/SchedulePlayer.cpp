#include "program/SchedulePlayer.h"

#include <ctime>
#include <ostream>
#include <utility>

#include "program/EngineSchedulerActions.h"
#include "core/StdLoop.h"
#include "scheduler/ScheduleFile.h"

namespace mrv {
namespace {

constexpr uint32_t kTickMs = 333;

// The clock is read from the C library, not from the desktop: a dry run's trace
// shows what the script does, not three clock reads a second.
TimeOfDay Now() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    return {local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace

void RunSchedule(Engine& engine, StdLoop& loop, std::vector<ScheduleEvent> events, std::ostream& out,
                 std::ostream& err, std::mutex& io) {
    EngineSchedulerActions actions(engine);
    Scheduler scheduler(actions, Now, [&](const std::string& name, std::vector<std::string>& lines) {
        if (ReadOpenFile(name, lines)) return true;
        std::lock_guard lock(io);
        err << "morvane: cannot read " << name << "; the script stays as it was\n";
        return false;
    });
    scheduler.onFired = [&](const ScheduleEvent& event, const std::string& now) {
        std::lock_guard lock(io);
        out << "Event " << now << ' ' << event.text << '\n' << std::flush;
    };
    scheduler.replaceEvents(std::move(events));
    scheduler.setOn(true);

    // tmrProc, re-armed after each tick so that a tick that waits long is not
    // followed by a burst of late ones.
    std::function<void()> tick = [&] {
        scheduler.tick();
        loop.startTimer(kTickMs, tick);
    };
    loop.startTimer(0, tick);
    loop.run();
}

}  // namespace mrv
