#include "platform/x11/X11Windows.h"

// X11 headers come last and stay in .cpp files: their macros clash with C++ names.
#include <sys/types.h>

#include "platform/Cp1251.h"
#include "platform/posix/PosixSystem.h"
#include "platform/x11/KeyTables.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>

namespace mrv::x11 {

bool X11Windows::sendEvent(unsigned long target, XEvent& ev, long mask) {
    return XSendEvent(conn_.display(), target, False, mask, &ev) != 0;
}

bool X11Windows::deliver(WindowHandle hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    const auto target = static_cast<Window>(static_cast<uint32_t>(hwnd));
    if (target == 0) return false;
    // lParam of a mouse message: x in the low word, y in the high word, both signed.
    const auto x = static_cast<int16_t>(static_cast<uint32_t>(lParam) & 0xFFFF);
    const auto y = static_cast<int16_t>((static_cast<uint32_t>(lParam) >> 16) & 0xFFFF);
    XEvent ev{};
    const Time now = conn_.serverTime();
    auto pointerEvent = [&](int type) {
        ev.type = type;
        XButtonEvent& b = ev.xbutton;  // same layout for motion up to state
        b.display = conn_.display();
        b.window = target;
        b.root = conn_.root();
        b.subwindow = None;
        b.time = now;
        b.x = x;
        b.y = y;
        Window child;
        int rx = x, ry = y;
        XTranslateCoordinates(conn_.display(), target, conn_.root(), x, y, &rx, &ry, &child);
        b.x_root = rx;
        b.y_root = ry;
        b.same_screen = True;
        b.state = postedButtons_;
    };
    switch (msg) {
    case Msg::MouseMove:
        pointerEvent(MotionNotify);
        ev.xmotion.is_hint = NotifyNormal;
        return sendEvent(target, ev, PointerMotionMask);
    case Msg::LButtonDown:
    case Msg::RButtonDown:
    case Msg::LButtonUp:
    case Msg::RButtonUp: {
        const bool down = msg == Msg::LButtonDown || msg == Msg::RButtonDown;
        const bool left = msg == Msg::LButtonDown || msg == Msg::LButtonUp;
        pointerEvent(down ? ButtonPress : ButtonRelease);
        ev.xbutton.button = left ? Button1 : Button3;
        const unsigned bit = left ? Button1Mask : Button3Mask;
        if (down)
            postedButtons_ |= bit;
        else
            postedButtons_ &= ~bit;
        return sendEvent(target, ev, down ? ButtonPressMask : ButtonReleaseMask);
    }
    case Msg::KeyDown:
    case Msg::KeyUp:
    case Msg::Char: {
        keymap_.pumpEvents();
        KeyChoice key;
        if (msg == Msg::Char) {
            char32_t cp = cp1251::toUnicode(static_cast<uint8_t>(wParam & 0xFF));
            key = keymap_.keyFor(unicodeToKeysym(cp), true);
        } else {
            key = keymap_.keyFor(vkToKeysym(static_cast<uint8_t>(wParam & 0xFF)), true);
        }
        if (!key.code) return false;
        XKeyEvent& k = ev.xkey;
        k.display = conn_.display();
        k.window = target;
        k.root = conn_.root();
        k.subwindow = None;
        k.time = now;
        k.x = k.y = k.x_root = k.y_root = 1;
        k.same_screen = True;
        k.keycode = key.code;
        k.state = key.state;
        bool ok = true;
        if (msg != Msg::KeyUp) {
            k.type = KeyPress;
            ok = sendEvent(target, ev, KeyPressMask);
        }
        if (msg != Msg::KeyDown) {
            k.type = KeyRelease;
            ok = sendEvent(target, ev, KeyReleaseMask) && ok;
        }
        return ok;
    }
    case Msg::SetFocus:
        ev.type = FocusIn;
        ev.xfocus.display = conn_.display();
        ev.xfocus.window = target;
        ev.xfocus.mode = NotifyNormal;
        ev.xfocus.detail = NotifyNonlinear;
        return sendEvent(target, ev, FocusChangeMask);
    default:
        return false;  // messages with no X counterpart go nowhere
    }
}

bool X11Windows::postMessage(WindowHandle hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    bool ok = deliver(hwnd, msg, wParam, lParam);
    XFlush(conn_.display());
    return ok;
}

intptr_t X11Windows::sendMessage(WindowHandle hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    // The server has the event before this returns; in order with what follows.
    deliver(hwnd, msg, wParam, lParam);
    XSync(conn_.display(), False);
    return 0;
}

WindowHandle X11Windows::windowFromPoint(Point p) {
    Window w = conn_.root();
    for (int depth = 0; depth < 64; ++depth) {
        Window child = None;
        int x, y;
        if (!XTranslateCoordinates(conn_.display(), conn_.root(), w, p.x, p.y, &x, &y, &child) || child == None) break;
        w = child;
    }
    return static_cast<WindowHandle>(static_cast<uint32_t>(w));
}

uint32_t X11Windows::windowProcessId(WindowHandle hwnd) {
    const auto w = static_cast<Window>(static_cast<uint32_t>(hwnd));
    if (w == 0) return 0;
    uint32_t pid = 0;
    int event, error;
    if (XResQueryExtension(conn_.display(), &event, &error)) {
        XResClientIdSpec client{w, XRES_CLIENT_ID_PID_MASK};
        long count = 0;
        XResClientIdValue* values = nullptr;
        if (XResQueryClientIds(conn_.display(), 1, &client, &count, &values) == Success) {
            for (long i = 0; i < count && !pid; ++i) {
                pid_t p = XResGetClientPid(&values[i]);
                if (p > 0) pid = static_cast<uint32_t>(p);
            }
            XResClientIdsDestroy(count, values);
        }
    }
    if (!pid) {
        Atom atom = XInternAtom(conn_.display(), "_NET_WM_PID", True);
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* data = nullptr;
        if (atom != None &&
            XGetWindowProperty(conn_.display(), w, atom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data) ==
                Success &&
            data && n == 1 && format == 32)
            pid = static_cast<uint32_t>(*reinterpret_cast<unsigned long*>(data));
        if (data) XFree(data);
    }
    return pid;
}

std::string X11Windows::processExePath(uint32_t pid) { return ReadProcessExePath(pid); }

bool X11Windows::screenToClient(WindowHandle hwnd, Point& p) {
    const auto w = static_cast<Window>(static_cast<uint32_t>(hwnd));
    if (w == 0) return false;
    Window child;
    int x, y;
    unsigned long before = Connection::errorCount();
    if (!XTranslateCoordinates(conn_.display(), conn_.root(), w, p.x, p.y, &x, &y, &child) ||
        Connection::errorCount() != before)
        return false;
    p = {x, y};
    return true;
}

}  // namespace mrv::x11
