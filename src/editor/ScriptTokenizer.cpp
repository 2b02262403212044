/*
 * Splits one line of script into coloured runs, one pass over its bytes. A `//` comment takes the
 * rest of the line. A `{` comment may stay open into the next line through the returned LineState,
 * which the caller passes back in for that line. Quoted strings, keyword-checked words, digit runs
 * and `$`/`#` names come next, and every other byte is a one-byte plain run.
 */
#include "editor/ScriptTokenizer.h"

#include <algorithm>

#include "core/AsciiCase.h"

namespace mrv::editor {
namespace {

constexpr std::array<std::string_view, 41> kKeywords = {
    "DBLCLICK", "DELVAR",   "END_IF",   "GETSCREEN", "GOTO",    "HALT",     "IF_NOT_PIXEL", "IF_NOT_TIME", "IF_NOT_VAR",
    "IF_PIXEL", "IF_PIXEL_IN", "IF_TIME", "IF_VAR",  "INC",     "KEYDOWN",  "KEYPRESS",     "KEYSTRING",   "KEYUP",
    "LCLICK",   "LDOWN",    "LOGCLEAR", "LOGSHOW",   "LOGWRITE", "LUP",     "MOVE",         "RCLICK",      "RDOWN",
    "RUP",      "SCREENSHOT", "SETVAR", "SOUND",     "TRAYSAY", "WAIT",     "WAITMS",       "WNDALPHA",    "WNDCLOSE",
    "WNDMODE",  "WNDPOS",   "WNDSET",   "WNDSIZE",   "WNDSTATE",
};

bool isAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// Everything from '!' to '~' and the whole upper half; not spaces or controls.
bool isIdentChar(unsigned char c) { return (c >= 0x21 && c <= 0x7E) || c >= 0x80; }
bool startsWord(unsigned char c) { return isAsciiLetter(c) || c == '_' || c >= 0x80; }
bool isWordChar(unsigned char c) { return isAsciiLetter(c) || isDigit(c) || c == '_' || c >= 0x80; }

// Empty runs are dropped, and a run that directly follows one of the same kind extends it. So the
// plain bytes " (" and "," become one Plain run rather than several.
void push(std::vector<Token>& out, size_t start, size_t length, TokenKind kind) {
    if (length == 0) return;
    if (!out.empty() && out.back().kind == kind && out.back().start + out.back().length == start) {
        out.back().length += length;
        return;
    }
    out.push_back({start, length, kind});
}

}  // namespace

const std::array<std::string_view, 41>& HighlightKeywords() { return kKeywords; }

bool IsHighlightKeyword(std::string_view word) {
    // 3 and 12 are the lengths of the shortest keyword, INC, and the longest, IF_NOT_PIXEL, so
    // other lengths skip the search. Only the word is upper-cased, since every entry is already
    // upper case.
    if (word.size() < 3 || word.size() > 12) return false;
    return std::any_of(kKeywords.begin(), kKeywords.end(), [&](std::string_view k) {
        if (k.size() != word.size()) return false;
        for (size_t i = 0; i < k.size(); ++i)
            if (ToUpperAscii(word[i]) != k[i]) return false;
        return true;
    });
}

LineState TokenizeLine(std::string_view line, LineState state, std::vector<Token>& out) {
    const size_t n = line.size();
    auto at = [&](size_t i) { return static_cast<unsigned char>(line[i]); };
    size_t i = 0;
    // A brace comment left open by the previous line covers everything up to and including the
    // first `}`; with no `}`, the whole line is comment and the state carries on.
    if (state == LineState::InBraceComment) {
        const size_t close = line.find('}');
        if (close == std::string_view::npos) {
            push(out, 0, n, TokenKind::Comment);
            return LineState::InBraceComment;
        }
        push(out, 0, close + 1, TokenKind::Comment);
        i = close + 1;
    }
    while (i < n) {
        const unsigned char c = at(i);
        size_t j = i + 1;
        TokenKind kind = TokenKind::Plain;
        if (c == '/' && j < n && at(j) == '/') {
            push(out, i, n - i, TokenKind::Comment);
            return LineState::Normal;
        } else if (c == '{') {
            // Without a `}` on this line, the rest is comment and the next line starts inside it.
            const size_t close = line.find('}', j);
            if (close == std::string_view::npos) {
                push(out, i, n - i, TokenKind::Comment);
                return LineState::InBraceComment;
            }
            j = close + 1;
            kind = TokenKind::Comment;
        } else if (c == '"') {
            const size_t close = line.find('"', j);
            // An unclosed quote runs to the line's end but, unlike `{`, is never carried to the
            // next line.
            j = close == std::string_view::npos ? n : close + 1;
            kind = TokenKind::String;
        } else if (startsWord(c)) {
            while (j < n && isIdentChar(at(j))) ++j;
            kind = IsHighlightKeyword(line.substr(i, j - i)) ? TokenKind::Keyword : TokenKind::Plain;
        } else if (isDigit(c)) {
            while (j < n && (isDigit(at(j)) || at(j) == '.')) ++j;
            kind = TokenKind::Number;
        } else if ((c == '$' || c == '#') && j < n && isWordChar(at(j))) {
            while (j < n && isWordChar(at(j))) ++j;
            kind = c == '$' ? TokenKind::Number : TokenKind::String;
        }
        push(out, i, j - i, kind);
        i = j;
    }
    return LineState::Normal;
}

}  // namespace mrv::editor
