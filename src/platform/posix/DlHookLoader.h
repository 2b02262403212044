#pragma once
// Loads the recording hook library with dlopen.
#include "platform/HookLoader.h"

namespace mrv {

class DlHookLoader final : public HookLoader {
public:
    std::unique_ptr<HookLibrary> loadHookLibrary(const std::string& fullPath) override;
};

}  // namespace mrv
