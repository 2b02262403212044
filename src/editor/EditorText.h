#pragma once
// The editor's text as lines. The editor shows UTF-8; scripts are
// Windows-1251 bytes, converted byte for byte by cp1251::toUtf8Lossless and
// cp1251::fromUtf8Lossless (platform/Cp1251.h).
#include <string>
#include <string_view>
#include <vector>

namespace mrv::editor {

// The editor's text of a list of lines: joined by LF, no final line end.
std::string JoinEditorLines(const std::vector<std::string>& lines);
// The inverse: every CR LF, CR or LF separates two lines, so "a\n" is the two
// lines "a" and "". An empty text is no line at all.
std::vector<std::string> SplitEditorText(std::string_view text);

}  // namespace mrv::editor
