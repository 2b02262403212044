#include "app/CommandLine.h"

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "app/CheckCommand.h"
#include "app/Player.h"

#ifndef MORVANE_VERSION
#error "MORVANE_VERSION is set by the build"
#endif

namespace mrv {
namespace {

bool is(const char* arg, const char* option) { return std::strcmp(arg, option) == 0; }

bool isMode(const char* arg) { return is(arg, "--play") || is(arg, "--record") || is(arg, "--schedule"); }

}  // namespace

void PrintFullUsage(std::ostream& out) {
    PrintUsage(out);
    out << "\n"
           "       morvane --check FILE...\n"
           "  Checks scripts without running them: prints FILE:LINE: error: (or warning:) and a\n"
           "  message for every line that playback would reject or that cannot do what it seems\n"
           "  to. Exit status: 0 no errors, 1 errors found, 2 a file could not be read.\n"
           "\n"
           "       morvane [FILE.mvs]       opens the windows (with the script loaded)\n"
           "       morvane --help | --version\n";
}

int RunCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err) {
    if (argc == 2 && (is(argv[1], "--help") || is(argv[1], "-h"))) {
        PrintFullUsage(out);
        return 0;
    }
    if (argc == 2 && is(argv[1], "--version")) {
        out << "morvane " MORVANE_VERSION "\n";
        return 0;
    }
    auto usage = [&](const std::string& why) {
        err << "morvane: " << why << "\n";
        PrintFullUsage(err);
        return 2;
    };
    for (int i = 1; i < argc; ++i)
        if (is(argv[i], "--help") || is(argv[i], "-h") || is(argv[i], "--version"))
            return usage(std::string(argv[i]) + " goes alone");
    bool check = false;
    for (int i = 1; i < argc; ++i) check = check || is(argv[i], "--check");
    if (!check) return RunPlayer(argc, argv, out, err);

    // --check FILE...: every other argument is a file; "--" ends the options.
    std::vector<std::string> files;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (options && is(a, "--")) {
            options = false;
        } else if (options && is(a, "--check")) {
            if (i != 1) return usage("--check comes first");
        } else if (options && isMode(a)) {
            return usage("--check and " + std::string(a) + " do not go together");
        } else if (options && a[0] == '-' && a[1] != '\0') {
            return usage("unknown option for --check: " + std::string(a));
        } else {
            files.emplace_back(a);
        }
    }
    if (files.empty()) return usage("--check needs one or more script files");
    return RunCheck(files, out, err);
}

}  // namespace mrv
