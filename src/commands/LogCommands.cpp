#include "commands/LogCommands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/SafeFile.h"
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

// Only a regular log.txt is written: a FIFO of that name would hold the
// program in open() until something read it.
bool appendLine(const std::string& path, const std::string& line, bool create, std::string* error = nullptr) {
    std::FILE* f = OpenRegularFile(path, create ? OpenFor::Append : OpenFor::AppendExisting, error);
    if (!f) return false;
    const bool written = std::fwrite(line.data(), 1, line.size(), f) == line.size() && std::fwrite("\r\n", 1, 2, f) == 2;
    int failure = written ? 0 : (errno ? errno : EIO);
    if (std::fclose(f) != 0 && !failure) failure = errno ? errno : EIO;
    if (failure && error) *error = std::strerror(failure);
    return failure == 0;
}

}  // namespace

bool LogCommands::WriteSessionHeader(std::string* error) {
    LocalTime t = system_.localTime();
    return appendLine(logPath(), "----- Begin session " + ShortDate(t) + ", " + LongTime(t) + " -----", true, error);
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
