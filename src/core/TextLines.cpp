#include "core/TextLines.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/FilePath.h"

namespace mrv {

std::string StripSpaces(const std::string& line) {
    std::string out;
    out.reserve(line.size());
    bool quoted = false;
    for (char c : line) {
        if (c == '"') quoted = !quoted;
        if (quoted || c != ' ') out += c;
    }
    return out;
}

std::vector<std::string> SplitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::string current;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(current));
            current.clear();
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        } else {
            current += c;
        }
    }
    if (!current.empty()) lines.push_back(std::move(current));
    return lines;
}

bool ReadLines(const std::string& path, std::vector<std::string>& lines, std::string* error) {
    std::error_code ec;
    if (std::filesystem::is_directory(PathFromUtf8(path), ec)) {
        if (error) *error = "is a directory";
        return false;
    }
    std::FILE* f = OpenFile(path, "rb");
    if (!f) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    std::string bytes;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    const bool failed = std::ferror(f) != 0;
    const int readErrno = errno;
    std::fclose(f);
    if (failed) {
        if (error) *error = std::strerror(readErrno);
        return false;
    }
    lines = SplitLines(bytes);
    return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string* error) {
    namespace fs = std::filesystem;
    static std::atomic<unsigned> counter{0};
    fs::path target = PathFromUtf8(path);
    fs::path temp = target;
    temp += ".tmp" + std::to_string(counter.fetch_add(1));
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            if (error) *error = std::strerror(errno);
            return false;
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            if (error) *error = "write error";
            out.close();
            std::error_code ec;
            fs::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) {
        if (error) *error = ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines, std::string* error) {
    std::string bytes;
    size_t total = 0;
    for (const auto& l : lines) total += l.size() + 2;
    bytes.reserve(total);
    for (const auto& l : lines) {
        bytes += l;
        bytes += "\r\n";
    }
    return WriteFileAtomically(path, bytes, error);
}

}  // namespace mrv
