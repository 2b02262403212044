// mrv_probe: a small X client that the X11 tests aim input at. It opens one
// top-level window (and optionally a child inside it) and prints every event it
// receives as one line on standard output, flushed at once, so that a test can
// see exactly what arrived, where, and whether it was synthetic.
//
//   mrv_probe --geometry WxH+X+Y [--child WxH+X+Y] [--title TEXT] [--fill #RRGGBB]
//             [--busy MS]
//
// --busy MS makes the probe a slow client: at the first input or keymap event
// after it is ready it stalls for MS milliseconds before reading on, so that
// it reads the keymap only after the sender may have changed it again.
//
// First line, once the window is mapped and painted:
//   ready window=<id> child=<id or 0> pid=<pid>
// Then one line per event, for example:
//   ButtonPress button=1 x=10 y=20 root=110,70 state=0x0 send=0 window=<id>
//   MotionNotify x=10 y=20 root=110,70 state=0x0 send=1 window=<id>
//   KeyPress keycode=36 keysym=Return text="\r" state=0x0 send=1 window=<id>
//   FocusIn mode=Normal detail=Nonlinear send=1 window=<id>
// Window ids are decimal. Key text is UTF-8 in double quotes; a quote, a
// backslash and control bytes are escaped (\" \\ \r \n \t \xHH).
//
// The probe exits on SIGTERM or SIGINT, when its window is destroyed, or when
// the X server goes away.

#include <X11/XKBlib.h>  // XkbIgnoreExtension
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void onSignal(int) { g_stop = 1; }

struct Geometry {
    int x = 0, y = 0;
    unsigned w = 0, h = 0;
    bool given = false;
};

bool parseGeometry(const char* s, Geometry& g) {
    int x = 0, y = 0;
    unsigned w = 0, h = 0;
    int mask = XParseGeometry(s, &x, &y, &w, &h);
    if (!(mask & WidthValue) || !(mask & HeightValue) || w == 0 || h == 0) return false;
    g = {x, y, w, h, true};
    return true;
}

bool parseColour(const char* s, unsigned long& rgb) {
    if (s[0] == '#') ++s;
    if (std::strlen(s) != 6) return false;
    char* end = nullptr;
    rgb = std::strtoul(s, &end, 16);
    return end && *end == '\0';
}

[[noreturn]] void usage(const char* why) {
    std::fprintf(stderr,
                 "mrv_probe: %s\n"
                 "usage: mrv_probe --geometry WxH+X+Y [--child WxH+X+Y] [--title TEXT] [--fill #RRGGBB]\n"
                 "                 [--busy MS]\n",
                 why);
    std::exit(2);
}

int onXIOError(Display*) {
    std::printf("gone\n");
    std::fflush(stdout);
    std::_Exit(0);
}

int onXError(Display* dpy, XErrorEvent* e) {
    char text[128];
    XGetErrorText(dpy, e->error_code, text, sizeof text);
    std::printf("XError %s request=%d\n", text, e->request_code);
    std::fflush(stdout);
    return 0;
}

// Solid colour as a pixel of the default colormap.
unsigned long allocPixel(Display* dpy, unsigned long rgb) {
    XColor c{};
    c.red = static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 0x101);
    c.green = static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 0x101);
    c.blue = static_cast<unsigned short>((rgb & 0xFF) * 0x101);
    c.flags = DoRed | DoGreen | DoBlue;
    if (!XAllocColor(dpy, XDefaultColormap(dpy, XDefaultScreen(dpy)), &c)) usage("cannot allocate the fill colour");
    return c.pixel;
}

std::string quoted(const char* s, int n) {
    std::string out = "\"";
    for (int i = 0; i < n; ++i) {
        auto b = static_cast<unsigned char>(s[i]);
        switch (b) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default:
            if (b < 0x20 || b == 0x7F) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", b);
                out += hex;
            } else {
                out += static_cast<char>(b);
            }
        }
    }
    return out + "\"";
}

const char* focusMode(int m) {
    switch (m) {
    case NotifyNormal: return "Normal";
    case NotifyGrab: return "Grab";
    case NotifyUngrab: return "Ungrab";
    case NotifyWhileGrabbed: return "WhileGrabbed";
    default: return "?";
    }
}

const char* focusDetail(int d) {
    switch (d) {
    case NotifyAncestor: return "Ancestor";
    case NotifyVirtual: return "Virtual";
    case NotifyInferior: return "Inferior";
    case NotifyNonlinear: return "Nonlinear";
    case NotifyNonlinearVirtual: return "NonlinearVirtual";
    case NotifyPointer: return "Pointer";
    case NotifyPointerRoot: return "PointerRoot";
    case NotifyDetailNone: return "None";
    default: return "?";
    }
}

// Key event as a line. The text comes from an input context of the built-in
// input method (no compose), which turns any keysym into UTF-8 whatever the
// locale; without one, XLookupString gives Latin-1 and only ASCII is kept.
void printKey(XKeyEvent& k, XIC ic) {
    XKeyEvent press = k;
    press.type = KeyPress;  // an input context only looks up key presses
    char buf[64];
    KeySym sym = NoSymbol;
    int n = 0;
    if (ic) {
        Status status = 0;
        n = Xutf8LookupString(ic, &press, buf, sizeof buf, &sym, &status);
        if (status != XLookupChars && status != XLookupBoth) n = 0;
        if (status == XBufferOverflow) n = 0;
    } else {
        n = XLookupString(&press, buf, sizeof buf, &sym, nullptr);
        int kept = 0;
        for (int i = 0; i < n; ++i)
            if (static_cast<unsigned char>(buf[i]) < 0x80) buf[kept++] = buf[i];
        n = kept;
    }
    if (sym == NoSymbol) n = 0;  // the input method gives a NUL byte for a key without a keysym
    const char* name = sym != NoSymbol ? XKeysymToString(sym) : nullptr;
    char symText[32];
    if (!name) {
        std::snprintf(symText, sizeof symText, "0x%lx", sym);
        name = symText;
    }
    std::printf("%s keycode=%u keysym=%s text=%s state=0x%x send=%d window=%lu\n",
                k.type == KeyPress ? "KeyPress" : "KeyRelease", k.keycode, name, quoted(buf, n).c_str(), k.state,
                k.send_event ? 1 : 0, k.window);
}

void printEvent(Display* dpy, XEvent& e, XIC ic) {
    switch (e.type) {
    case KeyPress:
    case KeyRelease: printKey(e.xkey, ic); break;
    case ButtonPress:
    case ButtonRelease: {
        const XButtonEvent& b = e.xbutton;
        std::printf("%s button=%u x=%d y=%d root=%d,%d state=0x%x send=%d window=%lu\n",
                    e.type == ButtonPress ? "ButtonPress" : "ButtonRelease", b.button, b.x, b.y, b.x_root, b.y_root,
                    b.state, b.send_event ? 1 : 0, b.window);
        break;
    }
    case MotionNotify: {
        const XMotionEvent& m = e.xmotion;
        std::printf("MotionNotify x=%d y=%d root=%d,%d state=0x%x send=%d window=%lu\n", m.x, m.y, m.x_root,
                    m.y_root, m.state, m.send_event ? 1 : 0, m.window);
        break;
    }
    case FocusIn:
    case FocusOut: {
        const XFocusChangeEvent& f = e.xfocus;
        std::printf("%s mode=%s detail=%s send=%d window=%lu\n", e.type == FocusIn ? "FocusIn" : "FocusOut",
                    focusMode(f.mode), focusDetail(f.detail), f.send_event ? 1 : 0, f.window);
        break;
    }
    case Expose:
        std::printf("Expose x=%d y=%d width=%d height=%d count=%d send=%d window=%lu\n", e.xexpose.x, e.xexpose.y,
                    e.xexpose.width, e.xexpose.height, e.xexpose.count, e.xexpose.send_event ? 1 : 0,
                    e.xexpose.window);
        break;
    case ConfigureNotify:
        std::printf("ConfigureNotify x=%d y=%d width=%d height=%d send=%d window=%lu\n", e.xconfigure.x,
                    e.xconfigure.y, e.xconfigure.width, e.xconfigure.height, e.xconfigure.send_event ? 1 : 0,
                    e.xconfigure.window);
        break;
    case MappingNotify:
        std::printf("MappingNotify request=%s first=%d count=%d\n",
                    e.xmapping.request == MappingKeyboard  ? "Keyboard"
                    : e.xmapping.request == MappingModifier ? "Modifier"
                                                            : "Pointer",
                    e.xmapping.first_keycode, e.xmapping.count);
        // The keymap may change again soon (a program that borrows a spare
        // keycode for one character puts it back); read it now, not at the
        // next key event.
        XRefreshKeyboardMapping(&e.xmapping);
        if (e.xmapping.request == MappingKeyboard && e.xmapping.count > 0) {
            XKeyEvent k{};
            k.type = KeyPress;
            k.display = dpy;
            k.keycode = static_cast<unsigned>(e.xmapping.first_keycode);
            XLookupKeysym(&k, 0);
        }
        break;
    case MapNotify: std::printf("MapNotify window=%lu\n", e.xmap.window); break;
    case UnmapNotify: std::printf("UnmapNotify window=%lu\n", e.xunmap.window); break;
    case DestroyNotify: std::printf("DestroyNotify window=%lu\n", e.xdestroywindow.window); break;
    case ReparentNotify: std::printf("ReparentNotify window=%lu\n", e.xreparent.window); break;
    case ClientMessage:
        std::printf("ClientMessage type=%lu format=%d send=%d window=%lu\n", e.xclient.message_type,
                    e.xclient.format, e.xclient.send_event ? 1 : 0, e.xclient.window);
        break;
    default: std::printf("Event type=%d send=%d window=%lu\n", e.type, e.xany.send_event ? 1 : 0, e.xany.window); break;
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    Geometry top, child;
    std::string title = "mrv_probe";
    bool fill = false;
    unsigned long fillRgb = 0;
    long busyMs = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) usage(("missing value after " + a).c_str());
        const char* v = argv[++i];
        if (a == "--geometry") {
            if (!parseGeometry(v, top)) usage("bad --geometry");
        } else if (a == "--child") {
            if (!parseGeometry(v, child)) usage("bad --child");
        } else if (a == "--title") {
            title = v;
        } else if (a == "--busy") {
            char* end = nullptr;
            busyMs = std::strtol(v, &end, 10);
            if (!end || *end || busyMs < 0) usage("bad --busy");
        } else if (a == "--fill") {
            if (!parseColour(v, fillRgb)) usage("bad --fill colour");
            fill = true;
        } else {
            usage(("unknown option " + a).c_str());
        }
    }
    if (!top.given) usage("--geometry is required");

    // The text of key events is UTF-8 whatever the caller's locale.
    if (!std::setlocale(LC_ALL, "") || !XSupportsLocale()) std::setlocale(LC_ALL, "C.UTF-8");
    XSetLocaleModifiers("@im=none");

    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    std::signal(SIGPIPE, SIG_IGN);

    // Key text is read from the core keymap, refreshed at each MappingNotify:
    // those come in order with the key events, so a key that a program binds
    // just before sending it reads right. (Xlib's XKB cache, updated from
    // XkbMapNotify events merged in the background, misses such quick changes.)
    XkbIgnoreExtension(True);
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "mrv_probe: cannot open display %s\n", XDisplayName(nullptr));
        return 2;
    }
    XSetIOErrorHandler(onXIOError);
    XSetErrorHandler(onXError);
    const int screen = XDefaultScreen(dpy);
    const Window root = XRootWindow(dpy, screen);
    const unsigned long background = fill ? allocPixel(dpy, fillRgb) : XWhitePixel(dpy, screen);

    const long input = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                       FocusChangeMask | ExposureMask;
    XSetWindowAttributes attrs{};
    attrs.background_pixel = background;
    attrs.border_pixel = XBlackPixel(dpy, screen);
    attrs.event_mask = input | StructureNotifyMask;
    const Window win =
        XCreateWindow(dpy, root, top.x, top.y, top.w, top.h, 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWBackPixel | CWBorderPixel | CWEventMask, &attrs);

    // Without a window manager the window stays exactly where it is created;
    // the hints tell one, if there is one, to keep it there.
    XSizeHints hints{};
    hints.flags = USPosition | USSize | PPosition | PSize;
    hints.x = top.x;
    hints.y = top.y;
    hints.width = static_cast<int>(top.w);
    hints.height = static_cast<int>(top.h);
    XSetWMNormalHints(dpy, win, &hints);
    XWMHints wmHints{};
    wmHints.flags = InputHint;
    wmHints.input = True;
    XSetWMHints(dpy, win, &wmHints);
    XStoreName(dpy, win, title.c_str());
    XChangeProperty(dpy, win, XInternAtom(dpy, "_NET_WM_NAME", False), XInternAtom(dpy, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
    const long pid = static_cast<long>(getpid());
    XChangeProperty(dpy, win, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XClassHint cls{const_cast<char*>("mrv_probe"), const_cast<char*>("MrvProbe")};
    XSetClassHint(dpy, win, &cls);
    Atom deleteWindow = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(dpy, win, &deleteWindow, 1);

    Window sub = 0;
    if (child.given) {
        XSetWindowAttributes ca{};
        ca.background_pixel = background;
        ca.event_mask = input;
        sub = XCreateWindow(dpy, win, child.x, child.y, child.w, child.h, 0, CopyFromParent, InputOutput,
                            CopyFromParent, CWBackPixel | CWEventMask, &ca);
        XMapWindow(dpy, sub);
    }

    XIM im = XOpenIM(dpy, nullptr, nullptr, nullptr);
    XIC ic = nullptr;
    if (im)
        ic = XCreateIC(im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, win, XNFocusWindow,
                       win, nullptr);
    if (!ic) std::fprintf(stderr, "mrv_probe: no input context; key text is ASCII only\n");

    XMapWindow(dpy, win);

    // Ready once mapped and painted; the events up to then are not printed.
    bool mapped = false, exposed = false, ready = false;
    const int fd = XConnectionNumber(dpy);
    while (!g_stop) {
        if (XPending(dpy) == 0) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 100) < 0 && !g_stop) continue;
            if (XPending(dpy) == 0) continue;
        }
        XEvent e;
        XNextEvent(dpy, &e);
        if (ready && busyMs > 0 && e.type != Expose) {
            usleep(static_cast<useconds_t>(busyMs) * 1000);
            busyMs = 0;
        }
        if (ready) printEvent(dpy, e, ic);
        if (e.type == MapNotify && e.xmap.window == win) mapped = true;
        if (e.type == Expose && e.xexpose.window == win) exposed = true;
        if (!ready && mapped && exposed) {
            XSync(dpy, False);
            std::printf("ready window=%lu child=%lu pid=%ld\n", win, sub, pid);
            std::fflush(stdout);
            ready = true;
        }
        if (e.type == DestroyNotify && e.xdestroywindow.window == win) break;
        if (e.type == ClientMessage && e.xclient.message_type == XInternAtom(dpy, "WM_PROTOCOLS", False) &&
            static_cast<Atom>(e.xclient.data.l[0]) == deleteWindow)
            break;
    }
    if (ic) XDestroyIC(ic);
    if (im) XCloseIM(im);
    XCloseDisplay(dpy);
    return 0;
}
