/*
 * Picks and opens the desktop backend. A dry run gets a FakePlatform that really sleeps, keeps no
 * call list and streams each call to the trace. Windows builds always open the Windows desktop.
 * Elsewhere a named backend is checked first. Wayland is tried when it is asked for, or when no
 * name is given and WAYLAND_DISPLAY is set and not empty. X11 is the fallback, and a Wayland
 * failure reason is added to its error.
 */
#include "platform/OpenDesktop.h"

#ifdef _WIN32
#include "platform/win/WinDesktop.h"
#else
#include <cstdlib>

#include "platform/x11/X11Desktop.h"
#endif
#ifdef MORVANE_HAVE_WAYLAND
#include "platform/wayland/WaylandDesktop.h"
#endif

namespace mrv {

bool IsBackendName(const std::string& name) { return name == "x11" || name == "wayland"; }

std::unique_ptr<DesktopBackend> OpenDesktop(DesktopOptions options, std::string& error) {
    if (options.dryRun) {
        auto fake = std::make_unique<FakePlatform>();
        // Real sleeps keep a dry run's timing close to a real run's.
        fake->setSleepsForReal(true);
        fake->setKeepCalls(false);
        fake->setObserver(std::move(options.trace));
        fake->setScreen(std::move(options.screen));
        return fake;
    }
#ifdef _WIN32
    // Windows plays the sounds itself (winmm) and is always there to talk to.
    (void)error;
    return OpenWinDesktop();
#else
    const std::string& want = options.backend;
    if (!want.empty() && !IsBackendName(want)) {
        error = "unknown backend \"" + want + "\" (x11 or wayland)";
        return nullptr;
    }
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string waylandWhy;
    // With no backend named, WAYLAND_DISPLAY="wayland-0" tries Wayland, while an unset or empty
    // variable goes straight to X11.
    if (want == "wayland" || (want.empty() && wayland && *wayland)) {
#ifdef MORVANE_HAVE_WAYLAND
        if (auto desktop = OpenWaylandDesktop(waylandWhy, options.playSound, options.globalHotkeys)) return desktop;
#else
        waylandWhy = "this build has no Wayland backend";
#endif
        // An explicit "wayland" never falls back to X11; the Wayland reason becomes the error.
        if (want == "wayland") {
            error = waylandWhy;
            return nullptr;
        }
    }
    // Programs under XWayland are still reached through X11.
    auto desktop = OpenX11Desktop(error, std::move(options.playSound), options.globalHotkeys);
    // Only a failed Wayland attempt with a reason extends the X11 error, giving "<x11 reason>; and
    // Wayland: <reason>".
    if (!desktop && !waylandWhy.empty()) error += "; and Wayland: " + waylandWhy;
    return desktop;
#endif
}

}  // namespace mrv
