#pragma once
// The program's and the scripts' sounds, played when the settings allow.
#include <string>

#include "platform/System.h"

namespace mrv {

struct Settings;

class Sounds {
public:
    Sounds(System& system, const Settings& settings, std::string appDir)
        : system_(system), settings_(settings), appDir_(std::move(appDir)) {}

    void PlaySoundFile(const std::string& path);
    void DoSound(const std::string& name) { PlaySoundFile("sound/" + name); }
    void DoBeep() { PlaySoundFile("sound/beep.wav"); }

private:
    System& system_;
    const Settings& settings_;
    std::string appDir_;
};

}  // namespace mrv
