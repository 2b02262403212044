// Screen capture on a real X display: GETSCREEN as a script runs it in a loop
// (each snapshot replaces the one before), beside the bare MIT-SHM request it
// is built on, so the difference is what the engine and the backend add.
// Both need $DISPLAY; without one they are skipped.
#include <benchmark/benchmark.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "commands/Screen.h"
#include "platform/x11/X11Desktop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace {

int64_t screenBytes(const mrv::Image& img) { return int64_t{img.width} * img.height * 4; }

void BM_GetScreen(benchmark::State& state) {
    std::string why;
    auto platform = mrv::OpenX11Desktop(why);
    if (!platform) {
        state.SkipWithError(why.c_str());
        return;
    }
    mrv::Screen screen(platform->desktop().capture);
    screen.DoGetScreen();  // the first capture sets up the shared segment and maps its pages
    if (screen.ScreenSnapshot.width <= 0) {
        state.SkipWithError("the capture came back empty");
        return;
    }
    for (auto _ : state) {
        screen.DoGetScreen();
        benchmark::DoNotOptimize(screen.ScreenSnapshot.width);
        benchmark::ClobberMemory();
    }
    state.counters["width"] = screen.ScreenSnapshot.width;
    state.counters["height"] = screen.ScreenSnapshot.height;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * screenBytes(screen.ScreenSnapshot));
}
BENCHMARK(BM_GetScreen)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BareXShmGetImage(benchmark::State& state) {
    const char* name = std::getenv("DISPLAY");
    Display* dpy = (name && *name) ? XOpenDisplay(name) : nullptr;
    if (!dpy) {
        state.SkipWithError("no X display");
        return;
    }
    if (!XShmQueryExtension(dpy)) {
        XCloseDisplay(dpy);
        state.SkipWithError("the X display has no MIT-SHM");
        return;
    }
    const int scr = DefaultScreen(dpy);
    const Window root = RootWindow(dpy, scr);
    XWindowAttributes attrs;
    XGetWindowAttributes(dpy, root, &attrs);
    XShmSegmentInfo info{};
    XImage* img = XShmCreateImage(dpy, DefaultVisual(dpy, scr), static_cast<unsigned>(DefaultDepth(dpy, scr)),
                                  ZPixmap, nullptr, &info, static_cast<unsigned>(attrs.width),
                                  static_cast<unsigned>(attrs.height));
    info.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(img->bytes_per_line) * static_cast<size_t>(img->height),
                        IPC_CREAT | 0600);
    info.shmaddr = img->data = static_cast<char*>(shmat(info.shmid, nullptr, 0));
    shmctl(info.shmid, IPC_RMID, nullptr);
    info.readOnly = False;
    XShmAttach(dpy, &info);
    XSync(dpy, False);
    // As GETSCREEN's first capture does, the first request maps the segment's
    // pages into the server; that is not part of the loop.
    XShmGetImage(dpy, root, img, 0, 0, AllPlanes);
    for (auto _ : state) {
        if (!XShmGetImage(dpy, root, img, 0, 0, AllPlanes)) {
            state.SkipWithError("XShmGetImage failed");
            break;
        }
        benchmark::DoNotOptimize(img->data);
        benchmark::ClobberMemory();
    }
    state.counters["width"] = img->width;
    state.counters["height"] = img->height;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * int64_t{img->width} * img->height * 4);
    XShmDetach(dpy, &info);
    XSync(dpy, False);
    shmdt(info.shmaddr);
    img->data = nullptr;
    XDestroyImage(img);
    XCloseDisplay(dpy);
}
BENCHMARK(BM_BareXShmGetImage)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
