#pragma once
// The command line without windows: --help, --version, --check, and the
// player's --play and --record.
#include <iosfwd>

namespace mrv {

// For a command line whose first argument is an option. Returns the exit status.
int RunCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err);
// The player's usage followed by the checker's and the general options.
void PrintFullUsage(std::ostream& out);

}  // namespace mrv
