// Scripts made of anything at all must end normally or with a defined error.
#include <random>

#include "TestSupport.h"
#include "core/TextLines.h"

namespace mrv::test {
namespace {

class BadInputTest : public EngineTest {
protected:
    // Runs one limited pass (waits elapse in virtual time) and checks it ended.
    void runOnce(const std::vector<std::string>& lines) {
        view.mode = RepeatMode::Limit;
        view.limit = "1";
        view.errors.clear();
        load(lines);
        runToEnd(10'000'000'000LL);
        EXPECT_TRUE(engine->runState() == kIdle || !view.errors.empty());
        engine->cmdOffClick();
        settle();
    }
};

TEST_F(BadInputTest, RandomBytesNulBytesAndHugeLines) {
    std::mt19937 rng(1234);
    std::string bytes(200000, '\0');
    for (auto& c : bytes) c = static_cast<char>(rng());
    runOnce(SplitLines(bytes));
    runOnce({std::string("LCLICK(1\0,2)", 12), std::string(1, '\0'), std::string("\0\0\0", 3)});
    runOnce({"KEYSTRING(\"" + std::string(1 << 20, 'a'), "LOGWRITE(" + std::string(1 << 20, ',') + ")"});
    runOnce({"TRAYSAY(\"unclosed", "\"", "IF_VAR(\"$A,1)", "END_IF"});
}

TEST_F(BadInputTest, ManyLinesAndDeepNesting) {
    runOnce(std::vector<std::string>(100000, "SETVAR($A,1)"));
    std::vector<std::string> nested;
    for (int i = 0; i < 1000; ++i) nested.push_back("IF_VAR($X,1)");
    nested.push_back("LCLICK(1,1)");
    for (int i = 0; i < 1000; ++i) nested.push_back("END_IF");
    nested.push_back("SETVAR($DONE,1)");
    load(nested);
    engine->ExecuteLine(0);
    EXPECT_EQ(engine->currentLine(), 2000);  // straight to the outermost END_IF
    runOnce(nested);
    EXPECT_TRUE(platform.callsNamed("mouse_event").empty());
}

TEST_F(BadInputTest, HugeNumbersInWaitsAndJumps) {
    runOnce({"GOTO(2147483647)", "WAIT(2147483647)", "WAITMS(-2147483648)", "GOTO(-2147483648)"});
    runOnce({"WAIT(2147483647)"});
    runOnce({"IF_PIXEL_IN(-2147483648,-2147483648,2147483647,2147483647,#FFFFFF)", "END_IF"});
}

}  // namespace
}  // namespace mrv::test
