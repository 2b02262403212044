#include "platform/OpenDesktop.h"

#include "platform/x11/X11Desktop.h"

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
    return OpenX11Desktop(error, std::move(options.playSound));
}

}  // namespace mrv
