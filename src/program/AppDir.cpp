#include "program/AppDir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/FilePath.h"
#ifndef MORVANE_LIBDIR
#error "MORVANE_LIBDIR is set by the build"
#endif
#ifdef _WIN32
#include "platform/win/WinSystem.h"
#include "platform/win/WinText.h"
#endif

namespace mrv {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

std::string withSlash(std::string s) {
    if (s.empty() || (s.back() != '/' && s.back() != kSeparator)) s += kSeparator;
    return s;
}

// MORVANE_HOME in UTF-8, empty when unset.
std::string homeFromEnvironment() {
#ifdef _WIN32
    const wchar_t* home = _wgetenv(L"MORVANE_HOME");
    return home ? win::Narrow(home) : std::string();
#else
    const char* home = std::getenv("MORVANE_HOME");
    return home ? home : std::string();
#endif
}

// The installation prefix when exeDir is PREFIX/bin/ or PREFIX/libexec/morvane/
// and PREFIX/share/morvane/ exists; empty otherwise. A Windows copy is never
// installed in this sense: it keeps its files beside itself.
std::string installPrefix(const std::string& exeDir) {
#ifdef _WIN32
    (void)exeDir;
    return {};
#else
    fs::path dir = fs::path(exeDir).lexically_normal();
    if (dir.filename().empty()) dir = dir.parent_path();
    fs::path prefix;
    if (dir.filename() == "bin")
        prefix = dir.parent_path();
    else if (dir.filename() == "morvane" && dir.parent_path().filename() == "libexec")
        prefix = dir.parent_path().parent_path();
    else
        return {};
    std::error_code ec;
    if (!fs::is_directory(prefix / "share" / "morvane", ec)) return {};
    return withSlash(prefix.string());
#endif
}

// An XDG base folder: the variable when it holds an absolute path, else HOME + fallback.
std::string xdgDir(const char* value, const char* home, const char* fallback) {
    if (value && value[0] == '/') return withSlash(value);
    return withSlash(std::string(home && *home ? home : "/tmp") + "/" + fallback);
}

}  // namespace

std::string ProgramDir() {
#ifdef _WIN32
    return withSlash(win::ProgramDir());
#else
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return withSlash(ec ? std::string() : exe.parent_path().string());
#endif
}

AppPaths PathsFor(const std::string& exeDir, const char* morvaneHome, const char* xdgConfig, const char* xdgData,
                  const char* home) {
    AppPaths p;
    const std::string prefix = installPrefix(exeDir);
    p.installed = !prefix.empty();
    p.libs = p.installed ? prefix + MORVANE_LIBDIR : withSlash(exeDir);
    if (morvaneHome && *morvaneHome) {
        p.config = p.data = p.share = withSlash(morvaneHome);
    } else if (p.installed) {
        p.config = xdgDir(xdgConfig, home, ".config") + "morvane/";
        p.data = xdgDir(xdgData, home, ".local/share") + "morvane/";
        p.share = prefix + "share/morvane/";
    } else {
        p.config = p.data = p.share = withSlash(exeDir);
    }
    return p;
}

AppPaths ProgramPaths() {
    const std::string morvaneHome = homeFromEnvironment();
    AppPaths p = PathsFor(ProgramDir(), morvaneHome.c_str(), std::getenv("XDG_CONFIG_HOME"),
                          std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (p.installed) {
        // The folders an installed copy writes into may not exist yet.
        std::error_code ec;
        fs::create_directories(p.config, ec);
        fs::create_directories(p.data, ec);
    }
    return p;
}

}  // namespace mrv
