// Colour runs of script lines: a table of lines and the runs they give.
#include "editor/ScriptTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace mrv::editor;

namespace {

// "K[WAIT] P[ (] ..." : one letter per kind, the run's text in brackets.
std::string runs(const std::vector<std::string>& lines, LineState start = LineState::Normal) {
    std::string out;
    LineState state = start;
    for (const std::string& line : lines) {
        std::vector<Token> tokens;
        state = TokenizeLine(line, state, tokens);
        size_t expectedStart = 0;
        for (const Token& t : tokens) {
            EXPECT_EQ(t.start, expectedStart) << "gap or overlap in \"" << line << '"';
            expectedStart = t.start + t.length;
            static const char kLetters[] = "PKCSN";
            out += kLetters[static_cast<int>(t.kind)];
            out += '[' + line.substr(t.start, t.length) + "] ";
        }
        EXPECT_EQ(expectedStart, line.size()) << "runs do not reach the end of \"" << line << '"';
        out += state == LineState::InBraceComment ? "{|" : "|";
    }
    return out;
}

struct Case {
    std::vector<std::string> lines;
    std::string expected;
};

TEST(ScriptTokenizer, LinesGiveTheExpectedRuns) {
    const std::vector<Case> cases = {
        // A word runs over brackets, commas and quotes: only a whole keyword is coloured.
        {{"LCLICK(0,0)"}, "P[LCLICK(0,0)] |"},
        {{"WAIT (sec)"}, "K[WAIT] P[ (sec)] |"},
        {{"HALT"}, "K[HALT] |"},
        {{"end_if"}, "K[end_if] |"},
        {{"  Halt  "}, "P[  ] K[Halt] P[  ] |"},
        {{"SETWND"}, "P[SETWND] |"},  // a command, but not in the colouring list
        {{"WNDSTATE"}, "K[WNDSTATE] |"},
        {{"WAITMSX"}, "P[WAITMSX] |"},
        {{"KEYSTRING(\"Hello\")"}, "P[KEYSTRING(\"Hello\")] |"},
        // Separated by spaces, the pieces get their own colours.
        {{"IF_PIXEL_IN (0, 0, 100, 100, #FFFFFF)"},
         "K[IF_PIXEL_IN] P[ (] N[0] P[, ] N[0] P[, ] N[100] P[, ] N[100] P[, ] S[#FFFFFF] P[)] |"},
        {{"SETVAR ($count, 5)"}, "K[SETVAR] P[ (] N[$count] P[, ] N[5] P[)] |"},
        {{"LOGSHOW (#true)"}, "K[LOGSHOW] P[ (] S[#true] P[)] |"},
        {{"$ # $_a1 #"}, "P[$ # ] N[$_a1] P[ #] |"},
        {{"KEYSTRING (\"a b // c\") // tail"}, "K[KEYSTRING] P[ (] S[\"a b // c\"] P[) ] C[// tail] |"},
        {{"TRAYSAY (\"unclosed"}, "K[TRAYSAY] P[ (] S[\"unclosed] |"},
        {{"  // body"}, "P[  ] C[// body] |"},
        {{"a/b / /"}, "P[a/b / /] |"},
        {{"12.5x"}, "N[12.5] P[x] |"},
        // Cyrillic letters (UTF-8 or Windows-1251 bytes) are word characters.
        {{"ЖДАТЬ WAIT"}, "P[ЖДАТЬ ] K[WAIT] |"},
        {{"\xC6\xC4 HALT"}, "P[\xC6\xC4 ] K[HALT] |"},
        // "{" comments run to the next "}", over as many lines as they need.
        {{"{ one", "HALT two", "three } HALT", "HALT"}, "C[{ one] {|C[HALT two] {|C[three }] P[ ] K[HALT] |K[HALT] |"},
        {{"WAIT {x} WAIT"}, "K[WAIT] P[ ] C[{x}] P[ ] K[WAIT] |"},
        {{"WAIT{x}"}, "P[WAIT{x}] |"},
        {{"{", "", "}"}, "C[{] {|{|C[}] |"},
        {{"// { not a comment opener", "HALT"}, "C[// { not a comment opener] |K[HALT] |"},
        {{""}, "|"},
        {{"\t\x01 HALT\t"}, "P[\t\x01 ] K[HALT] P[\t] |"},
        {{std::string("A\0B", 3)}, std::string("P[A\0B] |", 8)},
    };
    for (const Case& c : cases) EXPECT_EQ(runs(c.lines), c.expected) << "first line: " << c.lines.front();
}

TEST(ScriptTokenizer, AStateLeftOpenByThePreviousLineCarriesOn) {
    EXPECT_EQ(runs({"HALT } HALT"}, LineState::InBraceComment), "C[HALT }] P[ ] K[HALT] |");
    EXPECT_EQ(runs({"HALT"}, LineState::InBraceComment), "C[HALT] {|");
}

TEST(ScriptTokenizer, EveryListedWordIsAKeywordInAnyCase) {
    for (std::string_view k : HighlightKeywords()) {
        std::string lower(k);
        for (char& ch : lower) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
        EXPECT_TRUE(IsHighlightKeyword(k)) << k;
        EXPECT_TRUE(IsHighlightKeyword(lower)) << lower;
        EXPECT_FALSE(IsHighlightKeyword(std::string(k) + "_")) << k;
    }
}

}  // namespace
