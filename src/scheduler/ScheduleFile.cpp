#include "scheduler/ScheduleFile.h"

#include "editor/ScriptFile.h"
#include "platform/Cp1251.h"

namespace mrv {
namespace {

// Byte 0x98 has no character in Windows-1251; it travels as U+0098 so that a
// loaded file saves back byte for byte.
const std::string kUnassignedUtf8 = "\xC2\x98";
constexpr char kUnassignedByte = '\x98';

std::string decode(const std::string& bytes) {
    std::string out;
    size_t from = 0;
    for (size_t at; (at = bytes.find(kUnassignedByte, from)) != std::string::npos; from = at + 1)
        out += cp1251::toUtf8(bytes.substr(from, at - from)) + kUnassignedUtf8;
    return out + cp1251::toUtf8(bytes.substr(from));
}

std::string encode(const std::string& utf8) {
    std::string out;
    size_t from = 0;
    for (size_t at; (at = utf8.find(kUnassignedUtf8, from)) != std::string::npos; from = at + kUnassignedUtf8.size())
        out += cp1251::fromUtf8(utf8.substr(from, at - from)) + kUnassignedByte;
    return out + cp1251::fromUtf8(utf8.substr(from));
}

}  // namespace

ScheduleEvent ParseScheduleLine(const std::string& bytes) {
    const size_t space = bytes.find(' ');
    if (space == std::string::npos) return {std::string(), decode(bytes), false};
    return {decode(bytes.substr(0, space)), decode(bytes.substr(space + 1)), false};
}

std::string ScheduleLine(const ScheduleEvent& event) { return encode(event.time) + ' ' + encode(event.text); }

bool ReadScheduleFile(const std::string& path, std::vector<ScheduleEvent>& events, std::string* error) {
    std::vector<std::string> lines;
    if (!ReadScriptFile(path, lines, error)) return false;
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
