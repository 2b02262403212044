#pragma once
// The log commands: log.txt, the log window, and the time-of-day test.
#include <cstdint>
#include <string>

#include "platform/System.h"

namespace mrv {

class MainView;

// "dd.mm.yyyy" and "hh:mm:ss"
std::string ShortDate(const LocalTime& t);
std::string LongTime(const LocalTime& t);

class LogCommands {
public:
    LogCommands(System& system, MainView& view, std::string appDir)
        : system_(system), view_(view), appDir_(std::move(appDir)) {}

    // "----- Begin session <date>, <time> -----", creating log.txt when missing.
    // Returns false, and why in error, when the file cannot be written (a
    // log.txt that is no regular file is not opened).
    bool WriteSessionHeader(std::string* error = nullptr);
    void DoLogWrite(const std::string& text);
    void DoLogWriteValue(const std::string& text, int32_t value);
    void DoLogClear();
    void DoLogShow(int32_t flag);
    bool DoIfTime(int32_t h, int32_t m, int32_t s);

    std::string logPath() const { return appDir_ + "log.txt"; }

private:
    void WriteLogLine(const std::string& text);

    System& system_;
    MainView& view_;
    std::string appDir_;
};

}  // namespace mrv
