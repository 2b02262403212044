#pragma once
#include <string>

#include "engine/Settings.h"

namespace mrv {

class IniFile;

// Reads the live settings kept in config.ini, with the defaults used at start-up.
void ReadLiveSettings(const IniFile& ini, Settings& settings);

}  // namespace mrv
