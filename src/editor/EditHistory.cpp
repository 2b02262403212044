/*
 * Finds a text change as the difference between two texts and keeps undo and redo stacks of such
 * changes, joining single characters typed in a row into one step. Undo and redo move a step from
 * one stack to the other and return it for the caller to apply to the text.
 */
#include "editor/EditHistory.h"

#include <algorithm>

namespace mrv::editor {

TextChange DiffText(std::wstring_view before, std::wstring_view after) {
    const size_t shorter = std::min(before.size(), after.size());
    size_t head = 0;
    while (head < shorter && before[head] == after[head]) ++head;
    size_t tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) ++tail;
    return {head, std::wstring(before.substr(head, before.size() - head - tail)),
            std::wstring(after.substr(head, after.size() - head - tail))};
}

void EditHistory::record(TextChange change) {
    redo_.clear();
    // One character typed, not a line break: a line typed is two steps, its text and its end.
    const bool typed = change.removed.empty() && change.inserted.size() == 1 && change.inserted != L"\r" &&
                       change.inserted != L"\n";
    // A character joins the last step only when that step removed nothing and its insertion ends
    // exactly where this character lands.
    if (typed && typing_ && !undo_.empty() && undo_.back().removed.empty() &&
        undo_.back().pos + undo_.back().inserted.size() == change.pos) {
        undo_.back().inserted += change.inserted;
    } else {
        undo_.push_back(std::move(change));
    }
    typing_ = typed;
}

std::optional<TextChange> EditHistory::undo() {
    typing_ = false;
    if (undo_.empty()) return std::nullopt;
    redo_.push_back(std::move(undo_.back()));
    undo_.pop_back();
    return redo_.back();
}

std::optional<TextChange> EditHistory::redo() {
    typing_ = false;
    if (redo_.empty()) return std::nullopt;
    undo_.push_back(std::move(redo_.back()));
    redo_.pop_back();
    return undo_.back();
}

void EditHistory::clear() {
    undo_.clear();
    redo_.clear();
    typing_ = false;
}

}  // namespace mrv::editor
