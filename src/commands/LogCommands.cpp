#include "commands/LogCommands.h"

#include <cstdio>

#include "core/FilePath.h"
#include "core/MainView.h"
#include "platform/Cp1251.h"

namespace mrv {

std::string ShortDate(const LocalTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", t.day, t.month, t.year);
    return buf;
}

std::string LongTime(const LocalTime& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return buf;
}

namespace {

bool appendLine(const std::string& path, const std::string& line, bool create) {
    std::FILE* f = OpenFile(path, create ? "ab" : "r+b");
    if (!f) return false;
    bool ok = create || std::fseek(f, 0, SEEK_END) == 0;
    ok = ok && std::fwrite(line.data(), 1, line.size(), f) == line.size();
    ok = ok && std::fwrite("\r\n", 1, 2, f) == 2;
    return std::fclose(f) == 0 && ok;
}

}  // namespace

bool LogCommands::WriteSessionHeader() {
    LocalTime t = system_.localTime();
    return appendLine(logPath(), "----- Begin session " + ShortDate(t) + ", " + LongTime(t) + " -----", true);
}

void LogCommands::WriteLogLine(const std::string& text) {
    // log.txt must exist already: a deleted file is not recreated by a script.
    appendLine(logPath(), LongTime(system_.localTime()) + " " + text, false);
    view_.appendLogLine(cp1251::toUtf8(LongTime(system_.localTime()) + " " + text));
}

void LogCommands::DoLogWrite(const std::string& text) { WriteLogLine(text); }

void LogCommands::DoLogWriteValue(const std::string& text, int32_t value) {
    WriteLogLine(text + std::to_string(value));
}

void LogCommands::DoLogClear() { view_.clearLog(); }

void LogCommands::DoLogShow(int32_t flag) { view_.setLogVisible((flag & 0xFF) != 0); }

bool LogCommands::DoIfTime(int32_t h, int32_t m, int32_t s) {
    LocalTime t = system_.localTime();
    if (h != t.hour) return false;
    if (m == -1 && s == -1) return true;
    if (m != t.minute) return false;
    return s == -1 || s == t.second;
}

}  // namespace mrv
