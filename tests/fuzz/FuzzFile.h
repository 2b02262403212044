#pragma once
// The readers under test take a path: each input is written to a file of this
// process's own first.
#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

namespace mrv::fuzz {

inline std::string WriteInput(const char* stem, const uint8_t* data, size_t size) {
    const std::string path = "/tmp/morvane-fuzz-" + std::to_string(getpid()) + "-" + stem;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

}  // namespace mrv::fuzz
