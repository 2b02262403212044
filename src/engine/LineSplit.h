#pragma once
// Splitting of one script line into a keyword and up to five argument fields.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mrv {

struct SplitResult {
    std::array<std::string, 6> fields;  // 0: keyword, 1..5: arguments
    int ArgCount = 0;                   // separators met
    size_t rest = std::string::npos;    // where the text after the closing ")" begins, if there is one
};

// Quotes toggle and are dropped; outside them "(" and "," end a field, ")" ends
// the line, and ASCII letters are upper-cased. Fields past the fifth are dropped.
SplitResult SplitLine(const std::string& line);

// True when the line, upper-cased (ASCII letters only), contains the upper-case needle.
bool ContainsUpper(const std::string& line, const char* needle);

// For every line, the END_IF that closes a block opened on it, as a false IF
// skips to it: a line containing "IF_" opens (even when it also contains
// "END_IF"), else a line containing "END_IF" closes the innermost open one.
// kNoEndIf for an opener with no END_IF below; kNotAnOpener for other lines.
constexpr int32_t kNoEndIf = -1;
constexpr int32_t kNotAnOpener = -2;
std::vector<int32_t> MatchEndIfs(const std::vector<std::string>& lines);

}  // namespace mrv
