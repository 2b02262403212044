#pragma once
// Files of text lines (scripts, config.ini): single-byte text kept byte for byte.
#include <string>
#include <string_view>
#include <vector>

#include "core/SafeFile.h"  // WriteFileAtomically
#include "core/LineStore.h"

namespace mrv {

// Drops every space outside double quotes: a script line as it is executed.
std::string StripSpaces(std::string_view line);
// The same for the bytes [first, last), written from out on (out may be first,
// to strip in place); returns where the stripped bytes end.
char* StripSpacesTo(const char* first, const char* last, char* out);

// The largest file ReadLines takes: far above any script or config.ini, far
// below what would exhaust the memory.
constexpr size_t kMaxTextFileBytes = 64u << 20;

// Reads a file into lines; CR, LF and CR LF all end a line, and a last line
// needs no end. Returns false (lines untouched) when the file cannot be read:
// it is missing, unreadable, not a regular file (a directory, a device such as
// /dev/zero, a FIFO) or larger than maxBytes. Never throws.
bool ReadLines(const std::string& path, std::vector<std::string>& lines, std::string* error = nullptr,
               size_t maxBytes = kMaxTextFileBytes);
// The same into one compact store: the file's bytes once, and four bytes a line.
bool ReadLines(const std::string& path, LineStore& lines, std::string* error = nullptr,
               size_t maxBytes = kMaxTextFileBytes);
// Splits text the way ReadLines splits a file.
std::vector<std::string> SplitLines(const std::string& bytes);

// Writes each line followed by CR LF with WriteFileAtomically: a failed save
// leaves the old file whole. Returns false when nothing could be written.
bool WriteLines(const std::string& path, const std::vector<std::string>& lines, std::string* error = nullptr);

}  // namespace mrv
