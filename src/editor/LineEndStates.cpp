#include "editor/LineEndStates.h"

#include <algorithm>

namespace mrv::editor {

// The edited lines' new ends are unknown, except the last: it ends where the
// last line the edit touched ended before, which tells whether the edit
// changed what the lines below start in.
void LineEndStates::edited(size_t first, size_t removedBreaks, size_t addedBreaks) {
    first = std::min(first, ends_.size() - 1);
    const size_t gone = std::min(removedBreaks, ends_.size() - 1 - first);
    const uint8_t lastEnd = ends_[first + gone];
    const auto at = ends_.begin() + static_cast<std::ptrdiff_t>(first);
    ends_.erase(at, at + static_cast<std::ptrdiff_t>(gone + 1));
    ends_.insert(ends_.begin() + static_cast<std::ptrdiff_t>(first), addedBreaks + 1, kUnknown);
    ends_[first + addedBreaks] = lastEnd;
}

size_t LineEndStates::restyle(size_t first, size_t last, const StyleLine& style) {
    LineState state = startOf(first);
    size_t styled = 0;
    for (size_t line = first; line < ends_.size(); ++line) {
        state = style(line, state);
        ++styled;
        const bool same = ends_[line] == static_cast<uint8_t>(state);
        ends_[line] = static_cast<uint8_t>(state);
        if (line >= last && same) break;
    }
    return styled;
}

}  // namespace mrv::editor
