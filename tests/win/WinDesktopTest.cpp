// The Windows backend and the hook library on a real desktop (Wine on Xvfb),
// aimed at mrv_testwin, which logs every message it receives. Every wait is
// for a condition, with a generous limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/WinDesktop.h"
#include "platform/win/WinSystem.h"
#include "platform/win/WinText.h"

#include <windows.h>

namespace mrv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int32_t kLeft = 100, kTop = 120, kWidth = 300, kHeight = 200;
constexpr uint32_t kFill = 0x3366CC;  // the test window's colour, as an image word

// The captured image lends the capture's memory: read it through the const view.
uint32_t pixel(const Image& img, int32_t x, int32_t y) { return img.at(x, y); }

bool waitFor(const std::function<bool()>& done, std::chrono::seconds limit = 30s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// The test window, started once for all tests.
class TestWindow {
public:
    TestWindow() {
        log_ = fs::temp_directory_path() / ("mrv_testwin_" + std::to_string(GetCurrentProcessId()) + ".log");
        std::wstring cmd = L"\"" + win::Widen(win::ProgramDir() + "mrv_testwin.exe") + L"\"" +
                           L" --geometry 300x200+100+120 --child 50x40+200+100 --fill 3366CC --seconds 240 --log \"" +
                           log_.wstring() + L"\"";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_)) return;
        waitFor([&] { return !lines().empty(); });
        const std::vector<std::string> l = lines();
        if (!l.empty())
            std::sscanf(l[0].c_str(), "ready window=%lld child=%lld pid=%lu", &window, &child, &pid);
    }
    ~TestWindow() {
        if (pi_.hProcess) {
            TerminateProcess(pi_.hProcess, 0);
            WaitForSingleObject(pi_.hProcess, 10000);
            CloseHandle(pi_.hProcess);
            CloseHandle(pi_.hThread);
        }
        std::error_code ec;
        fs::remove(log_, ec);
    }
    std::vector<std::string> lines() const {
        std::ifstream in(log_);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    // Waits until a line starting with these words has arrived after line `from`.
    bool saw(const std::string& start, size_t from = 0) const {
        return waitFor([&] {
            const auto l = lines();
            for (size_t i = from; i < l.size(); ++i)
                if (l[i].rfind(start, 0) == 0) return true;
            return false;
        });
    }
    long long window = 0, child = 0;
    unsigned long pid = 0;

private:
    fs::path log_;
    PROCESS_INFORMATION pi_{};
};

class WinDesktop : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        backend = OpenWinDesktop().release();
        desk = new Desktop(backend->desktop());
        testWindow = new TestWindow;
    }
    static void TearDownTestSuite() {
        delete testWindow;
        delete desk;
        delete backend;
    }
    void SetUp() override { ASSERT_NE(testWindow->window, 0) << "the test window did not start"; }
    std::string w() const { return std::to_string(testWindow->window); }

    static DesktopBackend* backend;
    static Desktop* desk;
    static TestWindow* testWindow;
};
DesktopBackend* WinDesktop::backend = nullptr;
Desktop* WinDesktop::desk = nullptr;
TestWindow* WinDesktop::testWindow = nullptr;

TEST_F(WinDesktop, PointerAndTheWindowUnderIt) {
    desk->input.setCursorPos(kLeft + 50, kTop + 60);
    EXPECT_TRUE(waitFor([] { return desk->input.getCursorPos() == Point{kLeft + 50, kTop + 60}; }));
    EXPECT_EQ(desk->windows.windowFromPoint({kLeft + 50, kTop + 60}), testWindow->window);
    EXPECT_EQ(desk->windows.windowFromPoint({kLeft + 210, kTop + 110}), testWindow->child);  // the innermost window
    const uint32_t pid = desk->windows.windowProcessId(static_cast<WindowHandle>(testWindow->window));
    EXPECT_EQ(pid, testWindow->pid);
    const std::string exe = desk->windows.processExePath(pid);
    EXPECT_EQ(exe.substr(exe.find_last_of('\\') + 1), "mrv_testwin.exe");
    Point p{kLeft + 5, kTop - 7};
    EXPECT_TRUE(desk->windows.screenToClient(static_cast<WindowHandle>(testWindow->window), p));
    EXPECT_EQ(p, (Point{5, -7}));
}

TEST_F(WinDesktop, CaptureSeesTheWindowsColour) {
    Image img;
    ASSERT_TRUE(waitFor([&] {
        desk->capture.captureScreen(img);
        return img.width > kLeft + kWidth && pixel(img, kLeft + 10, kTop + 10) == kFill;
    })) << img.width << "x" << img.height << " pixel 0x" << std::hex
        << (img.width > kLeft + kWidth ? pixel(img, kLeft + 10, kTop + 10) : 0);
    EXPECT_EQ(img.width, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(img.height, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(pixel(img, kLeft, kTop), kFill);
    EXPECT_EQ(pixel(img, kLeft + kWidth - 1, kTop + kHeight - 1), kFill);
    EXPECT_NE(pixel(img, kLeft + kWidth, kTop + kHeight), kFill);
    // A second capture into the same image reuses nothing it still shows.
    Image other;
    desk->capture.captureScreen(other);
    EXPECT_EQ(pixel(other, kLeft + 10, kTop + 10), kFill);
    EXPECT_EQ(pixel(img, kLeft + 10, kTop + 10), kFill);
}

TEST_F(WinDesktop, DesktopModeInputReachesTheWindow) {
    const size_t from = testWindow->lines().size();
    desk->input.setCursorPos(kLeft + 30, kTop + 40);
    desk->input.mouseEvent(0x0002, 0, 0, 0, 0);  // left down
    desk->input.mouseEvent(0x0004, 0, 0, 0, 0);  // left up
    EXPECT_TRUE(testWindow->saw("WM_LBUTTONDOWN x=30 y=40 ", from));
    EXPECT_TRUE(testWindow->saw("WM_LBUTTONUP x=30 y=40 ", from));
    const auto scan = static_cast<uint8_t>(desk->input.mapVirtualKey('A', 0));
    EXPECT_NE(scan, 0);
    desk->input.keybdEvent('A', scan, 0, 0);
    desk->input.keybdEvent('A', scan, 0x0002, 0);
    EXPECT_TRUE(testWindow->saw("WM_KEYDOWN vk=65 ", from));
    EXPECT_TRUE(testWindow->saw("WM_KEYUP vk=65 ", from));
}

TEST_F(WinDesktop, WindowModeMessagesReachTheWindow) {
    const size_t from = testWindow->lines().size();
    const auto hwnd = static_cast<WindowHandle>(testWindow->window);
    EXPECT_TRUE(desk->windows.postMessage(hwnd, 0x0201, 0, (20 << 16) + 10));
    EXPECT_TRUE(testWindow->saw("WM_LBUTTONDOWN x=10 y=20 wParam=0 window=" + w(), from));
    // Sent characters are handled, and logged, before the call returns.
    desk->windows.sendMessage(hwnd, 0x0102, 'Q', 0);
    const auto l = testWindow->lines();
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l.back(), "WM_CHAR code=81 lParam=0x0 window=" + w());
}

TEST_F(WinDesktop, HookLibraryReportsInput) {
    auto lib = desk->hooks.loadHookLibrary(win::ProgramDir() + "mrv_hook.dll");
    ASSERT_NE(lib, nullptr);
    std::mutex m;
    std::vector<HookRecord> got;
    auto records = [&] {
        std::lock_guard lock(m);
        return got;
    };
    ASSERT_TRUE(lib->sethook([&](const HookRecord& r) {
        std::lock_guard lock(m);
        got.push_back(r);
    }));
    desk->input.setCursorPos(kLeft + 20, kTop + 20);
    desk->input.mouseEvent(0x0001, 7, 3, 0, 0);  // a relative move
    desk->input.mouseEvent(0x0002, 0, 0, 0, 0);
    desk->input.mouseEvent(0x0004, 0, 0, 0, 0);
    desk->input.mouseEvent(0x0008, 0, 0, 0, 0);
    desk->input.mouseEvent(0x0010, 0, 0, 0, 0);
    desk->input.keybdEvent('A', 0x1E, 0, 0);
    desk->input.keybdEvent('A', 0x1E, 0x0002, 0);
    desk->input.keybdEvent(0x27, 0x4D, 0x0001, 0);  // right arrow, an extended key
    desk->input.keybdEvent(0x27, 0x4D, 0x0001 | 0x0002, 0);
    EXPECT_TRUE(waitFor([&] {
        const auto r = records();
        return !r.empty() && r.back().message == 257 && r.back().paramH == 0x804D;
    }));
    EXPECT_TRUE(lib->killhook());
    const size_t afterKill = records().size();
    desk->input.keybdEvent('B', 0x30, 0, 0);
    desk->input.keybdEvent('B', 0x30, 0x0002, 0);

    // The pointer may report more than one move: under Wine the X server's
    // echo of an earlier warp comes as a move too, and may come between an
    // injected move and the press that follows it. The buttons and keys come
    // once each, in order, each button at a point that a move reported.
    const auto r = records();
    std::ostringstream seen;
    for (const HookRecord& x : r) seen << x.message << "(" << x.paramL << "," << x.paramH << ") ";
    std::vector<std::pair<int32_t, int32_t>> rest;  // message and scan code of all but the moves
    std::vector<Point> movedTo;
    for (const HookRecord& x : r) {
        EXPECT_EQ(x.hwnd, 0);
        if (x.message == 512) movedTo.push_back({x.paramL, x.paramH});
    }
    for (const HookRecord& x : r) {
        if (x.message == 512) continue;
        rest.emplace_back(x.message, x.message >= 512 ? 0 : x.paramH);
        if (x.message >= 512) {
            EXPECT_NE(std::find(movedTo.begin(), movedTo.end(), Point{x.paramL, x.paramH}), movedTo.end())
                << seen.str();
        }
    }
    const size_t moves = movedTo.size();
    ASSERT_GE(moves, 1u) << seen.str();
    EXPECT_NE(r.front().message, 513) << seen.str();
    const std::vector<std::pair<int32_t, int32_t>> want = {{513, 0},    {514, 0},    {516, 0},      {517, 0},
                                                           {256, 0x1E}, {257, 0x1E}, {256, 0x804D}, {257, 0x804D}};
    EXPECT_EQ(rest, want) << seen.str();
    // Nothing after killhook: the keys pressed after it are not reported.
    Sleep(200);  // a report would come within this; its absence can only be seen by waiting
    EXPECT_EQ(records().size(), afterKill);
}

}  // namespace
}  // namespace mrv

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
