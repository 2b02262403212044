#pragma once

namespace mrv {

// The windows live in a program of their own, morvane-gui, so that the command
// line never loads Qt. This replaces the process with it (same arguments) and
// returns only when it cannot: then with status 2 after a message.
int StartWindows(int argc, char** argv);

}  // namespace mrv
