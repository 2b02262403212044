#include "platform/OpenDesktop.h"

#ifdef _WIN32
#include "platform/win/WinDesktop.h"
#else
#include "platform/x11/X11Desktop.h"
#endif

namespace mrv {

std::unique_ptr<DesktopBackend> OpenDesktop(DesktopOptions options, std::string& error) {
    if (options.dryRun) {
        auto fake = std::make_unique<FakePlatform>();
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
    return OpenX11Desktop(error, std::move(options.playSound), options.globalHotkeys);
#endif
}

}  // namespace mrv
