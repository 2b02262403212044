// The script checker: what it reports for each rule, what it must leave alone,
// and that its verdicts agree with what the engine really does with a line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "TestSupport.h"
#include "core/ScriptError.h"
#include "core/TextLines.h"
#include "engine/Checker.h"
#include "engine/CommandTable.h"

#if __has_include("editor/ScriptTemplates.h")
#include "editor/ScriptTemplates.h"
#define MORVANE_HAVE_TEMPLATES 1
#endif

namespace mrv::test {
namespace {

// "12:E:text" or "3:W:text": line, severity and a piece of the message.
std::vector<std::string> brief(const std::vector<Finding>& findings) {
    std::vector<std::string> out;
    for (const Finding& f : findings)
        out.push_back(std::to_string(f.line) + (f.severity == Finding::Error ? ":E:" : ":W:") + f.message);
    return out;
}

// Each wanted entry "LINE:E:piece" must match one finding in order, whose
// message contains the piece; no other findings.
void expectFindings(const std::vector<std::string>& script, const std::vector<std::string>& wanted) {
    const std::vector<std::string> got = brief(CheckScript(script));
    std::string all;
    for (const auto& g : got) all += "\n  " + g;
    ASSERT_EQ(got.size(), wanted.size()) << all;
    for (size_t i = 0; i < wanted.size(); ++i) {
        const size_t cut = wanted[i].find(':', wanted[i].find(':') + 1) + 1;
        EXPECT_EQ(got[i].substr(0, cut), wanted[i].substr(0, cut)) << all;
        EXPECT_NE(got[i].find(wanted[i].substr(cut)), std::string::npos) << "wanted '" << wanted[i] << "'" << all;
    }
}

TEST(Checker, OneRulePerLine) {
    struct Case {
        std::vector<std::string> script;
        std::vector<std::string> wanted;
    };
    const Case cases[] = {
        // keywords
        {{"LCLIK(1,2)"}, {"1:E:unknown keyword 'LCLIK'"}},
        {{"\"lclick\"(1,2)"}, {"1:E:write LCLICK"}},
        {{"(1,2)"}, {"1:E:no keyword"}},
        // argument counts: fixed counts do nothing, any-count commands read -1 or ignore
        {{"LCLICK(100)"}, {"1:E:LCLICK takes 2 or 3 arguments, not 1"}},
        {{"LCLICK(1,2,3,4)"}, {"1:E:not 4"}},
        {{"KEYPRESS(1,2,3)"}, {"1:E:KEYPRESS takes 1 or 2 arguments"}},
        {{"SOUND(a,b)"}, {"1:E:SOUND takes 0 or 1 arguments"}},
        {{"SETVAR($A,1,1,1)"}, {"1:E:SETVAR takes 1, 2 or 3 arguments"}},
        {{"MOVE(100)"}, {"1:W:each missing one reads as -1"}},
        {{"MOVE(1,2,3)"}, {"1:W:the rest are ignored"}},
        {{"HALT(5)"}, {"1:W:HALT reads no arguments"}},
        // numbers
        {{"MOVE(1.5,2)"}, {"1:E:'1.5' is not a valid integer"}},
        {{"MOVE(1+2,2)"}, {"1:E:'1+2' is not a valid integer"}},
        {{"WAIT(2147483648)"}, {"1:E:'2147483648'"}},
        {{"KEYPRESS(#XYZ)"}, {"1:E:'#XYZ' is not a named constant"}},
        {{"WAITMS(R5)"}, {"1:E:'R5' is not a valid random choice"}},
        {{"WAITMS(R:5)"}, {"1:E:'R:5' is not a valid random range"}},
        {{"WAITMS(R10:)"}, {"1:E:random range"}},
        {{"WAITMS(R6:1)"}, {"1:W:reversed random range 'R6:1': it draws from 1 to 6"}},
        {{"WAITMS(R1:$A)"}, {"1:W:variables are not read inside a random value"}},
        {{"LCLICK(1,2,ABC)"}, {"1:E:'ABC'"}},  // the third field is evaluated
        // variable names
        {{"SETVAR(A,1)"}, {"1:E:'A' is not a variable (names begin with $): SETVAR does nothing"}},
        {{"INC(,1)"}, {"1:E:INC needs a variable name"}},
        {{"IF_VAR(A,0)", "END_IF"}, {"1:E:it always reads 0"}},
        {{"IF_VAR", "END_IF"}, {"1:E:IF_VAR needs a variable name"}},
        {{"MOVE($A+1,2)"}, {"1:E:there are no expressions"}},
        {{"MOVE($,2)"}, {"1:E:names no variable"}},
        {{"SETVAR($_XMOUSE,5)"}, {"1:W:read-only"}},
        {{"DELVAR(A)"}, {"1:W:DELVAR does nothing"}},
        // colours
        {{"IF_PIXEL(1,1,\"00ff00\")", "END_IF"}, {"1:E:colour '00ff00' never matches"}},
        {{"IF_PIXEL_IN(0,0,9,9,#FFF)", "END_IF"}, {"1:E:colour '#FFF'"}},
        // blocks
        {{"MOVE(1,1)", "END_IF"}, {"2:E:END_IF without an IF"}},
        {{"IF_VAR($A,1)", "MOVE(1,1)"}, {"1:E:IF without END_IF"}},
        {{"IF_VAR($A,1)", "// skip to END_IF", "END_IF"}, {"2:W:its block ends here", "3:E:END_IF without an IF"}},
        {{"IF_VAR($A,1)", "LOGWRITE(\"IF_X\")", "END_IF"},
         {"1:E:IF without END_IF", "2:W:start of another block"}},
        // GOTO
        {{"GOTO(0)"}, {"1:E:does nothing: lines count from 1"}},
        {{"GOTO()"}, {"1:E:GOTO to line -1 does nothing"}},
        {{"MOVE(1,1)", "GOTO(3)"}, {"2:E:outside the script (2 lines)"}},
        {{"MOVE(1,1)", "INC($A)", "GOTO(1)"}, {"3:W:GOTO loops over lines 1 to 3"}},
        {{"GOTO(1)"}, {"1:W:loops over lines 1 to 1"}},
        // quotes and the rest of a line
        {{"TRAYSAY(\"unclosed)"}, {"1:E:unpaired quote"}},
        {{"LCLICK(1,\"2"}, {"1:E:unpaired quote"}},
        {{"LCLICK(1,2) \"x"}, {"1:W:text after ')' is ignored: '\"x'"}},  // after ")": not an argument's quote
        {{"GOTO(3)trailing", "WAIT(1)", "MOVE(1,1)"}, {"1:W:text after ')' is ignored"}},
        // keys
        {{"KEYDOWN(#CTRL)", "KEYPRESS(#C)"}, {"1:W:key 17 goes down here and no KEYUP releases it"}},
        // nothing to play
        {{}, {"0:E:the script is empty"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.script));
        expectFindings(c.script, c.wanted);
    }
}

TEST(Checker, ScriptTextInMessagesIsQuotedAndCut) {
    // Text that would clear and retitle a terminal if it were printed raw.
    const std::string raw = "X1\x1b[2J\x1b]0;T\x07";
    const std::string shown = "'X1\\x1B[2J\\x1B]0;T\\x07'";
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{raw + "(1)"}, "unknown keyword " + shown},
        {{"WAIT(1)" + raw}, "text after ')' is ignored: " + shown},
        {{"IF_PIXEL(1,1,\"" + raw + "\")", "END_IF"}, "colour " + shown},
        {{"MOVE(1," + raw + ")"}, shown},
        {{"SETVAR($" + raw + ",1)"}, "'$X1\\x1B[2J"},
        {{std::string(100, 'Q') + "(1)"}, "unknown keyword '" + std::string(80, 'Q') + "'...:"},
    };
    for (const auto& [script, piece] : cases) {
        SCOPED_TRACE(::testing::PrintToString(script));
        const auto findings = CheckScript(script);
        ASSERT_FALSE(findings.empty());
        EXPECT_NE(findings[0].message.find(piece), std::string::npos) << findings[0].message;
        for (const Finding& f : findings)
            for (unsigned char c : f.message) EXPECT_GE(c, 0x20) << f.message;
    }
}

TEST(Checker, LinesThatRunAsMeantAreClean) {
    expectFindings({"", "// comment", "lclick(100, 200)", "LCLICK (1, 2, 3)", "LCLICK,10,20", "MOVE(,)",
                    "HALT", "HALT()", "LOGCLEAR()", "SOUND", "SOUND(\"x.wav\")", "SOUND()", "KEYPRESS(#enter)",
                    "KEYSTRING(\"a, (b)\", 20)", "SETVAR($n, 0, 1)", "INC($N, -2)", "DELVAR($N)",
                    "WAITMS(R1:6)", "WAITMS(R3^7)", "WAIT(0x1F)", "WAIT(X1F)", "WAIT(+7)", "SETWND(#NULL)",
                    "LCLICK(1,2)  // #FFFFFF", "LCLICK(1,2) // press \"OK", "IF_PIXEL(5,5,00ff00)", "END_IF", "TRAYSAY(\"\xcf\xf0\xe8\")",
                    "IF_NOT_VAR($N,1)", "  IF_TIME(12, 00, #NULL)", "  END_IF", "END_IF",
                    "KEYDOWN(#SHIFT)", "KEYPRESS(#A)", "KEYUP(#SHIFT)", "WAIT(1)", "GOTO(3)"},
                   {});
}

TEST(Checker, NestingAndLongScriptsStayLinear) {
    std::vector<std::string> script;
    for (int i = 0; i < 1000; ++i) script.push_back("IF_VAR($X,1)");
    script.push_back("TRAYSAY(inner)");
    for (int i = 0; i < 999; ++i) script.push_back("END_IF");
    const auto findings = CheckScript(script);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].line, 1);  // the outermost IF stays open

    // IFs spelled with quotes open no block for the lines above: each is looked
    // up on its own, and 100 000 of them must not cost 100 000 reads of the script.
    const auto quoted = CheckScript(std::vector<std::string>(100000, "I\"F_\"VAR($A,1)"));
    ASSERT_EQ(quoted.size(), 100000u);
    EXPECT_NE(quoted[0].message.find("IF without END_IF"), std::string::npos);

    std::vector<std::string> many(1000000, "MOVE(1,2)");
    many.push_back(std::string(1000000, 'a'));
    const auto f = CheckScript(many);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].line, 1000001);
}

TEST(Checker, EveryCommandOfTheTableIsKnown) {
    for (const CommandSpec& c : kCommandTable) {
        SCOPED_TRACE(c.keyword);
        EXPECT_EQ(FindCommand(c.keyword), &c);
        EXPECT_TRUE(c.anyCount() || std::strlen(c.params) >= 1);
    }
    EXPECT_EQ(FindCommand("lclick"), nullptr);
    EXPECT_EQ(FindCommand("END_IF"), nullptr);
}

TEST(Checker, ExamplesAreClean) {
    int seen = 0;
    for (const auto& e : std::filesystem::directory_iterator(MORVANE_EXAMPLES_DIR)) {
        if (e.path().extension() != ".mvs") continue;
        SCOPED_TRACE(e.path().string());
        std::vector<std::string> lines;
        ASSERT_TRUE(ReadLines(e.path().string(), lines));
        expectFindings(lines, {});
        ++seen;
    }
    EXPECT_GT(seen, 0);
}

#ifdef MORVANE_HAVE_TEMPLATES
// A template is a fragment: alone, GOTO(1) loops on itself and KEYDOWN holds
// its key. No template may hold an error.
TEST(Checker, EditorTemplatesHaveNoErrors) {
    for (const auto& menu : editor::TemplateMenus())
        for (const auto& group : menu.groups)
            for (const auto& item : group.items) {
                SCOPED_TRACE(item.name);
                for (const Finding& f : CheckScript(item.lines))
                    EXPECT_EQ(f.severity, Finding::Warning) << f.message;
            }
}
#endif

// The checker's verdicts agree with what a dry run on the fake desktop does.
class CheckerAgreesWithEngine : public EngineTest {
protected:
    // The lines (from 1) run in one pass.
    std::vector<int> linesRun(const std::vector<std::string>& script) {
        load(script);
        view.mode = RepeatMode::Limit;
        view.limit = "1";
        view.stepTexts.clear();
        runToEnd();
        std::vector<int> run;
        for (const auto& t : view.stepTexts) run.push_back(std::stoi(t.substr(t.find(": ") + 2)));
        return run;
    }
};

TEST_F(CheckerAgreesWithEngine, LinesItRejectsFailOrDoNothingAndLinesItPassesRun) {
    enum Outcome { Fails, DoesNothing, Runs };
    const struct {
        const char* text;
        Outcome outcome;
        bool error;  // the checker's verdict
    } cases[] = {
        {"MOVE(1.5,2)", Fails, true},
        {"KEYPRESS(#XYZ)", Fails, true},
        {"WAITMS(R5)", Fails, true},
        {"SETVAR(,1)", Fails, true},
        {"IF_VAR(,1)", Fails, true},
        {"LCLICK(1,2,ABC)", Fails, true},
        {"LCLICK(1,\"2)", Fails, true},  // the quote takes ")" into the number
        {"LCLICK(100)", DoesNothing, true},
        {"KEYPRESS(1,2,3)", DoesNothing, true},
        {"NOSUCH(1,2)", DoesNothing, true},
        {"\"lclick\"(1,2)", DoesNothing, true},
        {"SETVAR(A,1)", DoesNothing, true},
        {"LCLICK(1,2) // press \"OK", Runs, false},
        {"LCLICK(1,2)//\"", Runs, false},
        {"LCLICK(1,2)\"x", Runs, false},
        {"KEYSTRING(\"a)\"\"b\")", Runs, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        platform.setCursor({5, 5});
        platform.clearCalls();
        load({c.text});
        Outcome outcome = Runs;
        try {
            engine->ExecuteLine(0);
            if (desktopCalls().empty() && engine->values().GetVar("$A") == 0) outcome = DoesNothing;
        } catch (const ScriptError&) {
            outcome = Fails;
        }
        EXPECT_EQ(outcome, c.outcome);
        bool error = false;
        for (const Finding& f : CheckScript({c.text})) error = error || f.severity == Finding::Error;
        EXPECT_EQ(error, c.error);
    }
}

// Every IF_VAR($X,1) is false ($X is never set): the dry run skips the block to
// the line the checker takes as its end, or runs on where the checker says no
// line ends it.
TEST_F(CheckerAgreesWithEngine, BlocksEndWhereTheSkipOverAFalseIfEnds) {
    const struct {
        std::vector<std::string> script;
        int next;  // the line run after line 1
        std::vector<std::string> findings;
    } cases[] = {
        {{"IF_VAR($X,1)", "LCLICK(1,1)", "END_IF", "HALT"}, 4, {}},
        {{"IF_VAR($X,1)", "IF_VAR($X,1)", "LCLICK(1,1)", "END_IF", "END_IF", "HALT"}, 6, {}},
        {{"I\"F_\"VAR($X,1)", "LCLICK(1,1)", "END_IF", "HALT"}, 4, {}},
        // a line that merely holds END_IF ends the block: a warning, not an error
        {{"IF_VAR($X,1)", "LCLICK(1,1)", "//END_IF", "HALT"}, 4,
         {"3:W:when the IF on line 1 is false, its block ends here"}},
        {{"IF_VAR($X,1)", "LCLICK(1,1)", "LOGWRITE(\"END_IF\")", "HALT"}, 4, {"3:W:its block ends here"}},
        {{"IF_VAR($X,1)", "LCLICK(1,1)", "MOVE(12,12)//END_IF", "HALT"}, 4, {"3:W:its block ends here"}},
        {{"IF_VAR($X,1)", "LCLICK(1,1)", "END_IFX", "HALT"}, 4,
         {"3:W:its block ends here", "3:E:unknown keyword 'END_IFX'"}},
        {{"IF_VAR($X,1)", "//END_IF", "END_IF", "HALT"}, 3, {"2:W:its block ends here", "3:E:END_IF without an IF"}},
        // lines that end no block
        {{"IF_VAR($X,1)", "LCLICK(1,1)", "E\"ND_IF\"", "HALT"}, 2,
         {"1:E:IF without END_IF", "3:E:END_IF spelled with quotes ends no block"}},
        {{"IF_VAR($X,1)", "LOGWRITE(\"IF_X\")", "END_IF", "HALT"}, 2,
         {"1:E:IF without END_IF", "2:W:when the IF on line 1 is false, skipping its block counts this line"}},
        {{"IF_VAR($X,1)", "END_IF(IF_VAR)", "END_IF", "HALT"}, 2,
         {"1:E:IF without END_IF", "2:E:this END_IF also holds 'IF_'"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.script));
        expectFindings(c.script, c.findings);
        const std::vector<int> run = linesRun(c.script);
        ASSERT_GE(run.size(), 2u);
        EXPECT_EQ(run[1], c.next);
        // The checker calls the IF open exactly when the dry run does not skip.
        const auto findings = CheckScript(c.script);
        const bool open = std::any_of(findings.begin(), findings.end(), [](const Finding& f) {
            return f.line == 1 && f.message.find("IF without END_IF") != std::string::npos;
        });
        EXPECT_EQ(open, run[1] == 2);
    }
}

}  // namespace
}  // namespace mrv::test
