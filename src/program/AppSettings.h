#pragma once
#include <cstdint>
#include <string>

#include "core/Settings.h"

namespace mrv {

class IniFile;

// Reads the live settings kept in config.ini, with the defaults used at start-up.
void ReadLiveSettings(const IniFile& ini, Settings& settings);

// Everything the main window takes from config.ini at each showing.
struct LoadedSettings {
    Settings live;
    int32_t left = 200, top = 200;
};
LoadedSettings ReadLoadedSettings(const IniFile& ini);

}  // namespace mrv
