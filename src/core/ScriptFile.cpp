/*
 * Reads and writes script files by passing the work to the line routines of core/TextLines.h, so
 * scripts get the same line splitting, size limit and whole-file save.
 */
#include "core/ScriptFile.h"

#include "core/TextLines.h"

namespace mrv {

bool ReadScriptFile(const std::string& path, std::vector<std::string>& lines, std::string* error) {
    return ReadLines(path, lines, error);
}

bool ReadScriptFile(const std::string& path, LineStore& lines, std::string* error) {
    return ReadLines(path, lines, error);
}

bool WriteScriptFile(const std::string& path, const std::vector<std::string>& lines, std::string* error) {
    return WriteLines(path, lines, error);
}

}  // namespace mrv
