// Splitting lines, choosing commands by keyword and argument count, IF blocks and GOTO.
#include "TestSupport.h"
#include "engine/LineSplit.h"
#include "core/ScriptError.h"

#include <random>

namespace mrv::test {
namespace {

// Unquoted parts are upper-cased and quoted parts are kept as written, with the quotes removed. An
// unclosed quote runs to the end of the line. Text after the closing bracket is dropped. Empty
// brackets give one empty argument. Seven arguments are all counted, but only five are kept.
TEST(SplitLine, FieldsQuotesAndSeparators) {
    struct Case {
        const char* line;
        std::vector<std::string> fields;  // keyword and arguments as far as given
        // This can exceed the fields kept: "A(1,2,3,4,5,6,7)" counts 7 while only five arguments
        // are stored.
        int argc;
    };
    const Case cases[] = {
        {"lclick(100,200)", {"LCLICK", "100", "200"}, 2},
        {"LCLICK,10,20", {"LCLICK", "10", "20"}, 2},
        {"TRAYSAY(Hello)", {"TRAYSAY", "HELLO"}, 1},
        {"TRAYSAY(\"Hello\")", {"TRAYSAY", "Hello"}, 1},
        {"LOGWRITE(\"a, b\")", {"LOGWRITE", "a, b"}, 1},
        {"LOGWRITE(\"(x)\",5)", {"LOGWRITE", "(x)", "5"}, 2},
        {"HALT()", {"HALT", ""}, 1},
        {"HALT", {"HALT"}, 0},
        {"GOTO(3)trailing,stuff", {"GOTO", "3"}, 1},
        {"KEYSTRING(\"open", {"KEYSTRING", "open"}, 1},
        {"KEYSTRING(\"a)b,c", {"KEYSTRING", "a)b,c"}, 1},
        {"\"lclick\"(1,2)", {"lclick", "1", "2"}, 2},
        {"A(1,2,3,4,5,6,7)", {"A", "1", "2", "3", "4", "5"}, 7},
        {"TRAYSAY(\xcf\xf0\xe8)", {"TRAYSAY", "\xcf\xf0\xe8"}, 1},  // Cyrillic is not upper-cased
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        SplitResult r = SplitLine(c.line);
        EXPECT_EQ(r.ArgCount, c.argc);
        // Every one of the six slots is checked, the keyword plus five arguments, and those past
        // the expected fields must be empty.
        for (size_t i = 0; i < 6; ++i) EXPECT_EQ(r.fields[i], i < c.fields.size() ? c.fields[i] : "") << i;
    }
}

// line() resets the cursor to (5,5) and clears the recorded calls before loading, so each result
// holds only the calls of that one line.
class ExecuteLineTest : public EngineTest {
protected:
    // Runs one line on its own and returns the desktop calls it made.
    std::vector<PlatformCall> line(const std::string& text) {
        platform.setCursor({5, 5});
        platform.clearCalls();
        load({text});
        engine->ExecuteLine(0);
        return desktopCalls();
    }
    // A left click at (x,y) as the desktop sees it: the cursor is read, moved to (x,y), and then
    // two mouse_event calls follow.
    static std::vector<PlatformCall> click(int32_t x, int32_t y) {
        return {{"GetCursorPos", {}, {}, {}},
                {"SetCursorPos", {x, y}, {}, {}},
                {"mouse_event", {0x2, 0, 0, 0, 0}, {}, {}},
                {"mouse_event", {0x4, 0, 0, 0, 0}, {}, {}}};
    }
};

// LCLICK runs with two or three arguments and with no other count. Empty, commented, unknown and
// quoted-keyword lines, and a bare END_IF, make no desktop call and throw nothing.
TEST_F(ExecuteLineTest, ArgumentCountsDecideWhetherALineRuns) {
    platform.setCursor({5, 5});
    EXPECT_EQ(line("lclick(100,200)"), click(100, 200));
    EXPECT_EQ(line("LCLICK (100, 200)"), click(100, 200));  // spaces gone after a load
    // A third argument is ignored, and the click goes to the first two.
    EXPECT_EQ(line("LCLICK(1,2,3)"), click(1, 2));
    for (const char* text : {"LCLICK(100)", "LCLICK(1,2,3,4)", "RCLICK(1)", "KEYPRESS(1,2,3)",
                             "KEYSTRING(a,1,2)", "SETVAR($A,1,1,1)", "INC($A,1,1)", "LOGWRITE(a,1,2)", "SOUND(a,b)",
                             "", "// LCLICK(1,1)", "/LCLICK(1,1)", "NOSUCH(1,2)", "END_IF", "\"lclick\"(1,2)"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(line(text).empty());
    }
}

// Both loads must leave identical stored lines, so anything that reads only scriptLines() cannot
// tell them apart.
TEST_F(ExecuteLineTest, ALoadWithoutTheSourceExecutesTheSameLines) {
    // The player keeps no source: the lines are stripped in place, as a load strips them.
    const std::vector<std::string> source{"  LCLICK (1, 2)", "KEYSTRING(\"a b\", 5)", "", "// x y"};
    engine->loadScript(source);
    const LineStore kept = engine->scriptLines();
    EXPECT_EQ(engine->scriptSource(), source);
    engine->loadScriptWithoutSource(source);
    EXPECT_EQ(engine->scriptLines(), kept);
    EXPECT_TRUE(engine->scriptSource().empty());
    // Blank and comment lines are counted too: four source lines give 4.
    EXPECT_EQ(view.status[1], "Всего строк: 4");
}

TEST_F(ExecuteLineTest, LinesThatKeepTheirSpacesAreTakenAsWritten) {
    // Lines put into the script without a load (as the scheduler does) keep spaces.
    platform.setCursor({5, 5});
    // setScriptLines skips the stripping a load does, so each line is executed exactly as given,
    // spaces and all.
    auto run = [&](const std::string& text) {
        platform.setCursor({5, 5});
        platform.clearCalls();
        engine->setScriptLines({text});
        engine->ExecuteLine(0);
        return desktopCalls();
    };
    // Because the space is not stripped, the keyword read is "LCLICK " and matches no command, so
    // there is no click.
    EXPECT_TRUE(run("LCLICK (100,200)").empty());       // keyword "LCLICK " is no keyword
    EXPECT_EQ(run("LCLICK(100, 200)"), click(100, 200));  // a leading space is allowed in a number
}

// If fields were evaluated first to last, the error would name #BAD1 instead, so the message shows
// the order.
TEST_F(ExecuteLineTest, FieldsAreEvaluatedFromTheLastToTheFirst) {
    // The third field fails before x is looked at: the error names it.
    load({"LCLICK(#BAD1,2,#BAD3)"});
    try {
        engine->ExecuteLine(0);
        // Reaching this means ExecuteLine returned normally, which the test counts as a failure.
        FAIL() << "no error";
    } catch (const ScriptError& e) {
        EXPECT_NE(std::string(e.what()).find("#BAD3"), std::string::npos) << e.what();
    }
}

TEST_F(ExecuteLineTest, SoundFormsAndTextArguments) {
    // Sounds are switched on first so that SOUND gets as far as PlaySound.
    changeSettings([](Settings& s) { s.SoundsOn = 1; });
    const std::string appDir = engine->AppDir();
    // With no brackets the default beep.wav is played. Empty brackets pass the bare sound folder.
    // An unquoted name is upper-cased as SplitLine does, so x.wav becomes X.WAV.
    EXPECT_EQ(line("SOUND"), (std::vector<PlatformCall>{{"PlaySound", {}, appDir + "sound/beep.wav", {}}}));
    EXPECT_EQ(line("SOUND()"), (std::vector<PlatformCall>{{"PlaySound", {}, appDir + "sound/", {}}}));
    EXPECT_EQ(line("SOUND(x.wav)"), (std::vector<PlatformCall>{{"PlaySound", {}, appDir + "sound/X.WAV", {}}}));
    line("TRAYSAY($a)");
    // The argument is upper-cased, but $A is not replaced by the variable's value.
    EXPECT_EQ(view.balloons.back(), "$A");  // texts are never evaluated
}

// name becomes the suffix of the generated test name.
struct FlowCase {
    const char* name;
    std::vector<std::string> script;
    std::vector<int> visited;  // line numbers (from 1) run in the first pass
};

class FlowTest : public EngineTest, public ::testing::WithParamInterface<FlowCase> {};

// The limit of "1" stops the run after one pass. Each step text yields the number of the line that
// was run.
TEST_P(FlowTest, LinesRunInThisOrder) {
    const FlowCase& c = GetParam();
    load(c.script);
    view.mode = RepeatMode::Limit;
    view.limit = "1";
    runToEnd();
    std::vector<int> visited;
    for (const auto& t : view.stepTexts) {
        // "Выполняется команда: N из M"
        auto colon = t.find(": ");
        // stoi stops at the first non-digit, so "...: 4 из 7" gives 4.
        visited.push_back(std::stoi(t.substr(colon + 2)));
    }
    EXPECT_EQ(visited, c.visited);
    // After the pass ends, by HALT, an END_IF or a GOTO past the end, the engine must be back to
    // idle.
    EXPECT_EQ(engine->runState(), kIdle);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, FlowTest,
    ::testing::Values(
        FlowCase{"FalseIfSkipsToItsEndIf", {"IF_VAR($X,1)", "LCLICK(1,1)", "END_IF", "HALT"}, {1, 4}},
        FlowCase{"TrueIfRunsItsBlock", {"IF_VAR($X,0)", "LCLICK(1,1)", "END_IF", "HALT"}, {1, 2, 3, 4}},
        FlowCase{"NestedBlocksAreSkippedWhole",
                 {"IF_VAR($A,1)", "IF_VAR($B,1)", "KEYPRESS(13)", "END_IF", "KEYPRESS(27)", "END_IF", "HALT"},
                 {1, 7}},
        FlowCase{"IfWithoutEndIfRunsOn", {"IF_VAR($X,1)", "SETVAR($A,1)", "HALT"}, {1, 2, 3}},
        FlowCase{"CommentEndIfClosesABlock", {"IF_NOT_VAR($X,0)", "LCLICK(1,1)", "//end_if", "HALT"}, {1, 4}},
        FlowCase{"QuotedIfOpensABlock",
                 {"IF_VAR($X,1)", "LOGWRITE(\"if_\")", "END_IF", "LCLICK(1,1)", "END_IF", "HALT"},
                 {1, 6}},
        FlowCase{"EndIfOnTheLastLineEndsThePass", {"IF_VAR($X,1)", "LCLICK(1,1)", "END_IF"}, {1}},
        FlowCase{"GotoOneRestartsAtTheTop",
                 {"INC($N)", "SETVAR($N,0,1)", "IF_VAR($N,0)", "SETVAR($N,1)", "GOTO(1)", "END_IF", "HALT"},
                 {1, 2, 3, 4, 5, 1, 2, 3, 7}},
        FlowCase{"GotoPastTheEndEndsThePass", {"GOTO(11)", "LCLICK(1,1)", "LCLICK(1,1)"}, {1}},
        FlowCase{"GotoZeroOrEmptyDoesNothing", {"GOTO(0)", "GOTO()", "GOTO(-4)", "HALT"}, {1, 2, 3, 4}},
        FlowCase{"GotoForwardSkipsLines", {"GOTO(3)", "LCLICK(1,1)", "HALT"}, {1, 3}},
        FlowCase{"AnIfSpelledWithQuotesSkipsToo", {"I\"F_\"VAR($X,1)", "IF_VAR($X,1)", "END_IF", "END_IF", "HALT"},
                 {1, 5}}),
    [](const ::testing::TestParamInfo<FlowCase>& p) { return std::string(p.param.name); });

// Where a false IF on line c goes, read straight off the lines: the next line
// holding END_IF (and no IF_) that no later opener has claimed.
int32_t ScanForEndIf(const std::vector<std::string>& lines, size_t c) {
    // depth counts openers seen since line c. A line holding IF_, in any case, opens a block even
    // if it also holds END_IF, so "IF_END_IF" counts as an opener.
    int depth = 0;
    for (size_t i = c + 1; i < lines.size(); ++i) {
        const bool opens = ContainsUpper(lines[i], "IF_");
        if (opens) ++depth;
        if (!opens && ContainsUpper(lines[i], "END_IF") && depth-- == 0) return static_cast<int32_t>(i);
    }
    return kNoEndIf;
}

// endOf is checked from every line, not only from IF lines, against the plain scan. The fixed seed
// 7 makes the 300 shuffles the same on every run.
TEST(IfBlocks, AgreesWithAScanFromEveryLine) {
    std::vector<std::vector<std::string>> scripts = {
        {},
        {"IF_VAR($X,1)"},
        {"END_IF", "IF_VAR($X,1)", "END_IF", "END_IF"},
        {"IF_VAR($A,1)", "IF_VAR($B,1)", "KEYPRESS(13)", "END_IF", "KEYPRESS(27)", "END_IF", "HALT"},
        {"IF_VAR($A,1)", "IF_VAR($B,1)", "END_IF"},  // the outer one has none
        {"if_time(1,2,3)", "//end_if", "LOGWRITE(\"if_ and end_if\")", "end_if", "xEND_IFx"},
        {"IF_VAR($A,1)", "LOGWRITE(IF_)", "END_IF", "IF_NOT_VAR($A,1)", "END_IF", "END_IF"},
    };
    // And a few hundred shuffles of the lines that matter.
    const char* pieces[] = {"IF_VAR($X,1)", "END_IF", "//end_if", "LOGWRITE(\"IF_END_IF\")", "LCLICK(1,1)", "if_"};
    std::mt19937 random(7);
    for (int n = 0; n < 300; ++n) {
        // This gives 0 to 39 lines, so empty scripts are among the shuffles too.
        std::vector<std::string> lines(random() % 40);
        for (auto& l : lines) l = pieces[random() % std::size(pieces)];
        scripts.push_back(std::move(lines));
    }
    for (const auto& lines : scripts) {
        const LineStore store(lines);
        IfBlocks blocks(store);
        for (size_t c = 0; c < lines.size(); ++c) {
            SCOPED_TRACE(::testing::PrintToString(lines) + " line " + std::to_string(c));
            EXPECT_EQ(blocks.endOf(store, c), ScanForEndIf(lines, c));
        }
    }
}

// IF_VAR($X,1) is false because $X is never set. Each kind of script change must rebuild the
// matching, or these jumps would land on stale END_IF lines.
TEST_F(ExecuteLineTest, EveryChangeOfTheScriptMatchesItsEndIfsAgain) {
    auto skipFrom = [&](int32_t line) {
        engine->ExecuteLine(line);  // $X is 0: the IF is false
        return engine->currentLine();
    };
    load({"IF_VAR($X,1)", "LCLICK(1,1)", "END_IF", "HALT"});
    // After the jump, currentLine holds the index of the matching END_IF itself, here 2.
    EXPECT_EQ(skipFrom(0), 2);
    load({"IF_VAR($X,1)", "END_IF", "LCLICK(1,1)", "HALT"});
    EXPECT_EQ(skipFrom(0), 1);
    engine->setScriptLines({"IF_VAR($X,1)", "LCLICK(1,1)", "LCLICK(1,1)", "END_IF"});
    EXPECT_EQ(skipFrom(0), 3);
    engine->setScriptLines({"IF_VAR($X,1)", "END_IF", "IF_VAR($X,1)", "LCLICK(1,1)", "END_IF"});
    EXPECT_EQ(skipFrom(2), 4);
    engine->dropLastScriptLine();
    EXPECT_EQ(skipFrom(0), 1);
    // The 1 is left over from the call before, because an IF with no match does not move the line.
    EXPECT_EQ(skipFrom(2), 1);  // no END_IF left: the line stays where it was
    engine->appendScriptLine("END_IF");
    EXPECT_EQ(skipFrom(2), 4);
    engine->beginRecording();
    // Lines appended while recording must be matched as well, without a reload.
    for (const char* line : {"IF_VAR($X,1)", "LCLICK(1,1)", "END_IF"}) engine->appendScriptLine(line);
    EXPECT_EQ(skipFrom(0), 2);
    engine->endRecording();
}

}  // namespace
}  // namespace mrv::test
