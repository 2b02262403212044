#pragma once
// The command-line player: morvane --play FILE [options].
#include <iosfwd>

namespace mrv {

// Returns the process exit status: 0 when the run ended by its limit, HALT or a
// signal; 1 when a step raised an error; 2 for bad usage or an unreadable file.
int RunPlayer(int argc, char** argv, std::ostream& out, std::ostream& err);
void PrintUsage(std::ostream& out);

}  // namespace mrv
