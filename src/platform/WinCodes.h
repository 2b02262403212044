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
enum : uint32_t { LeftDown = 0x0002, LeftUp = 0x0004, RightDown = 0x0008, RightUp = 0x0010 };
}

// Flags of Input::keybdEvent.
namespace KeyFlag {
enum : uint32_t { ExtendedKey = 0x0001, KeyUp = 0x0002 };
}

// Window messages (WindowControl::postMessage and sendMessage, and the
// messages of the recording hook's events).
namespace Msg {
enum : uint32_t { SetFocus = 0x0007 };
enum : uint32_t { KeyDown = 0x0100, KeyUp = 0x0101, Char = 0x0102, SysKeyDown = 0x0104, SysKeyUp = 0x0105 };
enum : uint32_t {
    MouseMove = 0x0200, LButtonDown = 0x0201, LButtonUp = 0x0202, LButtonDblClk = 0x0203,
    RButtonDown = 0x0204, RButtonUp = 0x0205,
};
}  // namespace Msg

// Map types of Input::mapVirtualKey.
namespace MapVk {
enum : uint32_t { VkToVsc = 0, VscToVk = 1 };
}

}  // namespace mrv
