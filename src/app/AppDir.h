#pragma once
#include <string>

namespace mrv {

// The program's folder with a trailing separator: MORVANE_HOME when set,
// otherwise the folder of the executable.
std::string ProgramAppDir();
// The folder of the executable itself, with a trailing separator (where the
// hook library lies, whatever MORVANE_HOME says).
std::string ProgramDir();

}  // namespace mrv
