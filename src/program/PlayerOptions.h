#pragma once
// What the command line asks of the player: play a script, keep a schedule or
// record, and how.
#include <cstdint>
#include <optional>
#include <string>

#include "core/MainView.h"

namespace mrv {

struct PlayerOptions {
    std::string file;          // --play: the script
    std::string recordFile;    // --record: where the recorded lines go
    std::string scheduleFile;  // --schedule: the events that start, stop and load
    bool moves = false;
    long long seconds = 0;
    RepeatMode mode = RepeatMode::Limit;
    std::string times = "1";
    std::string every = "5";
    int unit = 1;  // of --every: 0 seconds, 1 minutes, 2 hours
    bool gentle = false;
    std::optional<int32_t> window;
    bool dryRun = false;
    std::string screen;
    std::optional<std::string> stopKey;  // --stop-key: the stop combination of this run
    bool release = false;                // --release: let go of held keys and buttons at the stop
    std::string backend;                 // --backend: x11 or wayland (otherwise [core] backend, else the session's)
};

}  // namespace mrv
