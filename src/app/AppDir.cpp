#include "app/AppDir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace mrv {

std::string ProgramDir() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    std::string s = ec ? std::string() : exe.parent_path().string();
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

std::string ProgramAppDir() {
    namespace fs = std::filesystem;
    fs::path dir;
    if (const char* home = std::getenv("MORVANE_HOME"); home && *home) {
        dir = fs::path(home);
    } else {
        std::error_code ec;
        fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        dir = ec ? fs::current_path(ec) : exe.parent_path();
    }
    std::string s = dir.string();
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

}  // namespace mrv
