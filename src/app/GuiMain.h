#pragma once

namespace mrv {

// The windowed program: morvane [FILE.mvs]. Returns the exit status.
int RunGui(int argc, char** argv);

}  // namespace mrv
