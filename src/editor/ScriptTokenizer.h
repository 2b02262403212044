#pragma once
// Splits one line of script text into coloured runs. Works on bytes, so the
// same rules hold for Windows-1251 text and for UTF-8 text: every byte from
// 0x80 up counts as a letter.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace mrv::editor {

enum class TokenKind : uint8_t { Plain = 0, Keyword = 1, Comment = 2, String = 3, Number = 4 };

struct Token {
    size_t start = 0;
    size_t length = 0;
    TokenKind kind = TokenKind::Plain;
    bool operator==(const Token&) const = default;
};

// What a line leaves open for the next one: only a "{" comment runs on.
enum class LineState : uint8_t { Normal = 0, InBraceComment = 1 };

// The words coloured as keywords (41 of them).
const std::array<std::string_view, 41>& HighlightKeywords();
// True when the whole word equals a keyword, letter case aside.
bool IsHighlightKeyword(std::string_view word);

// Appends the runs of one line (without its line end) to out, covering the
// line from its first byte to its last without gaps; neighbouring runs of
// the same kind are merged. Returns the state at the line's end.
LineState TokenizeLine(std::string_view line, LineState start, std::vector<Token>& out);

}  // namespace mrv::editor
