#pragma once
// Script texts are single-byte Windows-1251; these convert them for the screen
// and the terminal.
#include <cstdint>
#include <string>
#include <string_view>

namespace mrv::cp1251 {

char32_t toUnicode(uint8_t byte);          // U+FFFD for the one unassigned byte (0x98)
std::string toUtf8(const std::string& bytes);
// Windows-1251 bytes of UTF-8 text; characters without a byte become '?'.
std::string fromUtf8(const std::string& utf8);
// Windows-1251 byte of a code point; returns false when the code point has none.
bool fromUnicode(char32_t cp, uint8_t& byte);

// The same both ways without losing a byte, for texts that are edited and saved
// back: 0x98, the one byte without a character, travels as the control
// character U+0098 and comes back as 0x98, and NUL stays NUL. Characters that
// have no byte become '?', and so do malformed UTF-8 bytes.
std::string toUtf8Lossless(std::string_view bytes);
std::string fromUtf8Lossless(std::string_view utf8);

// UTF-8 itself, for the converters here and elsewhere: appends the encoding of
// a code point below U+10000; decodes the character at i and moves i past it,
// or past one byte and returns false when the sequence there is malformed.
void appendUtf8(std::string& out, char32_t cp);
bool decodeUtf8(std::string_view s, size_t& i, char32_t& cp);

}  // namespace mrv::cp1251
