#pragma once
// The editor shows UTF-8; scripts are Windows-1251 bytes. These convert between
// the two without losing a byte: 0x98, the one byte without a character, shows
// as the control character U+0098 and comes back as 0x98, and NUL stays NUL.
#include <string>
#include <string_view>
#include <vector>

namespace mrv::editor {

std::string ScriptBytesToEditor(std::string_view bytes);
// Characters that have no Windows-1251 byte become '?'; malformed UTF-8 bytes too.
std::string EditorToScriptBytes(std::string_view utf8);

// The editor's text of a list of lines: joined by LF, no final line end.
std::string JoinEditorLines(const std::vector<std::string>& lines);
// The inverse: every CR LF, CR or LF separates two lines, so "a\n" is the two
// lines "a" and "". An empty text is no line at all.
std::vector<std::string> SplitEditorText(std::string_view text);

}  // namespace mrv::editor
