#include "program/GuiLauncher.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "program/AppDir.h"

namespace mrv {

int StartWindows(int argc, char** argv) {
    (void)argc;
    // Beside this program (a build folder, an unpacked archive), or where an
    // installation keeps the programs a user does not start by name.
    const std::string dir = ProgramDir();
    const std::string candidates[] = {dir + "morvane-gui", dir + "../libexec/morvane/morvane-gui"};
    // A blocked signal stays blocked across exec: the windows must get SIGTERM.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    int why = ENOENT;
    for (const std::string& path : candidates) {
        if (::access(path.c_str(), X_OK) != 0) continue;
        ::execv(path.c_str(), argv);
        why = errno;
    }
    std::fprintf(stderr, "morvane: cannot start the windows (%s: %s); morvane --help lists what runs without them\n",
                 candidates[0].c_str(), std::strerror(why));
    return 2;
}

}  // namespace mrv
