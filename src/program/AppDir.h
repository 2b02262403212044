#pragma once
#include <string>

namespace mrv {

// The folder of the executable itself, with a trailing separator (where the
// hook library lies, whatever MORVANE_HOME says).
std::string ProgramDir();

// Where the program keeps and finds its files, each a folder with a trailing
// separator. A copy that runs from anywhere (a build folder, an unpacked
// archive) keeps everything beside itself; an installed copy (PREFIX/bin with
// PREFIX/share/morvane) writes config.ini under $XDG_CONFIG_HOME/morvane/, log.txt
// and screens/ under $XDG_DATA_HOME/morvane/, and reads sound/ and the help from
// PREFIX/share/morvane/. MORVANE_HOME, when set, is all of config, data and share.
struct AppPaths {
    std::string config;  // config.ini
    std::string data;    // log.txt, screens/
    std::string share;   // sound/, help.html (read only)
    std::string libs;    // mrv_hook.so, loaded by full path
    bool installed = false;
};
AppPaths ProgramPaths();
// The same decision for a given executable folder and environment, for tests.
AppPaths PathsFor(const std::string& exeDir, const char* morvaneHome, const char* xdgConfig, const char* xdgData,
                  const char* home);

}  // namespace mrv
