// Scripts with values at and past the edges of the language: each must give a
// defined result, an error naming the line and the value, or the run going on.
// Garbage, NUL bytes, megabyte lines and huge scripts are played by the
// player's end-to-end checks (tests/e2e/player_cli.sh).
#include "TestSupport.h"

namespace mrv::test {
namespace {

std::string callsText(const std::vector<PlatformCall>& calls) {
    std::string s;
    for (const auto& c : calls) s += c.toString() + "\n";
    return s;
}

class BadInputTest : public EngineTest {
protected:
    // Plays one limited pass (waits elapse in virtual time).
    void runOnce(const std::vector<std::string>& lines) {
        view.mode = RepeatMode::Limit;
        view.limit = "1";
        load(lines);
        runToEnd();
    }
    // The cursor positions the script set, in order.
    std::vector<std::pair<int64_t, int64_t>> moves() const {
        std::vector<std::pair<int64_t, int64_t>> out;
        for (const auto& c : platform.callsNamed("SetCursorPos")) out.emplace_back(c.args.at(0), c.args.at(1));
        return out;
    }
};

TEST_F(BadInputTest, ExtremeNumbersGiveDefinedResults) {
    using Moves = std::vector<std::pair<int64_t, int64_t>>;
    const struct {
        const char* what;
        std::vector<std::string> lines;
        Moves moves;
        int cycles;
    } cases[] = {
        // A jump past the end ends the pass as running off the last line does.
        {"GOTO past the end", {"MOVE(1,1)", "GOTO(2147483647)", "MOVE(55,55)"}, {{1, 1}}, 1},
        {"GOTO to the lowest line number does nothing", {"GOTO(-2147483648)", "MOVE(2,2)"}, {{2, 2}}, 1},
        {"GOTO(0) does nothing", {"GOTO(0)", "MOVE(3,3)"}, {{3, 3}}, 1},
        {"WAITMS with the lowest value waits 1 ms", {"WAITMS(-2147483648)", "MOVE(4,4)"}, {{4, 4}}, 1},
        {"the largest and lowest coordinates", {"MOVE(2147483647,-2147483648)"}, {{2147483647, -2147483648LL}}, 1},
        // On the empty snapshot nothing is found, however large the rectangle.
        {"IF_PIXEL_IN over every coordinate",
         {"IF_PIXEL_IN(-2147483648,-2147483648,2147483647,2147483647,#FFFFFF)", "MOVE(5,5)", "END_IF",
          "MOVE($_RETURN1,$_RETURN2)"},
         {{0, 0}},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform.clearCalls();
        runOnce(c.lines);
        EXPECT_TRUE(view.errors.empty()) << view.errors.front().second;
        EXPECT_EQ(engine->runState(), kIdle);
        EXPECT_EQ(engine->cycleCount(), c.cycles);
        EXPECT_EQ(moves(), c.moves) << callsText(desktopCalls());
    }
}

TEST_F(BadInputTest, NumbersPastThe32BitRangeAreErrorsOfTheirLine) {
    const struct {
        std::vector<std::string> lines;
        int line;
        std::string reason;
    } cases[] = {
        {{"MOVE(1,1)", "MOVE(2147483648,1)", "MOVE(55,55)"}, 2, "'2147483648' is not a valid integer"},
        {{"WAIT(-2147483649)", "MOVE(55,55)"}, 1, "'-2147483649' is not a valid integer"},
        {{"GOTO(99999999999999999999)", "MOVE(55,55)"}, 1, "'99999999999999999999' is not a valid integer"},
        {{"SETVAR($A,R1:99999999999)", "MOVE(55,55)"}, 1, "'R1:99999999999' is not a valid random range"},
        // The quoted field stays one short line: NUL and control bytes escaped,
        // a huge field cut after 80 bytes.
        {{"MOVE(1,1)", std::string("MOVE(a\0b\x1b,1)", 12), "MOVE(55,55)"}, 2, "'A\\x00B\\x1B' is not a valid integer"},
        {{"MOVE(" + std::string(1'000'000, '7') + "x,1)", "MOVE(55,55)"}, 1,
         "'" + std::string(80, '7') + "'... is not a valid integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.front());
        platform.clearCalls();
        view.errors.clear();
        runOnce(c.lines);
        ASSERT_EQ(view.errors.size(), 1u);
        EXPECT_EQ(view.errors[0].first, c.line);
        EXPECT_EQ(view.errors[0].second, c.reason);
        for (const auto& m : moves()) EXPECT_NE(m.first, 55) << "a line after the error ran";
        engine->cmdOffClick();
        settle();
    }
}

TEST_F(BadInputTest, TheLongestWaitHoldsTheRunUntilStopped) {
    view.mode = RepeatMode::Limit;
    load({"WAIT(2147483647)", "MOVE(55,55)"});
    start();
    advance(24LL * 3600 * 1000);  // a day on: no wrap round to a short wait
    EXPECT_EQ(engine->runState(), kPlaying);
    EXPECT_TRUE(moves().empty());
    engine->cmdOffClick();
    settle();
    EXPECT_EQ(engine->runState(), kIdle);
    EXPECT_TRUE(view.errors.empty());
}

TEST_F(BadInputTest, DeepNestingIsJumpedOverInOneStep) {
    std::vector<std::string> nested{"SETVAR($X,0)"};
    for (int i = 0; i < 1000; ++i) nested.push_back("IF_VAR($X,1)");
    nested.push_back("MOVE(55,55)");
    for (int i = 0; i < 1000; ++i) nested.push_back("END_IF");
    nested.push_back("MOVE(1,1)");
    load(nested);
    engine->ExecuteLine(1);
    EXPECT_EQ(engine->currentLine(), 2001);  // straight to the outermost END_IF
    runOnce(nested);
    EXPECT_TRUE(view.errors.empty());
    EXPECT_EQ(moves(), (std::vector<std::pair<int64_t, int64_t>>{{1, 1}}));
}

}  // namespace
}  // namespace mrv::test
