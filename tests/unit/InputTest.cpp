// Mouse and keyboard commands in desktop and window mode: the exact call sequences.
#include "TestSupport.h"
#include "commands/Input.h"

namespace mrv::test {
namespace {

using Calls = std::vector<PlatformCall>;

// Each helper builds the expected PlatformCall: the function name, then its integer arguments in
// call order, then two fields left empty, and run's result is compared against lists of these.
PlatformCall cursor() { return {"GetCursorPos", {}, {}, {}}; }
PlatformCall setCursor(int64_t x, int64_t y) { return {"SetCursorPos", {x, y}, {}, {}}; }
// Only the flags vary and the other four arguments stay zero, so the pointer is placed by a
// separate SetCursorPos before any button flags are sent.
PlatformCall mouse(int64_t flags) { return {"mouse_event", {flags, 0, 0, 0, 0}, {}, {}}; }
PlatformCall mapKey(int64_t vk) { return {"MapVirtualKeyA", {vk, 0}, {}, {}}; }
PlatformCall key(int64_t vk, int64_t scan, int64_t flags) { return {"keybd_event", {vk, scan, flags, 0}, {}, {}}; }
// Arguments are recorded as hwnd, message, wParam, lParam; hwnd defaults to 77, the TargetWindow
// that WindowInput sets.
PlatformCall post(int64_t msg, int64_t w, int64_t l, int64_t hwnd = 77) { return {"PostMessageA", {hwnd, msg, w, l}, {}, {}}; }
// One message per character: the fixed message 0x102 with the character as wParam and lParam 0.
PlatformCall send(int64_t ch, int64_t hwnd = 77) { return {"SendMessageA", {hwnd, 0x102, ch, 0}, {}, {}}; }
PlatformCall sleepMs(int64_t ms) { return {"Sleep", {ms}, {}, {}}; }

// Pairs one script line with the exact calls, in order, that executing it must leave on the fake
// desktop.
struct LineCase {
    const char* line;
    Calls calls;
};

class InputTest : public EngineTest, public ::testing::WithParamInterface<LineCase> {
protected:
    // Every case starts with the cursor at (5,5), so a case that targets (5,5) shows that a target
    // equal to the current position gets no SetCursorPos.
    void SetUp() override { platform.setCursor({5, 5}); }
    Calls run(const std::string& text) {
        platform.clearCalls();
        load({text});
        engine->ExecuteLine(0);
        return desktopCalls();
    }
};

class DesktopInput : public InputTest {};
// Window mode targets handle 77; the input's own window 4242 shows up only as the wParam of the
// 0x007 message that LUP posts first.
class WindowInput : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        engine->windowMode().WindowMode = true;
        engine->windowMode().TargetWindow = 77;
        engine->input().setOwnWindow(4242);
    }
};

TEST_P(DesktopInput, MakesTheseCalls) { EXPECT_EQ(run(GetParam().line), GetParam().calls); }
TEST_P(WindowInput, PostsTheseMessages) { EXPECT_EQ(run(GetParam().line), GetParam().calls); }

// Every desktop mouse command first reads the cursor. The move is skipped for (-1,-1), for empty
// fields and for the current (5,5), but other negative values such as -5 are still moved to.
// RCLICK's third argument adds no call. DBLCLICK puts a 25 ms sleep between its two down-up pairs.
INSTANTIATE_TEST_SUITE_P(
    Mouse, DesktopInput,
    ::testing::Values(
        LineCase{"LCLICK(100,200)", {cursor(), setCursor(100, 200), mouse(2), mouse(4)}},
        LineCase{"RCLICK(1,2,3)", {cursor(), setCursor(1, 2), mouse(8), mouse(0x10)}},
        LineCase{"LCLICK(-1,-1)", {cursor(), mouse(2), mouse(4)}},
        LineCase{"LCLICK(,)", {cursor(), mouse(2), mouse(4)}},
        LineCase{"LCLICK(-5,100)", {cursor(), setCursor(-5, 100), mouse(2), mouse(4)}},
        LineCase{"LCLICK(5,5)", {cursor(), mouse(2), mouse(4)}},
        LineCase{"MOVE(5,5)", {cursor()}},
        LineCase{"MOVE(-1,-1)", {cursor()}},
        LineCase{"MOVE(9,8)", {cursor(), setCursor(9, 8)}},
        LineCase{"LDOWN(1,1)", {cursor(), setCursor(1, 1), mouse(2)}},
        LineCase{"LUP(1,1)", {cursor(), setCursor(1, 1), mouse(4)}},
        LineCase{"RDOWN(1,1)", {cursor(), setCursor(1, 1), mouse(8)}},
        LineCase{"RUP(1,1)", {cursor(), setCursor(1, 1), mouse(0x10)}},
        LineCase{"DBLCLICK(3,4)", {cursor(), setCursor(3, 4), mouse(2), mouse(4), sleepMs(25), mouse(2), mouse(4)}}));

// Each key event is preceded by MapVirtualKeyA for its scan code, with flags 0 for down and 2 for
// up. KEYDOWN(321) sends 65 because 321 = 256 + 65. Unquoted KEYSTRING letters are sent
// upper-cased, and '$' and '.' are sent as their own codes. A second argument to KEYSTRING sleeps
// that many ms after every character, while KEYPRESS's second argument adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, DesktopInput,
    ::testing::Values(
        LineCase{"KEYDOWN(#ENTER)", {mapKey(13), key(13, 0x1C, 0)}},
        LineCase{"KEYUP(13)", {mapKey(13), key(13, 0x1C, 2)}},
        LineCase{"KEYDOWN(321)", {mapKey(65), key(65, 0x1E, 0)}},  // only the low byte counts
        LineCase{"KEYPRESS(#LEFT,5)", {mapKey(37), key(37, 0x4B, 0), mapKey(37), key(37, 0x4B, 2)}},
        LineCase{"KEYSTRING(\"Hi\")", {mapKey('H'), key('H', 0x23, 0), mapKey('H'), key('H', 0x23, 2),
                                       mapKey('I'), key('I', 0x17, 0), mapKey('I'), key('I', 0x17, 2)}},
        LineCase{"KEYSTRING(ab,100)", {mapKey('A'), key('A', 0x1E, 0), mapKey('A'), key('A', 0x1E, 2), sleepMs(100),
                                       mapKey('B'), key('B', 0x30, 0), mapKey('B'), key('B', 0x30, 2), sleepMs(100)}},
        LineCase{"KEYSTRING($a)", {mapKey(0x24), key(0x24, 0x47, 0), mapKey(0x24), key(0x24, 0x47, 2),
                                   mapKey(0x41), key(0x41, 0x1E, 0), mapKey(0x41), key(0x41, 0x1E, 2)}},
        LineCase{"KEYSTRING(\".\")", {mapKey(0x2E), key(0x2E, 0x53, 0), mapKey(0x2E), key(0x2E, 0x53, 2)}}));

// The y coordinate goes in the high 16 bits and x in the low: 20 * 65536 + 10 = 1310730, the
// lParam that every window-mode mouse message at (10,20) carries.
const int64_t kAt10_20 = 20 * 65536 + 10;

// Window mode posts to handle 77 and never moves the real cursor, and every mouse command posts
// 0x200 first. The lParam is y * 65536 + x in signed arithmetic: (-1,-1) gives -65536 - 1 =
// -65537, (-1,2) gives 131072 - 1 = 131071, and x = 70000 spills into the y part. Keys post 0x100
// or 0x101 with the low byte. KEYSTRING sends each character with its case kept, without the
// delay, and with bytes above 0x7F as unsigned values.
INSTANTIATE_TEST_SUITE_P(
    Messages, WindowInput,
    ::testing::Values(
        LineCase{"LCLICK(10,20)", {post(0x200, 0, kAt10_20), post(0x201, 0, kAt10_20), post(0x202, 0, kAt10_20)}},
        LineCase{"RCLICK(10,20)", {post(0x200, 0, kAt10_20), post(0x204, 0, kAt10_20), post(0x205, 0, kAt10_20)}},
        LineCase{"LUP(10,20)", {post(0x007, 4242, 0), post(0x200, 0, kAt10_20), post(0x202, 0, kAt10_20)}},
        LineCase{"LDOWN(10,20)", {post(0x200, 0, kAt10_20), post(0x201, 0, kAt10_20)}},
        LineCase{"RDOWN(10,20)", {post(0x200, 0, kAt10_20), post(0x204, 0, kAt10_20)}},
        LineCase{"RUP(10,20)", {post(0x200, 0, kAt10_20), post(0x205, 0, kAt10_20)}},
        LineCase{"MOVE(10,20)", {post(0x200, 0, kAt10_20)}},
        LineCase{"MOVE(-1,0)", {post(0x200, 0, -1)}},  // a negative x borrows from the high word
        LineCase{"MOVE(-1,-1)", {post(0x200, 0, -65537)}},
        LineCase{"MOVE(-1,2)", {post(0x200, 0, 131071)}},
        LineCase{"MOVE(70000,1)", {post(0x200, 0, 70000 + 65536)}},
        LineCase{"DBLCLICK(10,20)", {post(0x200, 0, kAt10_20), post(0x201, 0, kAt10_20), post(0x202, 0, kAt10_20),
                                     sleepMs(25), post(0x200, 0, kAt10_20), post(0x201, 0, kAt10_20),
                                     post(0x202, 0, kAt10_20)}},
        LineCase{"KEYPRESS(#ENTER)", {post(0x100, 13, 0), post(0x101, 13, 0)}},
        LineCase{"KEYDOWN(321)", {post(0x100, 65, 0)}},
        LineCase{"KEYUP(27)", {post(0x101, 27, 0)}},
        LineCase{"KEYSTRING(\"He\",500)", {send('H'), send('e')}},
        LineCase{"KEYSTRING($a)", {send('$'), send('A')}},
        LineCase{"KEYSTRING(\"\xcf\xf0\")", {send(0xCF), send(0xF0)}}));

// SETWND(0) leaves window mode on but makes handle 0 the target, so the later MOVE(1,1) posts
// lParam 65536 + 1 = 65537 to hwnd 0.
TEST_F(InputTest, SetWndRetargetsOnlyTheNextCommands) {
    engine->windowMode().WindowMode = true;
    engine->windowMode().TargetWindow = 77;
    load({"SETWND(0)", "MOVE(1,1)"});
    engine->ExecuteLine(0);
    EXPECT_TRUE(engine->windowMode().WindowMode);
    platform.clearCalls();
    engine->ExecuteLine(1);
    EXPECT_EQ(desktopCalls(), (Calls{post(0x200, 0, 65537, 0)}));
}

}  // namespace
}  // namespace mrv::test
