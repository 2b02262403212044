#include "commands/Sounds.h"

#include "core/Settings.h"

namespace mrv {

void Sounds::PlaySoundFile(const std::string& path) {
    if (settings_.SoundsOn != 1) return;
    system_.playSound(appDir_ + path);
}

}  // namespace mrv
