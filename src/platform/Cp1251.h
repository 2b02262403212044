#pragma once
// Script texts are single-byte Windows-1251; these convert them for the screen
// and the terminal.
#include <cstdint>
#include <string>

namespace mrv::cp1251 {

char32_t toUnicode(uint8_t byte);          // U+FFFD for the one unassigned byte (0x98)
std::string toUtf8(const std::string& bytes);
// Windows-1251 bytes of UTF-8 text; characters without a byte become '?'.
std::string fromUtf8(const std::string& utf8);
// Windows-1251 byte of a code point; returns false when the code point has none.
bool fromUnicode(char32_t cp, uint8_t& byte);

}  // namespace mrv::cp1251
