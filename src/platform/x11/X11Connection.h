#pragma once
// The connection to the X display that the X11 capabilities share, and what it
// follows of the root window. No X11 header is included here: the Xlib types
// are named by their tags.
#include <thread>

struct _XDisplay;
union _XEvent;

namespace mrv::x11 {

class Connection {
public:
    // Takes the display over; X errors are recorded from now on, never fatal.
    explicit Connection(_XDisplay* dpy);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    _XDisplay* display() const { return dpy_; }
    int screen() const { return screen_; }
    unsigned long root() const { return root_; }
    // Only the thread that opened the display uses it.
    bool onOwnerThread() const { return std::this_thread::get_id() == owner_; }

    // The server's clock now, in ms, for synthetic events.
    unsigned long serverTime() const;

    // X errors recorded so far: a request failed when the count changed across it.
    static unsigned long errorCount();

    // The root's size, followed through its ConfigureNotify events so that a
    // capture costs one request instead of two round trips.
    struct RootSize {
        bool known = false;
        int width = 0, height = 0;
    };
    RootSize rootSize;
    // Takes note of a root resize; true when the size changed.
    bool noteRootEvent(const _XEvent& ev);
    // Reads the resizes the server has sent, without waiting; true when the size changed.
    bool takeRootResizes();

private:
    _XDisplay* dpy_;
    const std::thread::id owner_ = std::this_thread::get_id();
    int screen_;
    unsigned long root_;
    long timeOffsetMs_ = 0;  // server time minus the steady clock, in ms
};

}  // namespace mrv::x11
