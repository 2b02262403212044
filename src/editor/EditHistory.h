#pragma once
// An editor's own undo and redo over a plain text, for a text control whose
// own history cannot be kept apart from its colouring (RichEdit records each
// colour change as a step). Each change is found by comparing the text before
// and after it; characters typed one after another join one step, so that a
// word typed is taken back at once.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mrv::editor {

// At `pos`, `removed` gave way to `inserted` (the text control's code units).
struct TextChange {
    size_t pos = 0;
    std::wstring removed;
    std::wstring inserted;
    bool operator==(const TextChange&) const = default;
};

// The one change that turns `before` into `after`: what lies between their
// common start and their common end (the end never overlaps the start).
TextChange DiffText(std::wstring_view before, std::wstring_view after);

class EditHistory {
public:
    // A change the user made: a new undo step, or the last one grown when it
    // is typing and `change` types one more character right after it. Clears redo.
    void record(TextChange change);
    // The step to take back: replace `inserted` at `pos` with `removed`. It
    // moves to the redo steps.
    std::optional<TextChange> undo();
    // The step to make again: replace `removed` at `pos` with `inserted`.
    std::optional<TextChange> redo();
    // The next character typed starts a step of its own.
    void breakTyping() { typing_ = false; }
    void clear();
    size_t undoCount() const { return undo_.size(); }
    size_t redoCount() const { return redo_.size(); }

private:
    std::vector<TextChange> undo_;
    std::vector<TextChange> redo_;
    bool typing_ = false;  // the last undo step is typing that a character typed next joins
};

}  // namespace mrv::editor
