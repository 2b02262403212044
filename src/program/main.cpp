#include <cstring>
#include <iostream>
#include <new>

#include "program/CommandLine.h"
#include "program/GuiLauncher.h"
#include "program/PlayerSignals.h"

int main(int argc, char** argv) {
    // Nothing, one script file, or "--" and one file (named "-x.mvs", say): the windows.
    if (argc == 3 && std::strcmp(argv[1], "--") == 0) {
        char* windowArgs[] = {argv[0], argv[2], nullptr};
        return mrv::StartWindows(2, windowArgs);
    }
    if (argc <= 2 && (argc == 1 || argv[1][0] != '-')) return mrv::StartWindows(argc, argv);
    // Options make the command line; so does anything else, which it then explains.
    // Before anything else, and before any thread: a stop signal from the very
    // first moment must stop the run, not kill the player.
    mrv::BlockStopSignals();
    try {
        return mrv::RunCommandLine(argc, argv, std::cout, std::cerr);
    } catch (const std::bad_alloc&) {
        std::cerr << "morvane: out of memory" << std::endl;
        return 1;
    }
}
