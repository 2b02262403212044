/*
 * Converts between the editor's LF-joined text and a list of lines. Splitting accepts CR, LF and
 * CR LF, so joined lines that hold no line ends split back to the same lines.
 */
#include "editor/EditorText.h"

namespace mrv::editor {

std::string JoinEditorLines(const std::vector<std::string>& lines) {
    std::string out;
    size_t total = 0;
    for (const std::string& l : lines) total += l.size() + 1;
    out.reserve(total);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        out += lines[i];
    }
    return out;
}

std::vector<std::string> SplitEditorText(std::string_view text) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        // A CR directly followed by LF counts as one line end, not two.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    lines.emplace_back(text.substr(start));
    return lines;
}

}  // namespace mrv::editor
