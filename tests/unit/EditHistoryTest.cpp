// The Win32 editor's own history and its colouring of only the lines an edit
// reaches: the change found between two texts, typing joined into one step,
// and the lines coloured again after an edit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/EditHistory.h"
#include "editor/LineEndStates.h"

using namespace mrv::editor;

namespace {

TEST(DiffTextTest, FindsTheOneChangeBetweenTwoTexts) {
    struct Case {
        const wchar_t* before;
        const wchar_t* after;
        TextChange change;
    } cases[] = {
        {L"WAIT(1)", L"WAIT(15)", {6, L"", L"5"}},
        {L"WAIT(15)", L"WAIT(1)", {6, L"5", L""}},
        {L"LCLICK(1,2)", L"RCLICK(1,2)", {0, L"L", L"R"}},
        {L"a\rb", L"a\rX\rb", {2, L"", L"X\r"}},
        {L"aa", L"aaa", {2, L"", L"a"}},  // the common end never reaches back over the common start
        {L"", L"HALT", {0, L"", L"HALT"}},
        {L"HALT", L"", {0, L"HALT", L""}},
        {L"same", L"same", {4, L"", L""}},
    };
    for (const Case& c : cases) EXPECT_EQ(DiffText(c.before, c.after), c.change) << std::wstring(c.before).size();
}

// Typing "text" from `pos` on, one character at a time.
void type(EditHistory& history, size_t pos, const std::wstring& text) {
    for (size_t i = 0; i < text.size(); ++i) history.record({pos + i, L"", text.substr(i, 1)});
}

TEST(EditHistoryTest, CharactersTypedOneAfterAnotherAreOneStep) {
    EditHistory history;
    type(history, 0, L"WAIT(5)");
    ASSERT_EQ(history.undoCount(), 1u);
    EXPECT_EQ(history.undo(), (TextChange{0, L"", L"WAIT(5)"}));
    EXPECT_EQ(history.undo(), std::nullopt);
    EXPECT_EQ(history.redo(), (TextChange{0, L"", L"WAIT(5)"}));
    EXPECT_EQ(history.redo(), std::nullopt);
}

TEST(EditHistoryTest, StepsEndAtLineBreaksJumpsPastesAndUndo) {
    EditHistory history;
    type(history, 0, L"ab");
    history.record({2, L"", L"\r"});  // a line end is a step of its own
    type(history, 3, L"cd");
    type(history, 0, L"x");           // typed elsewhere
    history.record({1, L"", L"PASTE"});
    type(history, 6, L"y");           // right after a paste: not part of it
    EXPECT_EQ(history.undoCount(), 6u);

    history.undo();
    type(history, 6, L"z");  // after an undo typing starts anew, and redo is gone
    EXPECT_EQ(history.redoCount(), 0u);
    EXPECT_EQ(history.undo(), (TextChange{6, L"", L"z"}));
    EXPECT_EQ(history.undo(), (TextChange{1, L"", L"PASTE"}));

    history.clear();
    EXPECT_EQ(history.undo(), std::nullopt);
}

TEST(EditHistoryTest, BreakTypingStartsANewStep) {
    EditHistory history;
    type(history, 0, L"ab");
    history.breakTyping();  // a template went in, or the text was replaced
    type(history, 2, L"c");
    EXPECT_EQ(history.undoCount(), 2u);
}

// A text of lines that records which lines an edit colours again.
struct Colouring {
    std::vector<std::string> lines;
    LineEndStates ends{lines.size()};
    std::vector<size_t> styled;

    explicit Colouring(std::vector<std::string> text) : lines(std::move(text)), ends(lines.size()) {}
    std::vector<size_t> restyle(size_t first, size_t last) {
        styled.clear();
        ends.restyle(first, last, [this](size_t line, LineState start) {
            styled.push_back(line);
            std::vector<Token> tokens;
            return TokenizeLine(lines[line], start, tokens);
        });
        return styled;
    }
};

TEST(LineEndStatesTest, AnEditColoursItsLinesAndOnlyAsFarAsACommentsReachChanges) {
    Colouring text({"WAIT(1)", "MOVE(1,1)", "LCLICK(1,1)", "end }", "HALT", "WAIT(2)"});
    EXPECT_EQ(text.restyle(0, 5), (std::vector<size_t>{0, 1, 2, 3, 4, 5}));

    text.lines[4] = "HALT 1";  // typing within a line
    text.ends.edited(4, 0, 0);
    EXPECT_EQ(text.restyle(4, 4), (std::vector<size_t>{4}));

    text.lines[1] = "{ MOVE(1,1)";  // a comment opened: down to its "}"
    text.ends.edited(1, 0, 0);
    EXPECT_EQ(text.restyle(1, 1), (std::vector<size_t>{1, 2, 3}));
    EXPECT_EQ(text.ends.startOf(3), LineState::InBraceComment);  // where a line shown later starts colouring
    EXPECT_EQ(text.ends.startOf(4), LineState::Normal);

    text.lines[1] = "MOVE(1,1)";  // and closed again
    text.ends.edited(1, 0, 0);
    EXPECT_EQ(text.restyle(1, 1), (std::vector<size_t>{1, 2, 3}));

    // A line broken in two inside the comment's reach, and two lines joined.
    text.lines[0] = "{";
    text.ends.edited(0, 0, 0);
    EXPECT_EQ(text.restyle(0, 0), (std::vector<size_t>{0, 1, 2, 3}));
    text.lines.insert(text.lines.begin() + 2, "LCLICK(");
    text.lines[3] = "1,1)";
    text.ends.edited(2, 0, 1);
    EXPECT_EQ(text.restyle(2, 3), (std::vector<size_t>{2, 3}));
    EXPECT_EQ(text.ends.lineCount(), 7u);
    text.lines[2] = "LCLICK(1,1)";
    text.lines.erase(text.lines.begin() + 3);
    text.ends.edited(2, 1, 0);
    EXPECT_EQ(text.restyle(2, 2), (std::vector<size_t>{2}));
    EXPECT_EQ(text.ends.lineCount(), 6u);
}

}  // namespace
