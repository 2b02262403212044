#pragma once
// Schedule files (.sch): one event per line, "time text, one space, event
// text", Windows-1251, CR LF after every line, no header; the done mark is not
// stored. Reading takes CR, LF or CR LF; the first space of a line splits it.
#include <string>
#include <vector>

#include "scheduler/Scheduler.h"

namespace mrv {

// One file line (Windows-1251 bytes) as an event with a blank mark. A line
// without a space is all event text with an empty time.
ScheduleEvent ParseScheduleLine(const std::string& bytes);
// An event as a file line (Windows-1251 bytes). An OPEN whose file was never
// chosen has an empty event text and so ends in the separating space.
std::string ScheduleLine(const ScheduleEvent& event);

// False (events untouched, the reason in *error) when the file cannot be read.
bool ReadScheduleFile(const std::string& path, std::vector<ScheduleEvent>& events, std::string* error = nullptr);
// Writes beside the file and renames over it, so a failed save leaves the old
// file whole. False, and why in error, when nothing was written.
bool WriteScheduleFile(const std::string& path, const std::vector<ScheduleEvent>& events,
                       std::string* error = nullptr);

// The OPEN event's reader: the script file's lines as they are, or false when
// the name cannot be a file or the file cannot be read.
bool ReadOpenFile(const std::string& name, std::vector<std::string>& lines);

}  // namespace mrv
