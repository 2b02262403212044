#pragma once
// The script checker: finds, without running anything, the lines that
// playback would reject or that cannot do what they seem to. It reads the
// lines as the engine does (StripSpaces, SplitLine, the command table,
// ParseArg and IfBlocks for where a false IF skips to), so that it judges a
// line by the same rules that run it.
#include <string>
#include <vector>

#include "core/Finding.h"
#include "core/LineStore.h"

namespace mrv {

// Checks a script given as written (the lines of its file). Findings come in
// line order.
std::vector<Finding> CheckScript(const std::vector<std::string>& source);
// The same for lines already as executed (StripSpaces of each), as the command
// line reads a file: the checker keeps no copy of them and no state per line.
std::vector<Finding> CheckLines(const LineStore& lines);

// "FILE:LINE: error: message", the form compilers use.
std::string FormatFinding(const std::string& file, const Finding& finding);

}  // namespace mrv
