#pragma once
#include <string>

namespace mrv {

// The program's folder with a trailing separator: MORVANE_HOME when set,
// otherwise the folder of the executable.
std::string ProgramAppDir();

}  // namespace mrv
