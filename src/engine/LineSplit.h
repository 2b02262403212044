#pragma once
// Splitting of one script line into a keyword and up to five argument fields.
#include <array>
#include <string>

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

}  // namespace mrv
