#pragma once
// Script files (.mvs): one script line per text line, written with CR LF.
#include <string>
#include <vector>

#include "core/LineStore.h"

namespace mrv {

// Reads a script; false (lines untouched) when the file cannot be read.
bool ReadScriptFile(const std::string& path, std::vector<std::string>& lines, std::string* error = nullptr);
// The same into one compact store (the player and the checker).
bool ReadScriptFile(const std::string& path, LineStore& lines, std::string* error = nullptr);
// Saves a script through a temporary file and a rename; false when nothing could be written.
bool WriteScriptFile(const std::string& path, const std::vector<std::string>& lines, std::string* error = nullptr);

}  // namespace mrv
