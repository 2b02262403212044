// The script checker: what it reports for each rule, what it must leave alone,
// and that its verdicts agree with what the engine really does with a line.
#include <gtest/gtest.h>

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
        {{"IF_VAR($A,1)", "// skip to END_IF", "END_IF"}, {"2:W:its block ends here"}},
        {{"IF_VAR($A,1)", "LOGWRITE(\"IF_X\")", "END_IF"}, {"2:W:start of another block"}},
        // GOTO
        {{"GOTO(0)"}, {"1:E:does nothing: lines count from 1"}},
        {{"GOTO()"}, {"1:E:GOTO to line -1 does nothing"}},
        {{"MOVE(1,1)", "GOTO(3)"}, {"2:E:outside the script (2 lines)"}},
        {{"MOVE(1,1)", "INC($A)", "GOTO(1)"}, {"3:W:GOTO loops over lines 1 to 3"}},
        {{"GOTO(1)"}, {"1:W:loops over lines 1 to 1"}},
        // quotes and the rest of a line
        {{"TRAYSAY(\"unclosed)"}, {"1:E:unpaired quote"}},
        {{"GOTO(3)trailing", "WAIT(1)", "MOVE(1,1)"}, {"1:W:text after ')' is ignored"}},
        // keys
        {{"KEYDOWN(#CTRL)", "KEYPRESS(#C)"}, {"1:W:key 17 goes down here and no KEYUP releases it"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script.front());
        expectFindings(c.script, c.wanted);
    }
}

TEST(Checker, LinesThatRunAsMeantAreClean) {
    expectFindings({"", "// comment", "lclick(100, 200)", "LCLICK (1, 2, 3)", "LCLICK,10,20", "MOVE(,)",
                    "HALT", "HALT()", "LOGCLEAR()", "SOUND", "SOUND(\"x.wav\")", "SOUND()", "KEYPRESS(#enter)",
                    "KEYSTRING(\"a, (b)\", 20)", "SETVAR($n, 0, 1)", "INC($N, -2)", "DELVAR($N)",
                    "WAITMS(R1:6)", "WAITMS(R3^7)", "WAIT(0x1F)", "WAIT(X1F)", "WAIT(+7)", "SETWND(#NULL)",
                    "LCLICK(1,2)  // #FFFFFF", "IF_PIXEL(5,5,00ff00)", "END_IF", "TRAYSAY(\"\xcf\xf0\xe8\")",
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

// The checker's verdict on a line agrees with the engine: an error for a field
// means the engine's step fails on it; a line the checker calls inert does nothing.
class CheckerAgreesWithEngine : public EngineTest {};

TEST_F(CheckerAgreesWithEngine, ErrorsAreWhatTheEngineRejects) {
    for (const char* text : {"MOVE(1.5,2)", "KEYPRESS(#XYZ)", "WAITMS(R5)", "SETVAR(,1)", "IF_VAR(,1)",
                             "LCLICK(1,2,ABC)"}) {
        SCOPED_TRACE(text);
        load({text});
        EXPECT_THROW(engine->ExecuteLine(0), ScriptError);
        ASSERT_FALSE(CheckScript({text}).empty());
        EXPECT_EQ(CheckScript({text})[0].severity, Finding::Error);
    }
    for (const char* text : {"LCLICK(100)", "KEYPRESS(1,2,3)", "NOSUCH(1,2)", "\"lclick\"(1,2)", "SETVAR(A,1)"}) {
        SCOPED_TRACE(text);
        platform.clearCalls();
        load({text});
        engine->ExecuteLine(0);
        EXPECT_TRUE(desktopCalls().empty());
        EXPECT_EQ(engine->values().GetVar("$A"), 0);
        ASSERT_FALSE(CheckScript({text}).empty());
    }
}

}  // namespace
}  // namespace mrv::test
