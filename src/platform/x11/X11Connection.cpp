#include "platform/x11/X11Connection.h"

// X11 headers come last and stay in .cpp files: their macros clash with C++ names.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace mrv::x11 {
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

long steadyMs() {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count());
}

}  // namespace

Connection::Connection(Display* dpy) : dpy_(dpy), screen_(DefaultScreen(dpy)), root_(RootWindow(dpy, screen_)) {
    XSetErrorHandler(recordError);
    XSetIOErrorHandler(lostDisplay);
    // A resize of the screen (RandR) comes as a ConfigureNotify on the root.
    XSelectInput(dpy_, root_, StructureNotifyMask);
    // Server time for synthetic events: read it once from a property change.
    XSetWindowAttributes attrs{};
    attrs.event_mask = PropertyChangeMask;
    Window w = XCreateWindow(dpy_, root_, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask, &attrs);
    Atom atom = XInternAtom(dpy_, "_MORVANE_TIME", False);
    XChangeProperty(dpy_, w, atom, XA_STRING, 8, PropModeReplace, nullptr, 0);
    XEvent ev;
    XWindowEvent(dpy_, w, PropertyChangeMask, &ev);
    timeOffsetMs_ = static_cast<long>(ev.xproperty.time) - steadyMs();
    XDestroyWindow(dpy_, w);
    XSync(dpy_, False);
}

Connection::~Connection() {
    XSync(dpy_, False);
    XCloseDisplay(dpy_);
}

unsigned long Connection::serverTime() const { return static_cast<unsigned long>(steadyMs() + timeOffsetMs_); }

unsigned long Connection::errorCount() { return g_errors.load(); }

bool Connection::noteRootEvent(const XEvent& ev) {
    if (ev.type != ConfigureNotify || ev.xconfigure.window != root_) return false;
    const bool changed =
        !rootSize.known || ev.xconfigure.width != rootSize.width || ev.xconfigure.height != rootSize.height;
    rootSize = {true, ev.xconfigure.width, ev.xconfigure.height};
    return changed;
}

bool Connection::takeRootResizes() {
    bool changed = false;
    XEvent ev;
    while (XCheckTypedWindowEvent(dpy_, root_, ConfigureNotify, &ev)) changed = noteRootEvent(ev) || changed;
    return changed;
}

}  // namespace mrv::x11
