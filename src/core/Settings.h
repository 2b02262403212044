#pragma once
#include <cstdint>

namespace mrv {

// The live settings, as read from config.ini. A flag is on when it equals 1
// (UpdateCheckOn: when it is not 0).
struct Settings {
    int32_t OnTop = 0;
    int32_t Translucent = 0;
    int32_t BalloonsOn = 0;
    int32_t SoundsOn = 0;
    int32_t UpdateCheckOn = 0;
    int32_t RecordMoves = 0;
    int32_t GentleMode = 0;
    int32_t PriorityLevel = 0;
    // [core] release: 1 releases, after a stop, the keys and buttons the script left down.
    int32_t ReleaseOnStop = 0;
};

}  // namespace mrv
