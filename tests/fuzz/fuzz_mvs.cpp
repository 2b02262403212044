// The .mvs reader, and a write and read back of what it read.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzFile.h"
#include "core/ScriptFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = mrv::fuzz::WriteInput("in.mvs", data, size);
    std::vector<std::string> lines;
    if (!mrv::ReadScriptFile(path, lines)) return 0;
    const std::string copy = path + ".out";
    std::vector<std::string> again;
    if (mrv::WriteScriptFile(copy, lines) && mrv::ReadScriptFile(copy, again) && again != lines) {
        // Lines without CR or LF of their own survive a round trip unchanged.
        bool plain = true;
        for (const auto& l : lines) plain = plain && l.find_first_of("\r\n") == std::string::npos;
        if (plain) __builtin_trap();
    }
    return 0;
}
