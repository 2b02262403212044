// A whole script, one line per input line, played on the fake desktop: steps
// are run as the user-interface thread runs them, up to a cap, and the timers
// that waits arm are let fire on the virtual clock.
#include <cstdint>
#include <string>
#include <vector>

#include "ManualLoop.h"
#include "core/QuietView.h"
#include "engine/Engine.h"
#include "platform/fake/FakePlatform.h"

namespace {
constexpr int kStepCap = 2000;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\n')
            lines.emplace_back();
        else if (c != '\r')
            lines.back() += c;
    }
    mrv::FakePlatform platform;
    mrv::ManualLoop loop;
    mrv::QuietView view;
    view.mode = mrv::RepeatMode::Limit;
    view.limit = "2";
    // A folder that cannot be made, even by root: screenshots write nothing.
    mrv::Engine engine(platform.desktop(), loop, view, "/proc/morvane-fuzz/");
    engine.loadScript(lines);
    engine.cmdOnClick();
    for (int step = 0; step < kStepCap && engine.runState() == mrv::kPlaying; ++step) {
        try {
            engine.ExecuteStep();
        } catch (const std::exception&) {
            break;  // the step's error ends the run's worker
        }
        if (step % 64 == 63) platform.clearCalls();  // the record of calls stays small
    }
    engine.cmdOffClick();
    loop.advance(24LL * 3600 * 1000);
    return 0;
}
