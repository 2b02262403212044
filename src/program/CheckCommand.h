#pragma once
// morvane --check FILE...: the script checker on the command line.
#include <iosfwd>
#include <string>
#include <vector>

namespace mrv {

// Checks each file and prints its findings as "FILE:LINE: error: message".
// Returns 0 when no file has an error (warnings allowed), 1 when one has, 2
// when a file cannot be read (that outweighs errors).
int RunCheck(const std::vector<std::string>& files, std::ostream& out, std::ostream& err);

}  // namespace mrv
