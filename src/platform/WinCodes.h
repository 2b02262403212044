#pragma once
// The numbers of the Windows calls the script commands stand on: flags of
// mouse_event and keybd_event, window messages and MapVirtualKey's map types.
// The values are Windows' own; the names are not, because <windows.h> defines
// its names (MOUSEEVENTF_*, KEYEVENTF_*, WM_*, MAPVK_*) as macros and a Windows
// backend includes it beside this header.
#include <cstdint>

namespace mrv {

// Flags of Input::mouseEvent.
namespace MouseFlag {
inline constexpr uint32_t LeftDown = 0x0002;
inline constexpr uint32_t LeftUp = 0x0004;
inline constexpr uint32_t RightDown = 0x0008;
inline constexpr uint32_t RightUp = 0x0010;
}  // namespace MouseFlag

// Flags of Input::keybdEvent.
namespace KeyFlag {
inline constexpr uint32_t ExtendedKey = 0x0001;
inline constexpr uint32_t KeyUp = 0x0002;
}  // namespace KeyFlag

// Window messages (WindowControl::postMessage and sendMessage, and the
// messages of the recording hook's events).
namespace Msg {
inline constexpr uint32_t SetFocus = 0x0007;
inline constexpr uint32_t KeyDown = 0x0100;
inline constexpr uint32_t KeyUp = 0x0101;
inline constexpr uint32_t Char = 0x0102;
inline constexpr uint32_t SysKeyDown = 0x0104;
inline constexpr uint32_t SysKeyUp = 0x0105;
inline constexpr uint32_t MouseMove = 0x0200;
inline constexpr uint32_t LButtonDown = 0x0201;
inline constexpr uint32_t LButtonUp = 0x0202;
inline constexpr uint32_t LButtonDblClk = 0x0203;
inline constexpr uint32_t RButtonDown = 0x0204;
inline constexpr uint32_t RButtonUp = 0x0205;
}  // namespace Msg

// Map types of Input::mapVirtualKey.
namespace MapVk {
inline constexpr uint32_t VkToVsc = 0;
inline constexpr uint32_t VscToVk = 1;
}  // namespace MapVk

}  // namespace mrv
