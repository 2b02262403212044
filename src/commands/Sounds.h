#pragma once
// The program's and the scripts' sounds, played when the settings allow.
#include <string>

#include "platform/System.h"

namespace mrv {

struct Settings;

class Sounds {
public:
    // Sound files are looked up under userDir first (where the user may add
    // files), then under shareDir (an installed copy's own, read only); with
    // no shareDir, or the same folder, under userDir alone.
    Sounds(System& system, const Settings& settings, std::string userDir, std::string shareDir = {})
        : system_(system), settings_(settings), userDir_(std::move(userDir)), shareDir_(std::move(shareDir)) {}

    void PlaySoundFile(const std::string& path);
    void DoSound(const std::string& name) { PlaySoundFile("sound/" + name); }
    void DoBeep() { PlaySoundFile("sound/beep.wav"); }

private:
    std::string pathOf(const std::string& path) const;

    System& system_;
    const Settings& settings_;
    std::string userDir_;
    std::string shareDir_;
};

}  // namespace mrv
