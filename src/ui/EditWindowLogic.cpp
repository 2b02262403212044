#include "ui/EditWindowLogic.h"

#include <algorithm>
#include <vector>

#include "core/AsciiCase.h"
#include "engine/Engine.h"
#include "editor/ScriptTemplates.h"

namespace mrv::ui {
namespace {

bool isWordChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

// Where the word that ends at `end` starts.
size_t wordStart(const std::string& line, size_t end) {
    while (end > 0 && isWordChar(line[end - 1])) --end;
    return end;
}

// The pattern of the command named by the word before the bracket at the end
// of `line` (spaces between allowed: "WAIT (" shows WAIT's); empty for none.
std::string callTipFor(const std::string& line) {
    size_t end = line.size() - 1;
    while (end > 0 && line[end - 1] == ' ') --end;
    const std::string word = ToUpperAscii(line.substr(wordStart(line, end), end - wordStart(line, end)));
    for (const std::string& pattern : editor::CommandPatterns())
        if (pattern.substr(0, pattern.find(' ')) == word) return pattern;
    return {};
}

}  // namespace

void EditWindowLogic::charAdded(int ch) {
    const char c = static_cast<char>(ch);
    // Any other character ends a word: a completion list still open for it
    // would take the next Enter as its choice.
    if (!isWordChar(c) && view_.completionActive()) view_.cancelCompletion();
    if (c == ')') {
        view_.cancelCallTip();
        return;
    }
    const std::string line = view_.lineBeforeCaret();
    if (c == '(') {
        if (line.empty()) return;
        if (std::string tip = callTipFor(line); !tip.empty()) view_.showCallTip(tip);
        return;
    }
    if (!isWordChar(c)) return;
    // A command's first letters at the start of a line (after any indent).
    const size_t start = wordStart(line, line.size());
    if (line.find_first_not_of(" \t") < start) return;
    if (line.size() - start < 2) return;
    const std::string prefix = ToUpperAscii(line.substr(start));
    std::vector<std::string> found;
    for (const std::string& k : editor::CommandKeywords())
        if (k.rfind(prefix, 0) == 0) found.push_back(k);
    // A word typed out in full with nothing longer to offer needs no list.
    const bool active = view_.completionActive();
    if (found.empty() || (found.size() == 1 && found.front() == prefix)) {
        if (active) view_.cancelCompletion();
        return;
    }
    if (active) return;  // the open list narrows itself
    listPicked_ = false;
    std::sort(found.begin(), found.end());
    std::string list;
    for (const std::string& k : found) list += (list.empty() ? "" : " ") + k;
    view_.showCompletion(line.size() - start, list);
}

bool EditWindowLogic::keyPressed(EditorKey key, bool plain) {
    if (key == EditorKey::Apply) {
        view_.applyClick();
        return true;
    }
    if (!view_.completionActive()) return false;
    if (key == EditorKey::ListMove) listPicked_ = true;
    // Enter takes an entry from the list only when the user picked one.
    if (key == EditorKey::Enter && !listPicked_ && plain) view_.cancelCompletion();
    return false;
}

bool EditWindowLogic::toggleFromMainWindow() {
    const int32_t state = view_.runState();
    if (state == kPlaying || state == kRecording) return false;
    view_.setEditorVisible(!view_.isEditorVisible());
    view_.setMainWindowVisible(false);
    return true;
}

}  // namespace mrv::ui
