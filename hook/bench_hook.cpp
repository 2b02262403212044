// How fast the recording hook delivers a burst of motion events: N events are
// made with XTest as fast as the server takes them; every one must arrive.
// Usage: mrv_hook_bench [events]   (needs DISPLAY; run under xvfb-run)
#include <dlfcn.h>
#include <sys/resource.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "mrv_hook.h"

namespace {

std::atomic<long> g_count{0};
std::atomic<long> g_lastX{-1};
std::atomic<long> g_outOfOrder{0};

int32_t onEvent(int32_t, uintptr_t, const MrvEventMsg* msg) {
    if (msg->message == 512) {
        // x runs 0, 1, 2, ... 999, 0, ...: each event follows the one before.
        const long expect = (g_lastX.load(std::memory_order_relaxed) + 1) % 1000;
        if (g_lastX.load(std::memory_order_relaxed) >= 0 && msg->paramL != expect) ++g_outOfOrder;
        g_lastX.store(msg->paramL, std::memory_order_relaxed);
        g_count.fetch_add(1, std::memory_order_release);
        g_count.notify_all();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const long n = argc > 1 ? std::atol(argv[1]) : 10000;
    void* lib = dlopen(MRV_HOOK_PATH, RTLD_NOW);
    if (!lib) return std::fprintf(stderr, "%s\n", dlerror()), 1;
    auto sethook = reinterpret_cast<MrvSetHookFn>(dlsym(lib, "sethook"));
    auto killhook = reinterpret_cast<MrvKillHookFn>(dlsym(lib, "killhook"));
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy || !sethook || !killhook) return std::fprintf(stderr, "no display or exports\n"), 1;

    XTestFakeMotionEvent(dpy, -1, 999, 500, 0);  // so that the burst starts at a new place
    XSync(dpy, False);
    sethook(onEvent);

    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    for (long i = 0; i < n; ++i) XTestFakeMotionEvent(dpy, -1, static_cast<int>(i % 1000), 500, 0);
    XSync(dpy, False);
    const auto sent = Clock::now();
    while (g_count.load(std::memory_order_acquire) < n && Clock::now() - sent < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    const auto done = Clock::now();
    const long got = g_count.load();

    // Latency: one event at a time, from the send to its callback.
    const long single = 200;
    double worst = 0, total = 0;
    for (long i = 0; i < single; ++i) {
        const long before = g_count.load(std::memory_order_acquire);
        const auto t = Clock::now();
        XTestFakeMotionEvent(dpy, -1, static_cast<int>((g_lastX.load() + 1) % 1000), 500, 0);
        XFlush(dpy);
        g_count.wait(before, std::memory_order_acquire);
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - t).count();
        worst = us > worst ? us : worst;
        total += us;
    }

    // The cost of an idle recording: the process's CPU time over 2 s.
    auto cpu = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
               static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
    };
    const double cpu0 = cpu();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double idleCpu = cpu() - cpu0;
    killhook();

    auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::printf("events sent %ld, delivered %ld, out of order %ld\n", n, got, g_outOfOrder.load());
    std::printf("sending took %.1f ms; last delivery %.1f ms after the burst was sent\n", ms(sent - t0),
                ms(done - sent));
    std::printf("delivered %.0f events/s (from the first send to the last delivery)\n", got / (ms(done - t0) / 1000));
    std::printf("single events: mean %.0f us, worst %.0f us from send to callback\n", total / single, worst);
    std::printf("idle recording: %.1f ms of CPU per second in this process\n", idleCpu / 2);
    XCloseDisplay(dpy);
    dlclose(lib);
    return got == n && g_outOfOrder == 0 ? 0 : 2;
}
