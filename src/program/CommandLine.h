#pragma once
// The command line without windows: --help, --version, --check, --desktop, and
// the player's --play, --schedule and --record. Each mode has its table of options
// and its part of the usage side by side in CommandLine.cpp; one parser reads
// the arguments against those tables.
#include <iosfwd>
#include <string>
#include <vector>

#include "program/PlayerOptions.h"

namespace mrv {

enum class CommandMode { Help, Version, Play, Schedule, Record, Check, Desktop };

// The arguments (without the program's name) read against the tables.
struct ParsedCommand {
    CommandMode mode = CommandMode::Play;
    PlayerOptions player;                // Play, Schedule, Record and Desktop
    std::vector<std::string> files;      // Check
    std::vector<std::string> warnings;   // printed before the run, one line each
    std::string error;                   // a usage error; empty when the arguments are good
};
ParsedCommand ParseCommandLine(const std::vector<std::string>& args);

// For a command line whose first argument is an option. Returns the exit status.
int RunCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err);
// Every mode's usage and options, and what holds for all of them.
void PrintFullUsage(std::ostream& out);

}  // namespace mrv
