// How soon the stop hotkey stops a script that moves the mouse with no pauses:
//   MOVE(100,100)  MOVE(200,200)  GOTO(1)
// The real program plays it; this program presses the stop combination with
// XTest and times, on its own clock, from the press to the last synthetic
// event of the program that reaches its window (nothing more for 300 ms).
//
//   morvane_bench_stop MORVANE [PRESSES]      (run under Xvfb; default 100 presses)
//
// Three ways: the windows in desktop mode (Ctrl+F1 starts, Ctrl+F2 stops, one
// program for every press), and the player with --stop-key in desktop mode and
// in window mode (--window: posted events to this program's window), started
// again for every press.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Bench {
    Display* dpy = nullptr;
    Window win = 0;
    std::string morvane;
    std::string home;

    // Reads this window's events until `quiet` passes without one or `until`
    // of them have come; returns how many came and when the last one did.
    int readEvents(std::chrono::milliseconds quiet, int until, Clock::time_point& last) {
        int n = 0;
        auto deadline = Clock::now() + quiet;
        while (n < until) {
            while (XPending(dpy) > 0) {
                XEvent ev;
                XNextEvent(dpy, &ev);
                if (ev.type == MotionNotify || ev.type == ButtonPress || ev.type == ButtonRelease) {
                    ++n;
                    last = Clock::now();
                    deadline = last + quiet;
                }
            }
            if (n >= until) break;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) break;
            pollfd p{ConnectionNumber(dpy), POLLIN, 0};
            poll(&p, 1, static_cast<int>(left));
        }
        return n;
    }

    void key(KeySym sym, bool down) {
        XTestFakeKeyEvent(dpy, XKeysymToKeycode(dpy, sym), down ? True : False, CurrentTime);
    }
    // Presses mod+key; returns the moment the press left for the server.
    Clock::time_point press(KeySym mod, KeySym k) {
        key(mod, true);
        XSync(dpy, False);
        const auto t = Clock::now();
        key(k, true);
        XFlush(dpy);
        key(k, false);
        key(mod, false);
        XFlush(dpy);
        return t;
    }

    pid_t spawn(const std::vector<std::string>& args) {
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        setenv("MORVANE_HOME", home.c_str(), 1);
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
        return pid;
    }
};

void report(const char* name, std::vector<double> ms) {
    if (ms.empty()) {
        std::printf("%-26s no measurements\n", name);
        return;
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms.size() % 2 ? ms[ms.size() / 2] : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
    std::printf("%-26s presses %3zu  median %6.2f ms  worst %6.2f ms\n", name, ms.size(), median, ms.back());
}

double since(Clock::time_point from, Clock::time_point to) {
    return std::max(0.0, std::chrono::duration<double, std::milli>(to - from).count());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: morvane_bench_stop MORVANE [PRESSES]\n");
        return 2;
    }
    Bench b;
    b.morvane = std::filesystem::absolute(argv[1]).string();
    const int presses = argc > 2 ? std::atoi(argv[2]) : 100;
    b.dpy = XOpenDisplay(nullptr);
    if (!b.dpy) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    // A window under both points that takes the pointer's motion and the posted events.
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.event_mask = PointerMotionMask | ButtonPressMask | ButtonReleaseMask;
    b.win = XCreateWindow(b.dpy, DefaultRootWindow(b.dpy), 0, 0, 400, 400, 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWOverrideRedirect | CWEventMask, &a);
    XMapRaised(b.dpy, b.win);
    XSync(b.dpy, False);

    char tmpl[] = "/tmp/mrv_bench_stop_XXXXXX";
    b.home = mkdtemp(tmpl);
    std::ofstream(b.home + "/loop.mvs", std::ios::binary) << "MOVE(100,100)\r\nMOVE(200,200)\r\nGOTO(1)\r\n";
    // The windows far from both points.
    std::ofstream(b.home + "/config.ini", std::ios::binary)
        << "[window]\r\nleft=700\r\ntop=500\r\naupd=0\r\n[hotkey]\r\nctrl=1\r\nalt=0\r\nstart=F1\r\nstop=F2\r\n";
    const std::string script = b.home + "/loop.mvs";
    Clock::time_point last;

    // The windows: one program, started and stopped by its hotkeys.
    {
        std::vector<double> ms;
        pid_t gui = b.spawn({b.morvane, script});
        // Ready once a start press makes the pointer move.
        bool ready = false;
        for (int i = 0; i < 100 && !ready; ++i) {
            b.press(XK_Control_L, XK_F1);
            ready = b.readEvents(std::chrono::milliseconds(200), 10, last) >= 10;
        }
        for (int i = 0; ready && i < presses; ++i) {
            if (i > 0) {
                b.press(XK_Control_L, XK_F1);
                if (b.readEvents(std::chrono::milliseconds(2000), 20, last) < 20) break;
            }
            const auto t = b.press(XK_Control_L, XK_F2);
            last = t;
            b.readEvents(std::chrono::milliseconds(300), 1 << 30, last);
            ms.push_back(since(t, last));
        }
        kill(gui, SIGTERM);
        waitpid(gui, nullptr, 0);
        report("windows, desktop mode", ms);
    }

    // The player, started for each press.
    for (bool windowMode : {false, true}) {
        std::vector<double> ms;
        for (int i = 0; i < presses; ++i) {
            std::vector<std::string> args = {b.morvane, "--play", script, "--repeat", "--stop-key", "ctrl+F12"};
            if (windowMode) {
                args.push_back("--window");
                args.push_back(std::to_string(b.win));
            }
            pid_t p = b.spawn(args);
            // The key is grabbed before the first line runs.
            if (b.readEvents(std::chrono::milliseconds(5000), 20, last) < 20) {
                kill(p, SIGTERM);
                waitpid(p, nullptr, 0);
                break;
            }
            const auto t = b.press(XK_Control_L, XK_F12);
            last = t;
            b.readEvents(std::chrono::milliseconds(300), 1 << 30, last);
            int status = 0;
            waitpid(p, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) break;
            ms.push_back(since(t, last));
        }
        report(windowMode ? "player, window mode" : "player, desktop mode", ms);
    }
    std::filesystem::remove_all(b.home);
    XCloseDisplay(b.dpy);
    return 0;
}
