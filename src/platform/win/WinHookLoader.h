#pragma once
// The recording library, mrv_hook.dll, loaded by its full path only (so the
// system's search order never picks up another file of that name).
#include <memory>
#include <string>

#include "platform/HookLoader.h"

namespace mrv::win {

class WinHookLoader final : public HookLoader {
public:
    std::unique_ptr<HookLibrary> loadHookLibrary(const std::string& fullPath) override;  // UTF-8
};

// True for "C:\..." and "\\server\share\..." (either slash); false for
// anything the system would search for.
bool IsFullPath(const std::string& path);

}  // namespace mrv::win
