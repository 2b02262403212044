#pragma once
// Splitting of one script line into a keyword and up to five argument fields.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/LineStore.h"

namespace mrv {

struct SplitResult {
    std::array<std::string, 6> fields;  // 0: keyword, 1..5: arguments
    int ArgCount = 0;                   // separators met
    size_t rest = std::string::npos;    // where the text after the closing ")" begins, if there is one
};

// Quotes toggle and are dropped; outside them "(" and "," end a field, ")" ends
// the line, and ASCII letters are upper-cased. Fields past the fifth are dropped.
SplitResult SplitLine(std::string_view line);

// True when the line, upper-cased (ASCII letters only), contains the upper-case needle.
bool ContainsUpper(std::string_view line, const char* needle);

// The blocks of a script as the skip over a false IF sees them. The lines are
// read as plain text, upper-cased (ASCII letters only): a line holding "IF_"
// opens a block (even when it also holds "END_IF"), else a line holding
// "END_IF" closes the innermost open one, whatever else the line is (a
// comment, a quoted text, END_IFX). The engine skips by it and the checker
// judges blocks by it: one rule for both.
class IfBlocks {
public:
    IfBlocks() = default;
    explicit IfBlocks(const LineStore& lines);

    // The line a false IF on line c skips to; kNoEndIf when no line below
    // closes its block (the lines after it then run). lines are the ones given
    // to the constructor: an IF whose own line holds no "IF_" (a keyword spelled
    // with quotes, I"F_"VAR) is looked up there.
    int32_t endOf(const LineStore& lines, size_t c);

private:
    std::vector<std::pair<uint32_t, int32_t>> ends_;  // each opening line and its end, in line order
    std::vector<int32_t> fromAnyLine_;  // where a skip from each line ends, made when first needed
};
constexpr int32_t kNoEndIf = -1;

}  // namespace mrv
