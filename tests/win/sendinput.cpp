// mrv_sendinput: sends input through SendInput, as a user's mouse and keyboard
// would, for the recording tests. Each action is one SendInput call:
//   mrv_sendinput ACTION...
//   move X Y   the pointer to screen point (X,Y)
//   ldown, lup, rdown, rup
//   key VK     a press and a release of virtual key VK (decimal)
//   down VK, up VK   a press or a release alone (for combinations)
// Exits 0 when every call was accepted, 1 otherwise, 2 for bad arguments.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool send(INPUT in) { return SendInput(1, &in, sizeof in) == 1; }

bool mouse(DWORD flags, LONG dx = 0, LONG dy = 0) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    in.mi.dx = dx;
    in.mi.dy = dy;
    return send(in);
}

bool key(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return send(in);
}

// Absolute coordinates are 0..65535 across the primary screen: the smallest
// value that maps back onto the pixel.
LONG normalise(int v, int size) { return static_cast<LONG>((static_cast<long long>(v) * 65536 + size - 1) / size); }

}  // namespace

int main(int argc, char** argv) {
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "move") == 0 && i + 2 < argc) {
            const int x = std::atoi(argv[++i]), y = std::atoi(argv[++i]);
            ok = mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, normalise(x, w), normalise(y, h)) && ok;
        } else if (std::strcmp(a, "ldown") == 0) {
            ok = mouse(MOUSEEVENTF_LEFTDOWN) && ok;
        } else if (std::strcmp(a, "lup") == 0) {
            ok = mouse(MOUSEEVENTF_LEFTUP) && ok;
        } else if (std::strcmp(a, "rdown") == 0) {
            ok = mouse(MOUSEEVENTF_RIGHTDOWN) && ok;
        } else if (std::strcmp(a, "rup") == 0) {
            ok = mouse(MOUSEEVENTF_RIGHTUP) && ok;
        } else if (std::strcmp(a, "key") == 0 && i + 1 < argc) {
            const WORD vk = static_cast<WORD>(std::atoi(argv[++i]));
            ok = key(vk, false) && key(vk, true) && ok;
        } else if ((std::strcmp(a, "down") == 0 || std::strcmp(a, "up") == 0) && i + 1 < argc) {
            const bool up = a[0] == 'u';
            ok = key(static_cast<WORD>(std::atoi(argv[++i])), up) && ok;
        } else {
            std::fprintf(stderr, "mrv_sendinput: bad action %s\n", a);
            return 2;
        }
    }
    return ok ? 0 : 1;
}
