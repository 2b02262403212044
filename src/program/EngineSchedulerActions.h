#pragma once
// What fired scheduler events do to an engine: START and STOP are its start and
// stop, as the buttons call them; OPEN replaces the executed lines alone.
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "scheduler/Scheduler.h"

namespace mrv {

class EngineSchedulerActions final : public SchedulerActions {
public:
    explicit EngineSchedulerActions(Engine& engine) : engine_(engine) {}
    void startClick() override { engine_.cmdOnClick(); }
    void stopClick() override { engine_.cmdOffClick(); }
    void replaceScriptLines(std::vector<std::string> lines) override { engine_.setScriptLines(std::move(lines)); }

private:
    Engine& engine_;
};

}  // namespace mrv
