#include "app/AppDir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/FilePath.h"
#ifdef _WIN32
#include "platform/win/WinSystem.h"
#include "platform/win/WinText.h"
#endif

namespace mrv {
namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';

std::string ExecutableFolder() { return win::ProgramDir(); }

std::string HomeFromEnvironment() {
    const wchar_t* home = _wgetenv(L"MORVANE_HOME");
    return home ? win::Narrow(home) : std::string();
}
#else
constexpr char kSeparator = '/';

std::string ExecutableFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::string HomeFromEnvironment() {
    const char* home = std::getenv("MORVANE_HOME");
    return home ? home : std::string();
}
#endif

std::string WithSeparator(std::string s) {
    if (s.empty() || (s.back() != '/' && s.back() != kSeparator)) s += kSeparator;
    return s;
}

}  // namespace

std::string ProgramDir() { return WithSeparator(ExecutableFolder()); }

std::string ProgramAppDir() {
    std::string dir = HomeFromEnvironment();
    if (dir.empty()) dir = ExecutableFolder();
    if (dir.empty()) {
        std::error_code ec;
        dir = Utf8FromPath(std::filesystem::current_path(ec));
    }
    return WithSeparator(dir);
}

}  // namespace mrv
