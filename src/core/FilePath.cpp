/*
 * Converts between UTF-8 strings and filesystem paths and opens files by UTF-8 name. On Windows it
 * goes through char8_t strings and _wfopen; elsewhere it passes the bytes unchanged.
 */
#include "core/FilePath.h"

#include <cstring>

namespace mrv {

#ifdef _WIN32

std::filesystem::path PathFromUtf8(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

std::FILE* OpenFile(const std::string& utf8Path, const char* mode) {
    // Widens the mode byte by byte, which holds for ASCII mode letters such as "rb".
    const std::wstring wideMode(mode, mode + std::strlen(mode));
    return _wfopen(PathFromUtf8(utf8Path).c_str(), wideMode.c_str());
}

#else

std::filesystem::path PathFromUtf8(const std::string& utf8) { return std::filesystem::path(utf8); }
std::string Utf8FromPath(const std::filesystem::path& path) { return path.string(); }
std::FILE* OpenFile(const std::string& utf8Path, const char* mode) { return std::fopen(utf8Path.c_str(), mode); }

#endif

}  // namespace mrv
