#pragma once
// Text and handles at the Windows boundary. Inside the program text is UTF-8
// and a window is a signed 32-bit number; the system wants UTF-16 and HWNDs.
// No Windows header is included here.
#include <string>

#include "platform/Types.h"

namespace mrv::win {

// Invalid UTF-8 bytes become U+FFFD; the conversion never fails.
std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& utf16);

// A window handle as the system takes it (an HWND, sign-extended as 64-bit
// Windows does for handles passed through 32 bits), and back.
void* HandleFromWindow(WindowHandle hwnd);
WindowHandle WindowFromHandle(const void* handle);

}  // namespace mrv::win
