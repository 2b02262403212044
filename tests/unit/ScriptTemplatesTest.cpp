// Template placement, the menus' shape, and the editor's lines.
#include "editor/EditorText.h"
#include "editor/ScriptTemplates.h"
#include "core/TextLines.h"
#include "core/ScriptFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace mrv::editor;

namespace {

// Applies a plan to a text the way the editor control does: insert at the start of a line.
std::string insertInto(const std::string& text, int caretLine, const std::vector<std::string>& lines) {
    // Gets the target line and the text to insert for this caret line, told whether the editor is
    // empty.
    const TemplateInsertion plan = PlanTemplateInsertion(caretLine, text.empty(), lines);
    size_t pos = 0;
    for (int l = 0; l < plan.line; ++l) pos = text.find('\n', pos) + 1;
    // The block is spliced in whole at the start of that line, pushing the caret's line down.
    return text.substr(0, pos) + plan.text + text.substr(pos);
}

TEST(ScriptTemplates, GoAboveTheCaretsLineWhole) {
    // The template is looked up by name and dereferenced without a check, so these names must
    // exist.
    const std::vector<std::string> ifVar = FindTemplate("IFVAR1")->lines;
    const std::vector<std::string> click = FindTemplate("LCLICKxy1")->lines;
    struct Case {
        std::string text;
        int caretLine;
        std::vector<std::string> lines;
        std::vector<std::string> expected;
    } cases[] = {
        {"", 0, click, {"LCLICK(0,0)"}},
        {"", 0, ifVar, {"IF_VAR($var,1)", "  // body", "END_IF"}},
        {"1\n2\n3\n4\n5", 2, ifVar, {"1", "2", "IF_VAR($var,1)", "  // body", "END_IF", "3", "4", "5"}},
        {"1\n2\n3\n4\n5", 2, click, {"1", "2", "LCLICK(0,0)", "3", "4", "5"}},
        {"1\n2\n3\n4\n5", 4, click, {"1", "2", "3", "4", "LCLICK(0,0)", "5"}},
        {"1\n", 1, click, {"1", "LCLICK(0,0)", ""}},
        {"WAIT (5)", 0, click, {"LCLICK(0,0)", "WAIT (5)"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitEditorText(insertInto(c.text, c.caretLine, c.lines)), c.expected)
            << "text \"" << c.text << "\", caret line " << c.caretLine;
}

TEST(ScriptTemplates, MenusHoldEveryItemInOrder) {
    const auto& menus = TemplateMenus();
    ASSERT_EQ(menus.size(), 3u);
    EXPECT_EQ(menus[0].name, "pmMouse");
    EXPECT_EQ(menus[1].name, "pmKeyboard");
    EXPECT_EQ(menus[2].name, "pmOther");
    std::vector<std::string> groups;
    std::vector<std::string> names;
    std::set<std::string> unique;
    for (const TemplateMenu& m : menus)
        for (const TemplateGroup& g : m.groups) {
            groups.push_back(g.caption);
            for (const TemplateItem& item : g.items) {
                names.push_back(item.name);
                unique.insert(item.name);
                // One line, or an IF block closed by END_IF around the body comment.
                ASSERT_TRUE(item.lines.size() == 1 || item.lines.size() == 3) << item.name;
                if (item.lines.size() == 3) {
                    EXPECT_EQ(item.lines[0].rfind("IF_", 0), 0u) << item.name;
                    EXPECT_EQ(item.lines[1], "  // body");
                    EXPECT_EQ(item.lines[2], "END_IF");
                }
                // Every template runs: its stripped line starts with a command keyword.
                const std::string run = mrv::StripSpaces(item.lines[0]);
                // The keyword is whatever precedes the first '(' of the stripped line. A line with
                // no '(' is taken whole.
                const std::string keyword = run.substr(0, run.find('('));
                const auto& keywords = CommandKeywords();
                EXPECT_NE(std::find(keywords.begin(), keywords.end(), keyword), keywords.end()) << item.name;
            }
        }
    EXPECT_EQ(groups, (std::vector<std::string>{"", "", "Переменные", "Лог", "Экран", "Время", ""}));
    EXPECT_EQ(names.size(), 30u);
    // Equal sizes mean no template name appears twice across all menus.
    EXPECT_EQ(unique.size(), names.size());
    EXPECT_EQ(names.front(), "LCLICKxy1");
    EXPECT_EQ(names.back(), "HALT1");
    EXPECT_EQ(CommandKeywords().size(), 34u);
    EXPECT_EQ(mrv::StripSpaces(FindTemplate("IFPIXELIN1")->lines[0]), "IF_PIXEL_IN(0,0,100,100,#FFFFFF)");
}

TEST(EditorText, LinesSplitAndJoinAsTheEditorShowsThem) {
    using L = std::vector<std::string>;
    EXPECT_EQ(SplitEditorText(""), L{});
    EXPECT_EQ(SplitEditorText("a"), L{"a"});
    EXPECT_EQ(SplitEditorText("a\n"), (L{"a", ""}));
    EXPECT_EQ(SplitEditorText("a\r\nb\rc\n\nd"), (L{"a", "b", "c", "", "d"}));
    EXPECT_EQ(SplitEditorText(std::string("a\0b", 3)), L{std::string("a\0b", 3)});
    // A join followed by a split must return the same lines, including empty and trailing blank
    // ones.
    for (const L& lines : {L{}, L{"a"}, L{"a", ""}, L{"", "", "x"}, L{"  // body", "END_IF"}})
        EXPECT_EQ(SplitEditorText(JoinEditorLines(lines)), lines);
}

}  // namespace
