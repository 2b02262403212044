// The X11 hotkey service against the X server in $DISPLAY (started by
// xvfb-run), keys pressed with xdotool as a user would press them.
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "program/Hotkeys.h"
#include "platform/HotkeyNames.h"
#include "platform/posix/HotkeyPump.h"
#include "platform/x11/X11Hotkeys.h"

// X headers last: their macros (None, Bool) clash with the test framework's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace mrv {
namespace {

// Each code ORs the kHotkeyCtrl flag with a key number; registerHotkey takes the same value that
// the pressed handler later reports.
constexpr uint32_t kCtrlF1 = kHotkeyCtrl | 0x70, kCtrlF2 = kHotkeyCtrl | 0x71, kCtrlF3 = kHotkeyCtrl | 0x72;
// Not Ctrl+Alt with a function key: the server's keymap takes those for
// switching consoles and no client sees them.
constexpr uint32_t kMarker = kHotkeyCtrl | kHotkeyShift | 0x7B;  // ctrl+shift+F12

// A failed ASSERT in this void helper returns only from the helper, so the calling test goes on
// after a nonzero xdotool status.
void xdotool(const std::string& args) { ASSERT_EQ(std::system(("xdotool " + args).c_str()), 0) << args; }

// Waits on a display connection's socket until done() holds; false after 10 s.
bool waitOn(int fd, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        // Each poll waits at most 100 ms, so the deadline is checked even when nothing arrives;
        // done() must drain queued events itself, since poll only wakes on unread socket data.
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 100);
    }
    return true;
}

// Another X client: a focused window that reports the keys it gets, and passive
// grabs of its own on the root window.
class OtherClient {
public:
    // Opens a connection of its own to $DISPLAY, so its window, focus and grabs belong to a client
    // other than the service.
    OtherClient() : dpy_(XOpenDisplay(nullptr)) {
        root_ = DefaultRootWindow(dpy_);
        XSetWindowAttributes a{};
        a.event_mask = KeyPressMask | StructureNotifyMask;
        win_ = XCreateWindow(dpy_, root_, 10, 10, 200, 100, 0, CopyFromParent, InputOutput, CopyFromParent, CWEventMask,
                             &a);
        XMapWindow(dpy_, win_);
        // Focus can only go to a viewable window, so this waits for the MapNotify that
        // StructureNotifyMask asks for.
        XEvent ev;
        do XNextEvent(dpy_, &ev);
        while (ev.type != MapNotify);
        XSetInputFocus(dpy_, win_, RevertToPointerRoot, CurrentTime);
        // Makes the focus change reach the server before the test presses any key.
        XSync(dpy_, False);
    }
    ~OtherClient() {
        XSetInputFocus(dpy_, PointerRoot, RevertToPointerRoot, CurrentTime);
        XCloseDisplay(dpy_);
    }

    // Grabs a key with the lock variants; false when the server refused.
    bool grab(KeySym sym, unsigned mods) {
        failed_ = false;
        XErrorHandler old = XSetErrorHandler(&OtherClient::onError);
        // X matches the modifier state exactly, so the combination is grabbed with neither lock,
        // Caps Lock, Num Lock (Mod2) and both; otherwise a lock left on would miss the grab.
        for (unsigned locks : {0u, unsigned{LockMask}, unsigned{Mod2Mask}, unsigned{LockMask | Mod2Mask}})
            XGrabKey(dpy_, XKeysymToKeycode(dpy_, sym), mods | locks, root_, False, GrabModeAsync, GrabModeAsync);
        // XSync flushes the four grabs and reports any error, such as BadAccess when another
        // client already holds the combination, to onError before the old handler comes back.
        XSync(dpy_, False);
        XSetErrorHandler(old);
        return !failed_;
    }

    // The keysyms of the key presses that arrive, up to and including `until`.
    std::vector<KeySym> pressesUntil(KeySym until) {
        std::vector<KeySym> got;
        // If `until` never arrives, the list comes back after the timeout without it.
        waitOn(ConnectionNumber(dpy_), [&] {
            while (XPending(dpy_)) {
                XEvent ev;
                XNextEvent(dpy_, &ev);
                // Index 0 gives the key's base keysym, whatever modifiers were held.
                if (ev.type == KeyPress) got.push_back(XLookupKeysym(&ev.xkey, 0));
            }
            return !got.empty() && got.back() == until;
        });
        return got;
    }

    Display* display() const { return dpy_; }

private:
    // Only records that some request failed; returning 0 lets Xlib go on.
    static int onError(Display*, XErrorEvent*) {
        failed_ = true;
        return 0;
    }
    static inline bool failed_ = false;
    Display* dpy_;
    Window root_ = 0, win_ = 0;
};

class X11HotkeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        hk = X11Hotkeys::Open(error);
        ASSERT_TRUE(hk) << error;
        // Codes are appended in the order processPending delivers them; codesUntilMarker depends
        // on the marker being registered here.
        hk->setPressedHandler([this](uint32_t code) { got.push_back(code); });
        ASSERT_TRUE(hk->registerHotkey(kMarker));
    }

    // Presses the marker and returns every code that arrived up to it: as the
    // server keeps events in order, anything else pressed before is in there.
    std::vector<uint32_t> codesUntilMarker() {
        xdotool("key ctrl+shift+F12");
        EXPECT_TRUE(waitOn(hk->eventFd(), [this] {
            hk->processPending();
            return !got.empty() && got.back() == kMarker;
        }));
        std::vector<uint32_t> out = got;
        // Only a trailing marker is dropped; after a timeout, out holds whatever had arrived.
        if (!out.empty() && out.back() == kMarker) out.pop_back();
        got.clear();
        return out;
    }

    std::unique_ptr<X11Hotkeys> hk;
    std::vector<uint32_t> got;
};

TEST_F(X11HotkeysTest, CombinationArrivesAndThePlainKeyReachesTheFocusedClient) {
    OtherClient focused;
    ASSERT_TRUE(hk->registerHotkey(kCtrlF1));
    // Plain F1 is not registered, so only Ctrl+F1 should reach the handler.
    xdotool("key ctrl+F1");
    xdotool("key F1");
    EXPECT_EQ(codesUntilMarker(), std::vector<uint32_t>{kCtrlF1});
    // The window saw Ctrl and the plain F1, never the grabbed Ctrl+F1.
    xdotool("key x");
    const auto keys = focused.pressesUntil(XK_x);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), XK_F1), 1) << keys.size();
    // The combination stays registered after it has fired.
    EXPECT_TRUE(hk->isHeld(kCtrlF1));
}

TEST_F(X11HotkeysTest, WorksWithNumLockAndCapsLockOn) {
    ASSERT_TRUE(hk->registerHotkey(kCtrlF1));
    ASSERT_TRUE(hk->registerHotkey(kHotkeyAlt | 0x41));  // alt+A
    xdotool("key Num_Lock Caps_Lock");
    Window w;
    int i;
    unsigned mask = 0;
    OtherClient probe;
    // The pointer query's mask holds the server's current modifier and lock state; w and i only
    // take outputs that are not needed.
    XQueryPointer(probe.display(), DefaultRootWindow(probe.display()), &w, &w, &i, &i, &i, &i, &mask);
    EXPECT_EQ(mask & (LockMask | Mod2Mask), unsigned{LockMask | Mod2Mask});
    xdotool("key ctrl+F1 alt+a");
    const auto codes = codesUntilMarker();
    // The locks are toggled back before the assertion, so a failure still leaves later tests with
    // both locks off.
    xdotool("key Num_Lock Caps_Lock");
    EXPECT_EQ(codes, (std::vector<uint32_t>{kCtrlF1, kHotkeyAlt | 0x41}));
}

TEST_F(X11HotkeysTest, CombinationHeldByAnotherClientLeavesOursSilent) {
    OtherClient other;
    // The other client takes Ctrl+F2 first, so our registration must report the refusal and not
    // count it as held.
    ASSERT_TRUE(other.grab(XK_F2, ControlMask));
    EXPECT_FALSE(hk->registerHotkey(kCtrlF2));
    EXPECT_FALSE(hk->isHeld(kCtrlF2));
    xdotool("key ctrl+F2");
    // Nothing for Ctrl+F2 may reach our handler.
    EXPECT_EQ(codesUntilMarker(), std::vector<uint32_t>{});
    xdotool("key x");
    const auto keys = other.pressesUntil(XK_x);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), XK_F2), 1);
}

TEST_F(X11HotkeysTest, StopWorksWhileTheScriptHoldsModifiers) {
    // The expected codes show that the variants include the Shift and Shift+Win forms of Ctrl+F3,
    // so a stop press still lands while a script holds those keys down.
    for (uint32_t code : StopHotkeyVariants(kCtrlF3)) EXPECT_TRUE(hk->registerHotkey(code)) << std::hex << code;
    xdotool("keydown shift");
    xdotool("key ctrl+F3");
    xdotool("keyup shift");
    xdotool("key super+shift+ctrl+F3 ctrl+F3");
    EXPECT_EQ(codesUntilMarker(),
              (std::vector<uint32_t>{kCtrlF3 | kHotkeyShift, kCtrlF3 | kHotkeyShift | kHotkeyWin, kCtrlF3}));
    // Alt held: a letter, as Ctrl+Alt with a function key never reaches a client.
    for (uint32_t code : StopHotkeyVariants(kHotkeyCtrl | 0x53)) ASSERT_TRUE(hk->registerHotkey(code));
    xdotool("keydown alt");
    xdotool("key ctrl+s");
    xdotool("keyup alt");
    // The held Alt shows in the reported code as kHotkeyAlt.
    EXPECT_EQ(codesUntilMarker(), std::vector<uint32_t>{kHotkeyCtrl | kHotkeyAlt | 0x53});
}

TEST_F(X11HotkeysTest, HeldCombinationsAreKeptOnceAndAllGoAtTheEnd) {
    ASSERT_TRUE(hk->registerHotkey(kCtrlF1));
    // Registering a held code a second time fails, and the first registration stays.
    EXPECT_FALSE(hk->registerHotkey(kCtrlF1));
    EXPECT_TRUE(hk->isHeld(kCtrlF1));
    // No key, a key this keymap lacks, stray bits.
    EXPECT_FALSE(hk->registerHotkey(0));
    EXPECT_FALSE(hk->registerHotkey(kHotkeyCtrl));
    EXPECT_FALSE(hk->registerHotkey(0x07));
    EXPECT_FALSE(hk->registerHotkey(0x100070));
    hk->unregisterHotkey(kCtrlF1);
    {
        OtherClient other;
        // This grab succeeding proves unregisterHotkey released Ctrl+F1; leaving the scope closes
        // this client, so its grab goes before we register again.
        EXPECT_TRUE(other.grab(XK_F1, ControlMask));
    }
    ASSERT_TRUE(hk->registerHotkey(kCtrlF1));
    // Destroying the service must release every grab, including the marker registered in SetUp.
    hk.reset();
    OtherClient other;
    EXPECT_TRUE(other.grab(XK_F1, ControlMask));
    EXPECT_TRUE(other.grab(XK_F12, ControlMask | ShiftMask));
}

TEST_F(X11HotkeysTest, KeymapChangeGrabsAgain) {
    ASSERT_TRUE(hk->registerHotkey(kCtrlF1));
    OtherClient other;
    Display* d = other.display();
    const KeyCode oldCode = XKeysymToKeycode(d, XK_F1);
    int minCode, maxCode, perCode;
    XDisplayKeycodes(d, &minCode, &maxCode);
    KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(minCode), maxCode - minCode + 1, &perCode);
    int spare = 0;
    // Searches down from the highest keycode for one with no keysym in any column; map holds
    // perCode keysyms per keycode, starting at minCode.
    for (int k = maxCode; k >= minCode && !spare; --k) {
        bool empty = true;
        for (int j = 0; j < perCode; ++j) empty = empty && map[(k - minCode) * perCode + j] == NoSymbol;
        if (empty) spare = k;
    }
    XFree(map);
    ASSERT_NE(spare, 0);
    // F1 moves to a key of its own.
    KeySym f1 = XK_F1, none = NoSymbol;
    // Clearing the old key first leaves F1 on one keycode only.
    XChangeKeyboardMapping(d, oldCode, 1, &none, 1);
    XChangeKeyboardMapping(d, spare, 1, &f1, 1);
    XSync(d, False);
    const bool arrived = waitOn(hk->eventFd(), [&] {
        hk->processPending();
        // A press from an earlier round may arrive late, so this checks first; each round presses
        // again, since the service may need several passes to see the keymap change and grab the
        // new keycode.
        if (!got.empty()) return true;
        xdotool("key ctrl+F1");
        hk->processPending();
        return !got.empty();
    });
    // The old mapping comes back before the expectations, so a failure does not leave other tests
    // with a changed keymap.
    XChangeKeyboardMapping(d, spare, 1, &none, 1);
    XChangeKeyboardMapping(d, oldCode, 1, &f1, 1);
    XSync(d, False);
    EXPECT_TRUE(arrived);
    // at() raises an exception, not undefined behaviour, when nothing arrived.
    EXPECT_EQ(got.at(0), kCtrlF1);
}

TEST_F(X11HotkeysTest, SettingsDefaultsWithCtrlDriveTheActions) {
    std::vector<std::string> log;
    HotkeyActions a;
    a.runState = [] { return 0; };
    bool windowMode = false;
    a.windowMode = [&] { return windowMode; };
    a.windowModeOn = [&] { windowMode = true; log.push_back("window-on"); };
    a.windowModeOff = [&] { windowMode = false; log.push_back("window-off"); };
    a.clickOn = [&] { log.push_back("start"); };
    a.clickOff = [&] { log.push_back("stop"); };
    a.clickRecord = [&] { log.push_back("record"); };
    a.cursorPos = [] { return Point{100, 200}; };
    a.toTargetClient = [](Point p) { return p; };
    // With a fixed cursor and a fixed colour, the inserted template line is predictable.
    a.pixelColorText = [](int32_t, int32_t) { return std::string("FFFFFF"); };
    a.insertTemplate = [&](const std::vector<std::string>& lines) { log.push_back(lines.at(0)); };
    GlobalHotkeys hotkeys(hk.get(), a);
    hotkeys.LoadHotkeys({1, 0, "F4", "F5", "F1", "F2", "F3"});
    hk->processPending();
    xdotool("key F1 ctrl+F1 ctrl+F2 ctrl+F3 ctrl+F4 ctrl+F5 F2 ctrl+shift+F2");
    EXPECT_TRUE(waitOn(hk->eventFd(), [&] {
        hk->processPending();
        // The comparison needs exactly six entries from eight presses; extra entries delivered in
        // the same batch would make it fail.
        return log.size() >= 6;
    }));
    EXPECT_EQ(log, (std::vector<std::string>{"start", "stop", "record", "LCLICK(100,200)  // #FFFFFF", "window-on",
                                             "stop"}));
}

TEST_F(X11HotkeysTest, PumpThreadDeliversPressesUntilDestroyed) {
    ASSERT_TRUE(hk->registerHotkey(kCtrlF1));
    std::mutex m;
    std::condition_variable cv;
    std::vector<uint32_t> pumped;
    // The handler now runs on the pump's thread, so pumped is guarded by m and the waiting test is
    // woken through cv.
    hk->setPressedHandler([&](uint32_t code) {
        std::lock_guard lock(m);
        pumped.push_back(code);
        cv.notify_all();
    });
    {
        HotkeyPump pump(*hk);
        xdotool("key ctrl+F1 ctrl+shift+F12");
        std::unique_lock lock(m);
        // The predicate is checked again after each wake; wait_for gives false after 10 s.
        EXPECT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return pumped.size() == 2; }));
    }
    // The pump was destroyed when its scope ended, so pumped is read here without the lock.
    EXPECT_EQ(pumped, (std::vector<uint32_t>{kCtrlF1, kMarker}));
}

}  // namespace
}  // namespace mrv
