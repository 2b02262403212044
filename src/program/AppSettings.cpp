#include "program/AppSettings.h"

#include "program/IniFile.h"

namespace mrv {

void ReadLiveSettings(const IniFile& ini, Settings& s) {
    s.OnTop = ini.readInteger("window", "ontop", 0);
    s.Translucent = ini.readInteger("window", "trans", 0);
    s.BalloonsOn = ini.readInteger("window", "hints", 0);
    s.SoundsOn = ini.readInteger("window", "sound", 0);
    s.UpdateCheckOn = ini.readInteger("window", "aupd", 0);
    s.RecordMoves = ini.readInteger("core", "mmrec", 0);
    s.GentleMode = ini.readInteger("core", "sleep", 0);
    s.PriorityLevel = ini.readInteger("core", "prior", 0);
    s.ReleaseOnStop = ini.readInteger("core", "release", 0);
}

LoadedSettings ReadLoadedSettings(const IniFile& ini) {
    LoadedSettings l;
    ReadLiveSettings(ini, l.live);
    l.left = ini.readInteger("window", "left", 200);
    l.top = ini.readInteger("window", "top", 200);
    return l;
}

}  // namespace mrv
