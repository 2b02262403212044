#pragma once
// The recording hook library (hook/mrv_hook.h), loaded from a file.
#include <functional>
#include <memory>
#include <string>

#include "mrv_hook.h"

namespace mrv {

// One input event as the library reports it: message (one of Msg), paramL,
// paramH, time, hwnd.
using HookRecord = MrvEventMsg;

// A loaded library. The exports are looked up immediately before each call; a
// missing export makes the call do nothing and return false.
class HookLibrary {
public:
    using Callback = std::function<void(const HookRecord&)>;
    virtual ~HookLibrary() = default;
    virtual bool sethook(Callback callback) = 0;
    virtual bool killhook() = 0;
};

// The library's file name, looked for in the program's library folder.
#ifdef _WIN32
inline constexpr const char* kHookLibraryName = "mrv_hook.dll";
#else
inline constexpr const char* kHookLibraryName = "mrv_hook.so";
#endif

class HookLoader {
public:
    virtual ~HookLoader() = default;
    // From a full path only; nullptr when it cannot be loaded.
    virtual std::unique_ptr<HookLibrary> loadHookLibrary(const std::string& fullPath) = 0;
};

}  // namespace mrv
