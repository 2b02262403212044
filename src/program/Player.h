#pragma once
// The command-line player: plays a script, keeps a schedule or records.
#include <iosfwd>

#include "program/PlayerOptions.h"

namespace mrv {

// Standard output, and whether everything written to it arrived.
struct Output {
    std::ostream& stream;
    bool broken = false;  // a write failed
    int error = 0;        // its errno, 0 when unknown

    // Sends what is buffered; false once any write has failed.
    bool flush();
};

// Returns the process exit status: 0 when the run ended by its limit, HALT or a
// signal; 1 when a step raised an error; 2 for an unreadable file or no desktop.
int RunPlayer(const PlayerOptions& options, Output& out, std::ostream& err);

// --desktop: which backend the player would use (options.backend, else
// config.ini's, else the session's) and what it can do there. 0, or 2 when no
// desktop can be reached.
int RunDesktopReport(const PlayerOptions& options, std::ostream& out, std::ostream& err);

}  // namespace mrv
