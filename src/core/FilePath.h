#pragma once
// File names inside the program are UTF-8 strings. On POSIX they are the
// bytes the system takes; on Windows the narrow C and C++ calls would read
// them in the ANSI code page, so a folder named in Cyrillic would not open.
// These go through UTF-16 there and change nothing elsewhere.
#include <cstdio>
#include <filesystem>
#include <string>

namespace mrv {

std::filesystem::path PathFromUtf8(const std::string& utf8);
std::string Utf8FromPath(const std::filesystem::path& path);
// std::fopen with a UTF-8 name.
std::FILE* OpenFile(const std::string& utf8Path, const char* mode);

}  // namespace mrv
