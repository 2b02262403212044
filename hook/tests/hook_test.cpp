// The recording hook against a real X server: input is made with XTest on a
// connection of the test's own and must come back through the callback of the
// library loaded the way the player loads it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mrv_hook.h"

namespace {

using namespace std::chrono_literals;

struct Record {
    int32_t code;
    uintptr_t wParam;
    MrvEventMsg msg;
};

std::mutex g_mutex;
std::condition_variable g_cv;
std::vector<Record> g_records;
std::vector<Record> g_other;  // what a second callback receives

int32_t collect(int32_t code, uintptr_t wParam, const MrvEventMsg* msg) {
    {
        std::lock_guard lock(g_mutex);
        g_records.push_back({code, wParam, *msg});
    }
    g_cv.notify_all();
    return 0;
}

int32_t collectOther(int32_t code, uintptr_t wParam, const MrvEventMsg* msg) {
    std::lock_guard lock(g_mutex);
    g_other.push_back({code, wParam, *msg});
    return 0;
}


class HookTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        lib_ = dlopen(MRV_HOOK_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib_, nullptr) << dlerror();
        sethook_ = reinterpret_cast<MrvSetHookFn>(dlsym(lib_, "sethook"));
        killhook_ = reinterpret_cast<MrvKillHookFn>(dlsym(lib_, "killhook"));
        ASSERT_NE(sethook_, nullptr);
        ASSERT_NE(killhook_, nullptr);
        dpy_ = XOpenDisplay(nullptr);
        ASSERT_NE(dpy_, nullptr) << "no X display";
    }
    static void TearDownTestSuite() {
        if (dpy_) XCloseDisplay(dpy_);
        if (lib_) dlclose(lib_);
    }
    void SetUp() override {
        ASSERT_NE(dpy_, nullptr);
        clear();
    }
    void TearDown() override { killhook_(); }

    static void clear() {
        std::lock_guard lock(g_mutex);
        g_records.clear();
        g_other.clear();
    }
    // Waits up to 2 s for n records and returns all there are then.
    static std::vector<Record> waitFor(size_t n) {
        std::unique_lock lock(g_mutex);
        g_cv.wait_for(lock, 2s, [n] { return g_records.size() >= n; });
        return g_records;
    }
    static size_t count() {
        std::lock_guard lock(g_mutex);
        return g_records.size();
    }

    static void move(int x, int y) { XTestFakeMotionEvent(dpy_, -1, x, y, 0); }
    static void button(unsigned b, bool down) { XTestFakeButtonEvent(dpy_, b, down, 0); }
    static void click(unsigned b) { button(b, true), button(b, false); }
    static unsigned code(KeySym sym) { return XKeysymToKeycode(dpy_, sym); }
    static void key(KeySym sym, bool down) { XTestFakeKeyEvent(dpy_, code(sym), down, 0); }
    static void tap(KeySym sym) { key(sym, true), key(sym, false); }
    static void sync() { XSync(dpy_, False); }

    // X clients connected to the server now.
    static int clients() {
        int n = 0;
        XResClient* list = nullptr;
        XResQueryClients(dpy_, &n, &list);
        XFree(list);
        return n;
    }
    // Waits up to 2 s for the number of clients to come back to n.
    static int clientsSettleTo(int n) {
        int now = clients();
        for (auto end = std::chrono::steady_clock::now() + 2s; now != n && std::chrono::steady_clock::now() < end;
             now = clients())
            std::this_thread::sleep_for(10ms);
        return now;
    }

    static inline void* lib_ = nullptr;
    static inline MrvSetHookFn sethook_ = nullptr;
    static inline MrvKillHookFn killhook_ = nullptr;
    static inline Display* dpy_ = nullptr;
};

struct Expected {
    int32_t message, paramL, paramH;
};

TEST_F(HookTest, ReportsEveryEventInOrder) {
    sethook_(collect);
    move(10, 20);
    click(1);
    move(300, 400);
    click(3);
    click(2);
    click(4);  // wheel: the press only
    click(5);
    click(8);  // no message for the other buttons
    tap(XK_a);
    tap(XK_Left);
    key(XK_Alt_L, true), tap(XK_a), key(XK_Alt_L, false);
    tap(XK_a);  // Alt is up again
    tap(XK_F10);
    tap(XK_Alt_R);
    sync();

    const std::vector<Expected> expected = {
        {512, 10, 20},   {513, 10, 20},   {514, 10, 20},   {512, 300, 400}, {516, 300, 400}, {517, 300, 400},
        {519, 300, 400}, {520, 300, 400}, {522, 300, 400}, {522, 300, 400},
        {256, 0, 0x1E},  {257, 0, 0x1E},  {256, 0, 0x804B}, {257, 0, 0x804B},
        {260, 0, 0x38},  {260, 0, 0x1E},  {261, 0, 0x1E},  {261, 0, 0x38},
        {256, 0, 0x1E},  {257, 0, 0x1E},  {260, 0, 0x44},  {261, 0, 0x44},
        {260, 0, 0x8038}, {261, 0, 0x8038},
    };
    std::vector<Record> got = waitFor(expected.size());
    killhook_();
    {
        std::lock_guard lock(g_mutex);
        got = g_records;  // anything late or extra shows here
    }
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        EXPECT_EQ(got[i].code, 0);
        EXPECT_EQ(got[i].wParam, 0u);
        EXPECT_EQ(got[i].msg.message, expected[i].message);
        EXPECT_EQ(got[i].msg.paramL, expected[i].paramL);
        EXPECT_EQ(got[i].msg.paramH, expected[i].paramH);
        EXPECT_EQ(got[i].msg.hwnd, 0);
        if (i > 0) {
            EXPECT_GE(static_cast<uint32_t>(got[i].msg.time), static_cast<uint32_t>(got[i - 1].msg.time));
        }
    }
    EXPECT_NE(got.back().msg.time, 0);

    // Nothing more once killhook has returned.
    move(50, 60);
    click(1);
    tap(XK_a);
    sync();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(count(), expected.size());
}

TEST_F(HookTest, AltAlreadyDownWhenSetCounts) {
    key(XK_Alt_L, true);
    sync();
    sethook_(collect);
    tap(XK_a);
    key(XK_Alt_L, false);
    sync();
    auto got = waitFor(3);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].msg.message, 260);
    EXPECT_EQ(got[1].msg.message, 261);
    EXPECT_EQ(got[2].msg.message, 261);
    EXPECT_EQ(got[2].msg.paramH, 0x38);
}

// Nothing else on the display asks for a reply after the event, so the server
// has no reason of its own to flush what it recorded.
TEST_F(HookTest, LoneEventArrivesWithoutFurtherTraffic) {
    sethook_(collect);
    std::this_thread::sleep_for(50ms);
    XTestFakeButtonEvent(dpy_, 1, True, 0);
    XFlush(dpy_);
    auto got = waitFor(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].msg.message, 513);
    XTestFakeButtonEvent(dpy_, 1, False, 0);
    XFlush(dpy_);
    EXPECT_EQ(waitFor(2).size(), 2u);
}

TEST_F(HookTest, SecondSethookReplacesTheCallback) {
    sethook_(collectOther);
    sethook_(collect);
    move(70, 80);
    sync();
    auto got = waitFor(1);
    killhook_();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].msg.message, 512);
    std::lock_guard lock(g_mutex);
    EXPECT_TRUE(g_other.empty());
}

TEST_F(HookTest, KillhookIsHarmlessAndLeavesNoConnections) {
    const int before = clients();
    killhook_();  // without sethook
    killhook_();
    sethook_(nullptr);

    for (int i = 0; i < 10; ++i) {
        sethook_(collect);
        EXPECT_EQ(clients(), before + 2);
        killhook_();
        killhook_();
    }
    EXPECT_EQ(clientsSettleTo(before), before);
    move(90, 90);
    sync();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(count(), 0u);
}

TEST_F(HookTest, WithoutDisplaySethookDoesNothing) {
    const std::string display = std::getenv("DISPLAY");
    unsetenv("DISPLAY");
    sethook_(collect);
    killhook_();
    sethook_(collect);
    setenv("DISPLAY", display.c_str(), 1);
    move(15, 25);
    sync();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(count(), 0u);
    killhook_();
}

std::atomic<int> g_calls{0};
MrvKillHookFn g_kill = nullptr;
int32_t killFromInside(int32_t, uintptr_t, const MrvEventMsg*) {
    ++g_calls;
    g_kill();
    g_kill();  // twice, still inside
    return 0;
}

TEST_F(HookTest, KillhookFromInsideTheCallbackStopsAtOnce) {
    const int before = clients();
    g_calls = 0;
    g_kill = killhook_;
    sethook_(killFromInside);
    for (int i = 0; i < 5; ++i) move(100 + i, 100);
    sync();
    for (auto end = std::chrono::steady_clock::now() + 2s; g_calls == 0 && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(5ms);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(g_calls, 1);
    killhook_();  // from outside: waits for the ended recording's thread
    EXPECT_EQ(clientsSettleTo(before), before);

    // And a new recording starts as usual.
    sethook_(collect);
    move(5, 5);
    sync();
    EXPECT_EQ(waitFor(1).size(), 1u);
}

TEST_F(HookTest, ConcurrentSethookAndKillhook) {
    const int before = clients();
    std::atomic<bool> moving{true};
    std::thread input([&] {
        Display* d = XOpenDisplay(nullptr);
        for (int i = 0; moving; ++i) {
            XTestFakeMotionEvent(d, -1, i % 500, 7, 0);
            XSync(d, False);
        }
        XCloseDisplay(d);
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 15; ++i) {
                if ((i + t) % 3 == 2)
                    HookTest::killhook_();
                else
                    HookTest::sethook_((i + t) % 2 ? collect : collectOther);
            }
        });
    for (auto& th : threads) th.join();
    killhook_();
    const size_t after = count();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(count(), after);
    moving = false;
    input.join();
    EXPECT_EQ(clientsSettleTo(before), before);
}

}  // namespace
