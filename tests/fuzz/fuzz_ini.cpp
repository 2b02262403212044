// The config.ini reader: load, read every setting the program reads, change a
// few values and save.
#include <cstdint>
#include <string>

#include "FuzzFile.h"
#include "program/AppSettings.h"
#include "program/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = mrv::fuzz::WriteInput("config.ini", data, size);
    mrv::IniFile ini(path);
    ini.load();
    mrv::LoadedSettings loaded = mrv::ReadLoadedSettings(ini);
    ini.writeInteger("window", "left", loaded.left);
    ini.writeInteger("window", "top", loaded.top);
    ini.writeString("core", "sleep", ini.readString("core", "sleep", "0"));
    ini.writeString("new section", "key", "value");
    if (ini.readString("new section", "key", "") != "value") __builtin_trap();
    ini.save();
    return 0;
}
