#pragma once
// The script checker: finds, without running anything, the lines that
// playback would reject or that cannot do what they seem to. It reads the
// lines as the engine does (StripSpaces, SplitLine, the command table and
// ParseArg), so that it judges a line by the same rules that run it.
#include <string>
#include <vector>

#include "core/Finding.h"

namespace mrv {

// Checks a script given as written (the lines of its file). Findings come in
// line order.
std::vector<Finding> CheckScript(const std::vector<std::string>& source);

// "FILE:LINE: error: message", the form compilers use.
std::string FormatFinding(const std::string& file, const Finding& finding);

}  // namespace mrv
