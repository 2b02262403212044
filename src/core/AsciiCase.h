#pragma once
// Upper-casing of ASCII letters alone: keywords and key names are ASCII, and
// every other byte (Windows-1251 letters included) stays as it is.
#include <string>

namespace mrv {

constexpr char ToUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string ToUpperAscii(std::string s) {
    for (char& c : s) c = ToUpperAscii(c);
    return s;
}

}  // namespace mrv
