#include "platform/x11/X11Platform.h"

// X11 headers come last and stay in this file: their macros clash with C++ names.
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/Cp1251.h"
#include "platform/KeyCodes.h"
#include "platform/x11/KeyTables.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>

namespace mrv {
namespace {

std::atomic<unsigned long> g_errors{0};

int recordError(Display*, XErrorEvent*) {
    // A dead window handle or a refused request is recorded, never fatal.
    g_errors.fetch_add(1);
    return 0;
}

int lostDisplay(Display*) {
    std::fprintf(stderr, "morvane: the connection to the X display was lost\n");
    std::_Exit(2);
}

class X11Platform final : public PosixSystem {
public:
    explicit X11Platform(Display* dpy);
    ~X11Platform() override;

    Point getCursorPos() override;
    void setCursorPos(int32_t x, int32_t y) override;
    void mouseEvent(uint32_t flags, int32_t dx, int32_t dy, int32_t data, uintptr_t extraInfo) override;
    void keybdEvent(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t extraInfo) override;
    uint32_t mapVirtualKey(uint32_t code, uint32_t mapType) override;
    bool postMessage(WindowHandle hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) override;
    intptr_t sendMessage(WindowHandle hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) override;
    WindowHandle windowFromPoint(Point p) override;
    uint32_t windowProcessId(WindowHandle hwnd) override;
    bool screenToClient(WindowHandle hwnd, Point& p) override;
    void captureScreen(Image& out) override;
    void flush() override { XFlush(dpy_); }
    void sleep(uint32_t ms) override {
        // The worker sleeps too (gentle mode); only the owning thread touches the connection.
        if (std::this_thread::get_id() == owner_) XFlush(dpy_);
        PosixSystem::sleep(ms);
    }

private:
    struct KeyChoice {
        KeyCode code = 0;
        unsigned state = 0;  // ShiftMask etc. needed to reach the keysym on that key
    };
    // A shared-memory image. Images that lend its pixels share its ownership,
    // so it stays mapped until the last of them lets go.
    struct ShmSegment {
        XImage* image = nullptr;
        XShmSegmentInfo info{};
        ~ShmSegment() {
            if (info.shmaddr) shmdt(info.shmaddr);
            if (image) {
                image->data = nullptr;
                XDestroyImage(image);
            }
        }
    };

    void pumpEvents();
    bool noteRootEvent(const XEvent& ev);
    bool takeRootResizes();
    void loadKeymap();
    KeyChoice keyFor(KeySym sym, bool allowSpare);
    KeyCode bindSpare(KeySym sym);
    KeyCode keycodeForVk(uint8_t vk, uint8_t scan, uint32_t flags);
    bool sendEvent(Window target, XEvent& ev, long mask);
    bool deliver(WindowHandle hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);
    Time serverTime();
    bool captureShm(Image& out);
    void captureGetImage(Image& out);
    void releaseShm();

    Display* dpy_;
    const std::thread::id owner_ = std::this_thread::get_id();  // the thread that made it: the only one using dpy_
    int screen_;
    Window root_;

    // Keyboard map: every keysym's first key, and the keys that carry no keysym.
    int minCode_ = 8, maxCode_ = 255, symsPerCode_ = 1;
    std::unordered_map<KeySym, KeyChoice> keyOfSym_;
    std::vector<KeyCode> spare_;
    std::deque<std::pair<KeyCode, KeySym>> boundSpare_;  // oldest first
    std::chrono::steady_clock::time_point lastSpareUse_{};
    std::unordered_map<uint8_t, KeyCode> heldByVk_;     // keys pressed through a spare binding
    unsigned shiftMask_ = ShiftMask, modeSwitchMask_ = 0;
    std::chrono::steady_clock::time_point lastPump_{};

    // Window-mode state: buttons pressed by posted messages, for the state field.
    unsigned postedButtons_ = 0;
    long timeOffsetMs_ = 0;  // server time minus the steady clock, in ms

    bool shmAvailable_ = false;
    std::vector<std::shared_ptr<ShmSegment>> shm_;
    int shmWidth_ = 0, shmHeight_ = 0;
    // The root's size, followed through its ConfigureNotify events so that a
    // capture costs one request instead of two round trips.
    bool rootSizeKnown_ = false;
    int rootWidth_ = 0, rootHeight_ = 0;
};

X11Platform::X11Platform(Display* dpy) : dpy_(dpy), screen_(DefaultScreen(dpy)), root_(RootWindow(dpy, screen_)) {
    XSetErrorHandler(recordError);
    XSetIOErrorHandler(lostDisplay);
    int event, error, major, minor;
    if (!XTestQueryExtension(dpy_, &event, &error, &major, &minor))
        std::fprintf(stderr, "morvane: the X display has no XTEST extension; desktop-mode input will not arrive\n");
    XTestGrabControl(dpy_, True);  // input still arrives while another client grabs the server
    shmAvailable_ = XShmQueryExtension(dpy_);
    // A resize of the screen (RandR) comes as a ConfigureNotify on the root.
    XSelectInput(dpy_, root_, StructureNotifyMask);
    loadKeymap();
    // Server time for synthetic events: read it once from a property change.
    XSetWindowAttributes attrs{};
    attrs.event_mask = PropertyChangeMask;
    Window w = XCreateWindow(dpy_, root_, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask, &attrs);
    Atom atom = XInternAtom(dpy_, "_MORVANE_TIME", False);
    XChangeProperty(dpy_, w, atom, XA_STRING, 8, PropModeReplace, nullptr, 0);
    XEvent ev;
    XWindowEvent(dpy_, w, PropertyChangeMask, &ev);
    auto steady = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
    timeOffsetMs_ = static_cast<long>(ev.xproperty.time) - static_cast<long>(steady);
    XDestroyWindow(dpy_, w);
    XSync(dpy_, False);
}

X11Platform::~X11Platform() {
    // Keys left bound for characters the keymap lacked get their empty keys
    // back, but not before clients have had a moment to read the events typed
    // with them: a client reads a key's keysym when it handles the event.
    if (!boundSpare_.empty()) {
        XSync(dpy_, False);
        auto settle = lastSpareUse_ + std::chrono::seconds(1);
        if (settle > std::chrono::steady_clock::now()) std::this_thread::sleep_until(settle);
    }
    for (auto& [code, sym] : boundSpare_) {
        std::vector<KeySym> none(static_cast<size_t>(symsPerCode_), NoSymbol);
        XChangeKeyboardMapping(dpy_, code, symsPerCode_, none.data(), 1);
    }
    releaseShm();
    XSync(dpy_, False);
    XCloseDisplay(dpy_);
}

Time X11Platform::serverTime() {
    auto steady = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
    return static_cast<Time>(static_cast<unsigned long>(steady + timeOffsetMs_));
}

bool X11Platform::noteRootEvent(const XEvent& ev) {
    if (ev.type != ConfigureNotify || ev.xconfigure.window != root_) return false;
    const bool changed = !rootSizeKnown_ || ev.xconfigure.width != rootWidth_ || ev.xconfigure.height != rootHeight_;
    rootWidth_ = ev.xconfigure.width;
    rootHeight_ = ev.xconfigure.height;
    rootSizeKnown_ = true;
    return changed;
}

bool X11Platform::takeRootResizes() {
    // Reads what the server has sent without waiting; true when the size changed.
    bool changed = false;
    XEvent ev;
    while (XCheckTypedWindowEvent(dpy_, root_, ConfigureNotify, &ev)) changed = noteRootEvent(ev) || changed;
    return changed;
}

void X11Platform::pumpEvents() {
    // Our connection asks for no events but MappingNotify, which every client
    // gets, and the root's ConfigureNotify. Looking costs a round of system
    // calls, so keys typed in a burst look at most every 50 ms.
    const auto now = std::chrono::steady_clock::now();
    if (now - lastPump_ < std::chrono::milliseconds(50)) return;
    lastPump_ = now;
    while (XPending(dpy_)) {
        XEvent ev;
        XNextEvent(dpy_, &ev);
        if (noteRootEvent(ev)) continue;
        if (ev.type == MappingNotify && ev.xmapping.request != MappingPointer) {
            XRefreshKeyboardMapping(&ev.xmapping);
            loadKeymap();
        }
    }
}

void X11Platform::loadKeymap() {
    XDisplayKeycodes(dpy_, &minCode_, &maxCode_);
    int count = maxCode_ - minCode_ + 1;
    KeySym* map = XGetKeyboardMapping(dpy_, static_cast<KeyCode>(minCode_), count, &symsPerCode_);
    keyOfSym_.clear();
    spare_.clear();
    if (!map) return;
    // Which modifier bit is Mode_switch (the third and fourth keysyms of a key).
    modeSwitchMask_ = 0;
    if (XModifierKeymap* mods = XGetModifierMapping(dpy_)) {
        KeyCode modeSwitch = XKeysymToKeycode(dpy_, XK_Mode_switch);
        for (int m = 3; m < 8 && modeSwitch; ++m)
            for (int k = 0; k < mods->max_keypermod; ++k)
                if (mods->modifiermap[m * mods->max_keypermod + k] == modeSwitch) modeSwitchMask_ = 1u << m;
        XFreeModifiermap(mods);
    }
    for (int i = 0; i < count; ++i) {
        bool empty = true;
        for (int j = 0; j < symsPerCode_; ++j) {
            KeySym sym = map[i * symsPerCode_ + j];
            if (sym == NoSymbol) continue;
            empty = false;
            unsigned state = (j & 1) ? shiftMask_ : 0;
            if (j >= 2) {
                if (j >= 4 || !modeSwitchMask_) continue;  // groups beyond the second are not reachable this way
                state |= modeSwitchMask_;
            }
            auto code = static_cast<KeyCode>(minCode_ + i);
            auto it = keyOfSym_.find(sym);
            if (it == keyOfSym_.end() || (it->second.state != 0 && state == 0)) keyOfSym_[sym] = {code, state};
        }
        if (empty) spare_.push_back(static_cast<KeyCode>(minCode_ + i));
    }
    XFree(map);
    // Keys we bound ourselves stay ours.
    for (auto& [code, sym] : boundSpare_) {
        spare_.erase(std::remove(spare_.begin(), spare_.end(), code), spare_.end());
        keyOfSym_[sym] = {code, 0};
    }
}

KeyCode X11Platform::bindSpare(KeySym sym) {
    // A key that no keysym uses gets the wanted one for as long as possible: it
    // is only taken back when every spare key is in use, oldest first, so an
    // event already sent is read with the keysym it was sent for.
    KeyCode code = 0;
    if (!spare_.empty()) {
        code = spare_.back();
        spare_.pop_back();
    } else if (!boundSpare_.empty()) {
        code = boundSpare_.front().first;
        keyOfSym_.erase(boundSpare_.front().second);
        boundSpare_.pop_front();
        XSync(dpy_, False);
    } else {
        return 0;
    }
    std::vector<KeySym> syms(static_cast<size_t>(symsPerCode_), sym);
    XChangeKeyboardMapping(dpy_, code, symsPerCode_, syms.data(), 1);
    XSync(dpy_, False);
    boundSpare_.emplace_back(code, sym);
    keyOfSym_[sym] = {code, 0};
    // Swallow the MappingNotify our own change causes, keeping the table we built.
    XEvent ev;
    while (XCheckTypedEvent(dpy_, MappingNotify, &ev)) XRefreshKeyboardMapping(&ev.xmapping);
    return code;
}

X11Platform::KeyChoice X11Platform::keyFor(KeySym sym, bool allowSpare) {
    if (sym == NoSymbol) return {};
    auto it = keyOfSym_.find(sym);
    if (it != keyOfSym_.end()) {
        for (auto& [code, bound] : boundSpare_)
            if (code == it->second.code) lastSpareUse_ = std::chrono::steady_clock::now();
        return it->second;
    }
    if (!allowSpare) return {};
    lastSpareUse_ = std::chrono::steady_clock::now();
    return {bindSpare(sym), 0};
}

KeyCode X11Platform::keycodeForVk(uint8_t vk, uint8_t scan, uint32_t flags) {
    pumpEvents();
    const bool up = flags & KEYEVENTF_KEYUP;
    if (up) {
        // Release the key that was pressed, even if the map changed since.
        auto it = heldByVk_.find(vk);
        if (it != heldByVk_.end()) {
            KeyCode code = it->second;
            heldByVk_.erase(it);
            return code;
        }
    }
    KeyCode code = 0;
    if (KeySym sym = x11::vkToKeysym(vk); sym != 0) code = keyFor(sym, true).code;
    if (!code) {
        uint32_t s = scan | ((flags & KEYEVENTF_EXTENDEDKEY) ? 0x8000u : 0u);
        uint32_t k = x11::scanToKeycode(s);
        if (k >= static_cast<uint32_t>(minCode_) && k <= static_cast<uint32_t>(maxCode_)) code = static_cast<KeyCode>(k);
    }
    if (code && !up) heldByVk_[vk] = code;
    return code;
}

Point X11Platform::getCursorPos() {
    Window rootRet, child;
    int rx = 0, ry = 0, wx, wy;
    unsigned mask;
    XQueryPointer(dpy_, root_, &rootRet, &child, &rx, &ry, &wx, &wy, &mask);
    return {rx, ry};
}

// Input is buffered until the next request that needs an answer, a pause, or
// the end of the run of steps (flush): a line of input costs no system call of its own.
void X11Platform::setCursorPos(int32_t x, int32_t y) { XTestFakeMotionEvent(dpy_, screen_, x, y, CurrentTime); }

void X11Platform::mouseEvent(uint32_t flags, int32_t, int32_t, int32_t, uintptr_t) {
    if (flags & MOUSEEVENTF_LEFTDOWN) XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
    if (flags & MOUSEEVENTF_LEFTUP) XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
    if (flags & MOUSEEVENTF_RIGHTDOWN) XTestFakeButtonEvent(dpy_, 3, True, CurrentTime);
    if (flags & MOUSEEVENTF_RIGHTUP) XTestFakeButtonEvent(dpy_, 3, False, CurrentTime);
}

void X11Platform::keybdEvent(uint8_t vk, uint8_t scan, uint32_t flags, uintptr_t) {
    KeyCode code = keycodeForVk(vk, scan, flags);
    if (!code) return;
    XTestFakeKeyEvent(dpy_, code, (flags & KEYEVENTF_KEYUP) ? False : True, CurrentTime);
}

uint32_t X11Platform::mapVirtualKey(uint32_t code, uint32_t mapType) {
    if (code > 255) return 0;
    if (mapType == MAPVK_VK_TO_VSC) return keys::vkToScan(static_cast<uint8_t>(code));
    if (mapType == MAPVK_VSC_TO_VK) return keys::scanToVk(static_cast<uint8_t>(code));
    return 0;
}

bool X11Platform::sendEvent(Window target, XEvent& ev, long mask) {
    return XSendEvent(dpy_, target, False, mask, &ev) != 0;
}

bool X11Platform::deliver(WindowHandle hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    const auto target = static_cast<Window>(static_cast<uint32_t>(hwnd));
    if (target == 0) return false;
    // lParam of a mouse message: x in the low word, y in the high word, both signed.
    const auto x = static_cast<int16_t>(static_cast<uint32_t>(lParam) & 0xFFFF);
    const auto y = static_cast<int16_t>((static_cast<uint32_t>(lParam) >> 16) & 0xFFFF);
    XEvent ev{};
    const Time now = serverTime();
    auto pointerEvent = [&](int type) {
        ev.type = type;
        XButtonEvent& b = ev.xbutton;  // same layout for motion up to state
        b.display = dpy_;
        b.window = target;
        b.root = root_;
        b.subwindow = None;
        b.time = now;
        b.x = x;
        b.y = y;
        Window child;
        int rx = x, ry = y;
        XTranslateCoordinates(dpy_, target, root_, x, y, &rx, &ry, &child);
        b.x_root = rx;
        b.y_root = ry;
        b.same_screen = True;
        b.state = postedButtons_;
    };
    switch (msg) {
    case WM_MOUSEMOVE:
        pointerEvent(MotionNotify);
        ev.xmotion.is_hint = NotifyNormal;
        return sendEvent(target, ev, PointerMotionMask);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        const bool down = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN;
        const bool left = msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP;
        pointerEvent(down ? ButtonPress : ButtonRelease);
        ev.xbutton.button = left ? Button1 : Button3;
        const unsigned bit = left ? Button1Mask : Button3Mask;
        if (down)
            postedButtons_ |= bit;
        else
            postedButtons_ &= ~bit;
        return sendEvent(target, ev, down ? ButtonPressMask : ButtonReleaseMask);
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR: {
        pumpEvents();
        KeyChoice key;
        if (msg == WM_CHAR) {
            char32_t cp = cp1251::toUnicode(static_cast<uint8_t>(wParam & 0xFF));
            key = keyFor(x11::unicodeToKeysym(cp), true);
        } else {
            key = keyFor(x11::vkToKeysym(static_cast<uint8_t>(wParam & 0xFF)), true);
        }
        if (!key.code) return false;
        XKeyEvent& k = ev.xkey;
        k.display = dpy_;
        k.window = target;
        k.root = root_;
        k.subwindow = None;
        k.time = now;
        k.x = k.y = k.x_root = k.y_root = 1;
        k.same_screen = True;
        k.keycode = key.code;
        k.state = key.state;
        bool ok = true;
        if (msg != WM_KEYUP) {
            k.type = KeyPress;
            ok = sendEvent(target, ev, KeyPressMask);
        }
        if (msg != WM_KEYDOWN) {
            k.type = KeyRelease;
            ok = sendEvent(target, ev, KeyReleaseMask) && ok;
        }
        return ok;
    }
    case WM_SETFOCUS:
        ev.type = FocusIn;
        ev.xfocus.display = dpy_;
        ev.xfocus.window = target;
        ev.xfocus.mode = NotifyNormal;
        ev.xfocus.detail = NotifyNonlinear;
        return sendEvent(target, ev, FocusChangeMask);
    default:
        return false;  // messages with no X counterpart go nowhere
    }
}

bool X11Platform::postMessage(WindowHandle hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    bool ok = deliver(hwnd, msg, wParam, lParam);
    XFlush(dpy_);
    return ok;
}

intptr_t X11Platform::sendMessage(WindowHandle hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    // The server has the event before this returns; in order with what follows.
    deliver(hwnd, msg, wParam, lParam);
    XSync(dpy_, False);
    return 0;
}

WindowHandle X11Platform::windowFromPoint(Point p) {
    Window w = root_;
    for (int depth = 0; depth < 64; ++depth) {
        Window child = None;
        int x, y;
        if (!XTranslateCoordinates(dpy_, root_, w, p.x, p.y, &x, &y, &child) || child == None) break;
        w = child;
    }
    return static_cast<WindowHandle>(static_cast<uint32_t>(w));
}

uint32_t X11Platform::windowProcessId(WindowHandle hwnd) {
    const auto w = static_cast<Window>(static_cast<uint32_t>(hwnd));
    if (w == 0) return 0;
    uint32_t pid = 0;
    int event, error;
    if (XResQueryExtension(dpy_, &event, &error)) {
        XResClientIdSpec client{w, XRES_CLIENT_ID_PID_MASK};
        long count = 0;
        XResClientIdValue* values = nullptr;
        if (XResQueryClientIds(dpy_, 1, &client, &count, &values) == Success) {
            for (long i = 0; i < count && !pid; ++i) {
                pid_t p = XResGetClientPid(&values[i]);
                if (p > 0) pid = static_cast<uint32_t>(p);
            }
            XResClientIdsDestroy(count, values);
        }
    }
    if (!pid) {
        Atom atom = XInternAtom(dpy_, "_NET_WM_PID", True);
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* data = nullptr;
        if (atom != None &&
            XGetWindowProperty(dpy_, w, atom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data) ==
                Success &&
            data && n == 1 && format == 32)
            pid = static_cast<uint32_t>(*reinterpret_cast<unsigned long*>(data));
        if (data) XFree(data);
    }
    return pid;
}

bool X11Platform::screenToClient(WindowHandle hwnd, Point& p) {
    const auto w = static_cast<Window>(static_cast<uint32_t>(hwnd));
    if (w == 0) return false;
    Window child;
    int x, y;
    unsigned long before = g_errors.load();
    if (!XTranslateCoordinates(dpy_, root_, w, p.x, p.y, &x, &y, &child) || g_errors.load() != before) return false;
    p = {x, y};
    return true;
}

void X11Platform::releaseShm() {
    for (auto& seg : shm_) XShmDetach(dpy_, &seg->info);
    shm_.clear();
}

// Any other pixel layout, converted pixel by pixel.
void convertImage(XImage* img, Image& out) {
    out.resize(img->width, img->height);
    auto channel = [](unsigned long px, unsigned long mask) -> uint32_t {
        if (!mask) return 0;
        int shift = __builtin_ctzl(mask);
        unsigned long v = (px & mask) >> shift, max = mask >> shift;
        return static_cast<uint32_t>(v * 255 / max);
    };
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x) {
            unsigned long px = XGetPixel(img, x, y);
            out.at(x, y) = channel(px, img->red_mask) << 16 | channel(px, img->green_mask) << 8 |
                           channel(px, img->blue_mask);
        }
}

bool X11Platform::captureShm(Image& out) {
    takeRootResizes();
    if (!rootSizeKnown_) {
        XWindowAttributes attrs;
        XGetWindowAttributes(dpy_, root_, &attrs);
        rootWidth_ = attrs.width;
        rootHeight_ = attrs.height;
        rootSizeKnown_ = true;
    }
    if (rootWidth_ != shmWidth_ || rootHeight_ != shmHeight_) {
        releaseShm();
        shmWidth_ = rootWidth_;
        shmHeight_ = rootHeight_;
    }
    // A segment is free when nothing but the image being replaced holds it: a
    // script taking the screen in a loop keeps writing the same memory. A
    // segment that anything else holds (a copy of the snapshot) is left alone.
    std::shared_ptr<ShmSegment> seg;
    for (auto& s : shm_) {
        const bool heldByOut = out.keepAlive.get() == static_cast<const void*>(s.get());
        if (s.use_count() == (heldByOut ? 2 : 1)) {
            seg = s;
            if (heldByOut) break;
        }
    }
    if (!seg && shm_.size() < 3) {
        seg = std::make_shared<ShmSegment>();
        Visual* visual = DefaultVisual(dpy_, screen_);
        seg->image = XShmCreateImage(dpy_, visual, static_cast<unsigned>(DefaultDepth(dpy_, screen_)), ZPixmap,
                                     nullptr, &seg->info, static_cast<unsigned>(shmWidth_),
                                     static_cast<unsigned>(shmHeight_));
        if (!seg->image) return false;
        seg->info.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(seg->image->bytes_per_line) * seg->image->height,
                                 IPC_CREAT | 0600);
        if (seg->info.shmid < 0) return false;
        void* addr = shmat(seg->info.shmid, nullptr, 0);
        shmctl(seg->info.shmid, IPC_RMID, nullptr);  // freed once both sides detach
        if (addr == reinterpret_cast<void*>(-1)) return false;
        seg->info.shmaddr = seg->image->data = static_cast<char*>(addr);
        seg->info.readOnly = False;
        unsigned long before = g_errors.load();
        XShmAttach(dpy_, &seg->info);
        XSync(dpy_, False);
        if (g_errors.load() != before) {  // a remote display cannot share memory
            shmAvailable_ = false;
            return false;
        }
        shm_.push_back(seg);
    }
    if (!seg) return false;
    if (!XShmGetImage(dpy_, root_, seg->image, 0, 0, AllPlanes)) {
        rootSizeKnown_ = false;  // asked for the size again next time
        return false;
    }
    // A resize that the server made before this capture has arrived ahead of
    // its reply: the image has the old size, so take it again at the new one.
    if (takeRootResizes()) return captureShm(out);
    XImage* img = seg->image;
    const bool direct = img->bits_per_pixel == 32 && img->bytes_per_line == img->width * 4 &&
                        img->red_mask == 0xFF0000 && img->green_mask == 0xFF00 && img->blue_mask == 0xFF &&
                        img->byte_order == LSBFirst;
    if (direct)
        out.lend(img->width, img->height, reinterpret_cast<const uint32_t*>(img->data), seg);
    else
        convertImage(img, out);
    return true;
}

void X11Platform::captureGetImage(Image& out) {
    XWindowAttributes attrs;
    XGetWindowAttributes(dpy_, root_, &attrs);
    XImage* img = XGetImage(dpy_, root_, 0, 0, static_cast<unsigned>(attrs.width),
                            static_cast<unsigned>(attrs.height), AllPlanes, ZPixmap);
    if (!img) {
        out.resize(0, 0);
        return;
    }
    convertImage(img, out);
    XDestroyImage(img);
}

void X11Platform::captureScreen(Image& out) {
    if (shmAvailable_ && captureShm(out)) return;
    captureGetImage(out);
}

}  // namespace

std::unique_ptr<PosixSystem> OpenX11Platform(std::string& error) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        error = (wayland && *wayland) ? "this is a Wayland session without an X display (DISPLAY is not set)"
                                      : "no X display: DISPLAY is not set";
        return nullptr;
    }
    // The connection is used from the user-interface thread only: no Xlib locking.
    Display* dpy = XOpenDisplay(name);
    if (!dpy) {
        error = std::string("cannot open the X display \"") + name + "\"";
        return nullptr;
    }
    return std::make_unique<X11Platform>(dpy);
}

}  // namespace mrv
