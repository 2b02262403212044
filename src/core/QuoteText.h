#pragma once
// Text that an error message quotes (a field of a script line, an argument).
#include <cstddef>
#include <string>
#include <string_view>

namespace mrv {

// The text in single quotes, cut after maxBytes bytes (then "..." follows the
// closing quote), with control bytes and NUL written as \xNN, so that a message
// stays one short line whatever the text holds. A cut never splits a UTF-8
// character.
std::string QuoteText(std::string_view text, size_t maxBytes = 80);

}  // namespace mrv
