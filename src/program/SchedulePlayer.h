#pragma once
// morvane --schedule FILE.sch: the scheduler without windows, firing its events
// on the command-line player's engine.
#include <iosfwd>
#include <mutex>
#include <vector>

#include "scheduler/Scheduler.h"

namespace mrv {

class Engine;
class StdLoop;

// Switches the scheduler on over `events` and ticks it every 333 ms on `loop`
// until the loop is quit. START and STOP are the engine's start and stop, as
// the buttons call them; OPEN replaces the executed lines alone. Each fired
// event is printed to `out` as "Event TIME TEXT"; an OPEN file that cannot be
// read is said on `err`. Both streams are written under `io`.
void RunSchedule(Engine& engine, StdLoop& loop, std::vector<ScheduleEvent> events, std::ostream& out,
                 std::ostream& err, std::mutex& io);

}  // namespace mrv
