#pragma once
#include <stdexcept>
#include <string>

namespace mrv {

// Raised inside a script step; it ends the step and the run's worker.
class ScriptError : public std::runtime_error {
public:
    explicit ScriptError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace mrv
