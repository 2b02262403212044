/*
 * Plays a sound file only when SoundsOn is exactly 1, passing the system the user folder's copy or
 * else the shared folder's.
 */
#include "commands/Sounds.h"

#include <filesystem>
#include <system_error>

#include "core/FilePath.h"
#include "core/Settings.h"

namespace mrv {

void Sounds::PlaySoundFile(const std::string& path) {
    if (settings_.SoundsOn != 1) return;
    system_.playSound(pathOf(path));
}

std::string Sounds::pathOf(const std::string& path) const {
    if (shareDir_.empty() || shareDir_ == userDir_) return userDir_ + path;
    std::error_code ec;
    // An error from exists reads as absent, so shareDir is used.
    if (std::filesystem::exists(PathFromUtf8(userDir_ + path), ec)) return userDir_ + path;
    return shareDir_ + path;
}

}  // namespace mrv
