/*
 * Converts schedule events to and from Windows-1251 file lines, and reads and writes whole
 * schedule files through the script file reader and writer. ReadOpenFile is the default reader the
 * scheduler uses for OPEN events.
 */
#include "scheduler/ScheduleFile.h"

#include "core/ScriptFile.h"
#include "platform/Cp1251.h"

namespace mrv {

// Both ways lossless, so that a loaded file saves back byte for byte.
ScheduleEvent ParseScheduleLine(const std::string& bytes) {
    using cp1251::toUtf8Lossless;
    const size_t space = bytes.find(' ');
    // Only the first space splits the line: "12:00:00 OPEN C:\a b.mvs" gives the time "12:00:00"
    // and the text "OPEN C:\a b.mvs".
    if (space == std::string::npos) return {std::string(), toUtf8Lossless(bytes), false};
    return {toUtf8Lossless(bytes.substr(0, space)), toUtf8Lossless(bytes.substr(space + 1)), false};
}

std::string ScheduleLine(const ScheduleEvent& event) {
    return cp1251::fromUtf8Lossless(event.time) + ' ' + cp1251::fromUtf8Lossless(event.text);
}

bool ReadScheduleFile(const std::string& path, std::vector<ScheduleEvent>& events, std::string* error) {
    std::vector<std::string> lines;
    if (!ReadScriptFile(path, lines, error)) return false;
    // The events are cleared only after a successful read, so a failed read leaves the caller's
    // events as they were.
    events.clear();
    events.reserve(lines.size());
    for (const std::string& line : lines) events.push_back(ParseScheduleLine(line));
    return true;
}

bool WriteScheduleFile(const std::string& path, const std::vector<ScheduleEvent>& events, std::string* error) {
    std::vector<std::string> lines;
    lines.reserve(events.size());
    for (const ScheduleEvent& e : events) lines.push_back(ScheduleLine(e));
    return WriteScriptFile(path, lines, error);
}

bool ReadOpenFile(const std::string& name, std::vector<std::string>& lines) {
    // A NUL would cut the name short and open some other file.
    if (name.empty() || name.find('\0') != std::string::npos) return false;
    return ReadScriptFile(name, lines);
}

}  // namespace mrv
