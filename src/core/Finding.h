#pragma once
// One thing the script checker found: the checker (engine) makes them, the
// command line prints them and the editor window marks them beside the text.
#include <string>

namespace mrv {

struct Finding {
    enum Severity { Error, Warning };
    int line = 0;  // counted from 1; 0 for the script as a whole
    Severity severity = Error;
    std::string message;  // the script's own bytes (Windows-1251) may appear in it

    bool operator==(const Finding&) const = default;
};

}  // namespace mrv
