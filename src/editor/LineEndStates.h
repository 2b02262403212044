#pragma once
// Each line's tokenizer state at its end, kept in step with the edits of a
// text, so that an editor colours again only the lines an edit touched and
// those below whose start it changed: a "{" typed turns the lines after it
// into a comment down to the first "}", and no further.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "editor/ScriptTokenizer.h"

namespace mrv::editor {

class LineEndStates {
public:
    // Colours one line that starts in `start`; returns the state at its end.
    using StyleLine = std::function<LineState(size_t line, LineState start)>;

    // A text of `lines` lines, none coloured yet.
    explicit LineEndStates(size_t lines = 1) : ends_(lines == 0 ? 1 : lines, kUnknown) {}
    size_t lineCount() const { return ends_.size(); }
    // The state a line starts in: where the line before it ended.
    LineState startOf(size_t line) const {
        return line > 0 && line <= ends_.size() && ends_[line - 1] == static_cast<uint8_t>(LineState::InBraceComment)
                   ? LineState::InBraceComment
                   : LineState::Normal;
    }

    // An edit that starts on line `first` took out `removedBreaks` line ends
    // and put in `addedBreaks`: the lines from `first` to `first + addedBreaks`
    // are to be coloured.
    void edited(size_t first, size_t removedBreaks, size_t addedBreaks);
    // Colours lines first..last (both counted from 0), then each line after
    // them until one ends in the state it ended in before. Returns how many
    // lines were coloured.
    size_t restyle(size_t first, size_t last, const StyleLine& style);

private:
    static constexpr uint8_t kUnknown = 0xFF;
    std::vector<uint8_t> ends_;
};

}  // namespace mrv::editor
