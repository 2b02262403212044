#include "engine/LineSplit.h"

#include <algorithm>
#include <cstring>

#include "core/AsciiCase.h"

namespace mrv {

SplitResult SplitLine(std::string_view line) {
    SplitResult r;
    bool quoted = false;
    int k = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted) {
            if (c == '(' || c == ',') {
                ++k;
                continue;
            }
            if (c == ')') {
                r.rest = i + 1;
                break;
            }
            c = ToUpperAscii(c);
        }
        if (k <= 5) r.fields[static_cast<size_t>(k)] += c;
    }
    r.ArgCount = k;
    return r;
}

bool ContainsUpper(std::string_view line, const char* needle) {
    const size_t n = std::strlen(needle);
    if (line.size() < n) return false;
    for (size_t i = 0; i + n <= line.size(); ++i) {
        size_t j = 0;
        while (j < n && ToUpperAscii(line[i + j]) == needle[j]) ++j;
        if (j == n) return true;
    }
    return false;
}

IfBlocks::IfBlocks(const LineStore& lines) {
    std::vector<size_t> open;  // indexes into ends_
    for (size_t i = 0; i < lines.size(); ++i) {
        if (ContainsUpper(lines[i], "IF_")) {
            open.push_back(ends_.size());
            ends_.emplace_back(static_cast<uint32_t>(i), kNoEndIf);
        } else if (!open.empty() && ContainsUpper(lines[i], "END_IF")) {
            ends_[open.back()].second = static_cast<int32_t>(i);
            open.pop_back();
        }
    }
}

int32_t IfBlocks::endOf(const LineStore& lines, size_t c) {
    const auto it = std::lower_bound(ends_.begin(), ends_.end(), c,
                                     [](const std::pair<uint32_t, int32_t>& e, size_t line) { return e.first < line; });
    if (it != ends_.end() && it->first == c) return it->second;
    // A rare IF that no other line counts as an opener. Where a skip from each
    // line ends is worked out once, from the last line up: after line c comes a
    // line that closes (the end), or one that opens (its block is passed over
    // and the search goes on after its end), or any other line (the search goes
    // on from it).
    if (fromAnyLine_.size() != lines.size()) {
        fromAnyLine_.assign(lines.size(), kNoEndIf);
        for (size_t i = lines.size() - 1; i-- > 0;) {
            const std::string_view next = lines[i + 1];
            int32_t& end = fromAnyLine_[i];
            if (ContainsUpper(next, "IF_")) {
                const int32_t inner = fromAnyLine_[i + 1];
                end = inner == kNoEndIf ? kNoEndIf : fromAnyLine_[static_cast<size_t>(inner)];
            } else if (ContainsUpper(next, "END_IF")) {
                end = static_cast<int32_t>(i + 1);
            } else {
                end = fromAnyLine_[i + 1];
            }
        }
    }
    return fromAnyLine_[c];
}

}  // namespace mrv
