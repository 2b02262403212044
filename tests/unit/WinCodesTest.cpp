// The platform headers compile beside <windows.h>, which defines these names as
// macros, and our constants keep the Windows values. The macros are defined
// here as <windows.h> does, before any platform header.
#define MOUSEEVENTF_LEFTDOWN 0x0002
#define MOUSEEVENTF_LEFTUP 0x0004
#define MOUSEEVENTF_RIGHTDOWN 0x0008
#define MOUSEEVENTF_RIGHTUP 0x0010
#define KEYEVENTF_EXTENDEDKEY 0x0001
#define KEYEVENTF_KEYUP 0x0002
#define WM_SETFOCUS 0x0007
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define MAPVK_VK_TO_VSC 0
#define MAPVK_VSC_TO_VK 1
#define PostMessage PostMessageA
#define SendMessage SendMessageA
#define PlaySound PlaySoundA

#include "platform/Desktop.h"
#include "platform/fake/FakePlatform.h"

namespace mrv {

static_assert(MouseFlag::LeftDown == MOUSEEVENTF_LEFTDOWN && MouseFlag::LeftUp == MOUSEEVENTF_LEFTUP &&
              MouseFlag::RightDown == MOUSEEVENTF_RIGHTDOWN && MouseFlag::RightUp == MOUSEEVENTF_RIGHTUP);
static_assert(KeyFlag::ExtendedKey == KEYEVENTF_EXTENDEDKEY && KeyFlag::KeyUp == KEYEVENTF_KEYUP);
static_assert(Msg::SetFocus == WM_SETFOCUS && Msg::KeyDown == WM_KEYDOWN && Msg::KeyUp == WM_KEYUP &&
              Msg::Char == WM_CHAR && Msg::SysKeyDown == WM_SYSKEYDOWN && Msg::SysKeyUp == WM_SYSKEYUP);
static_assert(Msg::MouseMove == WM_MOUSEMOVE && Msg::LButtonDown == WM_LBUTTONDOWN &&
              Msg::LButtonUp == WM_LBUTTONUP && Msg::LButtonDblClk == WM_LBUTTONDBLCLK &&
              Msg::RButtonDown == WM_RBUTTONDOWN && Msg::RButtonUp == WM_RBUTTONUP);
static_assert(MapVk::VkToVsc == MAPVK_VK_TO_VSC && MapVk::VscToVk == MAPVK_VSC_TO_VK);

}  // namespace mrv
