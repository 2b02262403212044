// [core] release: what a stop lets go of, and that by default it lets go of nothing.
#include "TestSupport.h"

namespace mrv::test {
namespace {

PlatformCall mouse(int64_t flags) { return {"mouse_event", {flags, 0, 0, 0, 0}, {}, {}}; }

class ReleaseOnStopTest : public EngineTest {
protected:
    // Plays the script until it waits, clears the calls, stops, and returns
    // the input calls the stop made.
    std::vector<PlatformCall> stopCalls(int32_t release, const std::vector<std::string>& script) {
        changeSettings([&](Settings& s) { s.ReleaseOnStop = release; });
        load(script);
        start();
        platform.clearCalls();
        engine->cmdOffClick();
        std::vector<PlatformCall> input;
        for (const auto& c : desktopCalls())
            if (c.name == "keybd_event" || c.name == "mouse_event") input.push_back(c);
        return input;
    }
};

TEST_F(ReleaseOnStopTest, ReleasesWhatTheScriptHeldLastPressedFirst) {
    const auto calls = stopCalls(1, {"KEYDOWN(17)", "KEYDOWN(16)", "KEYUP(16)", "LDOWN(10,10)", "RDOWN(10,10)",
                                     "KEYDOWN(65)", "WAIT(10)"});
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].name, "keybd_event");
    EXPECT_EQ(calls[0].args[0], 65);
    EXPECT_EQ(calls[0].args[2], 2);  // key up
    EXPECT_EQ(calls[1], mouse(0x10));
    EXPECT_EQ(calls[2], mouse(4));
    EXPECT_EQ(calls[3].args[0], 17);
    EXPECT_EQ(calls[3].args[2], 2);
}

TEST_F(ReleaseOnStopTest, ByDefaultHeldInputStaysDownAndNothingIsReleasedTwice) {
    EXPECT_TRUE(stopCalls(0, {"KEYDOWN(17)", "LDOWN(10,10)", "WAIT(10)"}).empty());
    // Released by the script itself: nothing is left for the stop.
    EXPECT_TRUE(stopCalls(1, {"KEYUP(17)", "LUP(10,10)", "WAIT(10)"}).empty());
    // Released once by a stop: the next stop has nothing more.
    EXPECT_EQ(stopCalls(1, {"KEYDOWN(17)", "WAIT(10)"}).size(), 1u);
    EXPECT_TRUE(stopCalls(1, {"WAIT(10)"}).empty());
}

}  // namespace
}  // namespace mrv::test
