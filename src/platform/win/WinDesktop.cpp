#include "platform/win/WinDesktop.h"

#include "platform/win/WinCapture.h"
#include "platform/win/WinHookLoader.h"
#include "platform/win/WinHotkeys.h"
#include "platform/win/WinInput.h"
#include "platform/win/WinSystem.h"
#include "platform/win/WinWindows.h"

namespace mrv {
namespace {

class WinDesktop final : public DesktopBackend {
public:
    Desktop desktop() override { return {input_, windows_, capture_, system_, hooks_, &hotkeys_}; }

private:
    win::WinInput input_;
    win::WinWindows windows_;
    win::WinCapture capture_;
    win::WinSystem system_;
    win::WinHookLoader hooks_;
    win::WinHotkeys hotkeys_;
};

}  // namespace

std::unique_ptr<DesktopBackend> OpenWinDesktop() {
    win::UsePhysicalPixels();
    return std::make_unique<WinDesktop>();
}

}  // namespace mrv
