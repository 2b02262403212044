#pragma once
// The parts of the platform that are the operating system's rather than the
// desktop's: time, sleeping, thread priority, processes, sounds, opening files
// and loading the hook library. Desktop backends derive from it.
#include <functional>

#include "platform/Platform.h"

namespace mrv {

class PosixSystem : public Platform {
public:
    void sleep(uint32_t ms) override;
    uint32_t tickCount() override;
    LocalTime localTime() override;
    void setCurrentThreadPriority(int priority) override;
    std::string processExePath(uint32_t pid) override;
    void playSound(const std::string& path) override;
    bool openWithDesktop(const std::string& target) override;
    std::unique_ptr<HookLibrary> loadHookLibrary(const std::string& fullPath) override;
    HotkeyService* hotkeys() override { return nullptr; }

    // Who plays sounds (the windows bring a player of their own); none: silence.
    void setSoundPlayer(std::function<void(const std::string&)> player) { soundPlayer_ = std::move(player); }

private:
    std::function<void(const std::string&)> soundPlayer_;
};

}  // namespace mrv
