#pragma once
#include <cstdint>
#include <string>

#include "engine/Settings.h"

namespace mrv {

class IniFile;

// Reads the live settings kept in config.ini, with the defaults used at start-up.
void ReadLiveSettings(const IniFile& ini, Settings& settings);

// Everything the main window takes from config.ini at each showing.
struct LoadedSettings {
    Settings live;
    int32_t left = 200, top = 200;
    int32_t hotkeyCtrl = 0, hotkeyAlt = 0;
    // Key names of the five hotkeys, in the order they are registered.
    std::string ins1, cwnd, start, stop, record;
};
LoadedSettings ReadLoadedSettings(const IniFile& ini);

}  // namespace mrv
