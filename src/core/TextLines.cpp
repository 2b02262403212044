/*
 * Reads text files into lines and writes lines back with CR LF. A read checks the file's type and
 * size first, opens it through OpenRegularFile, reads it in 64 KiB chunks against a byte limit and
 * hands the bytes to LineStore to split. A write builds the whole text and passes it to
 * WriteFileAtomically. Failures come back as a reason string, and memory errors are caught instead
 * of thrown.
 */
#include "core/TextLines.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>

#include "core/FilePath.h"

namespace mrv {

char* StripSpacesTo(const char* first, const char* last, char* out) {
    bool quoted = false;
    for (; first != last; ++first) {
        const char c = *first;
        // A quote toggles quoting and is itself kept, and an unmatched quote keeps every later
        // space: a "b c" d becomes a"b c"d.
        if (c == '"') quoted = !quoted;
        if (quoted || c != ' ') *out++ = c;
    }
    return out;
}

std::string StripSpaces(std::string_view line) {
    std::string out(line);
    // Stripping into the copy's own buffer works because the write position never passes the read
    // position; the string is then cut to the stripped length.
    out.resize(static_cast<size_t>(StripSpacesTo(line.data(), line.data() + line.size(), out.data()) - out.data()));
    return out;
}

std::vector<std::string> SplitLines(const std::string& bytes) { return LineStore::FromText(bytes).toVector(); }

namespace {

std::string SizeText(size_t bytes) {
    // Whole mebibytes are shown as MB: the default limit 64 << 20 gives "64 MB", while 1000000
    // gives "1000000 bytes".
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
    // When the size cannot be read (ec set), this check is skipped and the read loop below
    // enforces the limit instead.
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
        // The limit is written as a subtraction so the comparison cannot overflow; bytes.size()
        // never exceeds maxBytes at this point.
        if (n > maxBytes - bytes.size()) {
            std::fclose(f);
            error = "is larger than " + SizeText(maxBytes);
            return false;
        }
        bytes.append(buf, n);
    }
    const bool failed = std::ferror(f) != 0;
    // errno is saved before fclose, which may change it.
    const int readErrno = errno;
    std::fclose(f);
    if (failed) {
        error = std::strerror(readErrno);
        return false;
    }
    return true;
}

}  // namespace

bool ReadLines(const std::string& path, LineStore& lines, std::string* error, size_t maxBytes) {
    std::string reason;
    try {
        std::string bytes;
        if (ReadBytes(path, maxBytes, bytes, reason)) {
            // lines is assigned only on success, so a failed read leaves the caller's lines as
            // they were.
            lines = LineStore::FromText(std::move(bytes));
            return true;
        }
    } catch (const std::bad_alloc&) {
        reason = "not enough memory to read it";
    } catch (const std::length_error&) {
        reason = "is too large";
    }
    if (error) *error = reason;
    return false;
}

bool ReadLines(const std::string& path, std::vector<std::string>& lines, std::string* error, size_t maxBytes) {
    LineStore store;
    if (!ReadLines(path, store, error, maxBytes)) return false;
    try {
        lines = store.toVector();
    } catch (const std::bad_alloc&) {
        if (error) *error = "not enough memory to read it";
        return false;
    }
    return true;
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines, std::string* error) {
    std::string bytes;
    size_t total = 0;
    // Two extra bytes a line for CR LF, so the append loop below does not reallocate.
    for (const auto& l : lines) total += l.size() + 2;
    bytes.reserve(total);
    for (const auto& l : lines) {
        bytes += l;
        bytes += "\r\n";
    }
    return WriteFileAtomically(path, bytes, error);
}

}  // namespace mrv
