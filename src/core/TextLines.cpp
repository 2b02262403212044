#include "core/TextLines.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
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
    // Counted first and each line made at its exact size: a big script takes
    // its own size once more, not the slack of growing vectors and strings.
    auto isEnd = [](char c) { return c == '\r' || c == '\n'; };
    size_t count = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (!isEnd(bytes[i])) continue;
        ++count;
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    }
    if (!bytes.empty() && !isEnd(bytes.back())) ++count;
    std::vector<std::string> lines;
    lines.reserve(count);
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (!isEnd(bytes[i])) continue;
        lines.emplace_back(bytes, start, i - start);
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < bytes.size()) lines.emplace_back(bytes, start, bytes.size() - start);
    return lines;
}

namespace {

std::string SizeText(size_t bytes) {
    return bytes % (1u << 20) == 0 ? std::to_string(bytes >> 20) + " MB" : std::to_string(bytes) + " bytes";
}

// The file's bytes, or false and a reason.
bool ReadBytes(const std::string& path, size_t maxBytes, std::string& bytes, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Looked at before opening: opening a FIFO would wait for a writer, and a
    // device such as /dev/zero never ends.
    const fs::file_status st = fs::status(PathFromUtf8(path), ec);
    if (ec) {
        error = std::strerror(ec.value());
        return false;
    }
    if (st.type() == fs::file_type::directory) {
        error = "is a directory";
        return false;
    }
    if (st.type() != fs::file_type::regular) {
        error = "is not a regular file";
        return false;
    }
    const uintmax_t size = fs::file_size(PathFromUtf8(path), ec);
    if (!ec && size > maxBytes) {
        error = "is larger than " + SizeText(maxBytes);
        return false;
    }
    std::FILE* f = OpenRegularFile(path, OpenFor::Read, &error);  // still regular when opened
    if (!f) return false;
    if (!ec) bytes.reserve(static_cast<size_t>(size));
    char buf[65536];
    size_t n;
    // The limit holds for a file that grows while read, or tells no size (/proc).
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        if (n > maxBytes - bytes.size()) {
            std::fclose(f);
            error = "is larger than " + SizeText(maxBytes);
            return false;
        }
        bytes.append(buf, n);
    }
    const bool failed = std::ferror(f) != 0;
    const int readErrno = errno;
    std::fclose(f);
    if (failed) {
        error = std::strerror(readErrno);
        return false;
    }
    return true;
}

}  // namespace

bool ReadLines(const std::string& path, std::vector<std::string>& lines, std::string* error, size_t maxBytes) {
    std::string reason;
    try {
        std::string bytes;
        if (ReadBytes(path, maxBytes, bytes, reason)) {
            std::vector<std::string> read = SplitLines(bytes);
            lines = std::move(read);
            return true;
        }
    } catch (const std::bad_alloc&) {
        reason = "not enough memory to read it";
    }
    if (error) *error = reason;
    return false;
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
