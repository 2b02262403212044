// mrv_testwin: a Windows program that the Windows tests aim input at. It opens
// one borderless top-level window (and optionally a child inside it), paints
// it one colour and writes every input and focus message it receives as one
// line, flushed at once, so that a test can see exactly what arrived and where.
//
//   mrv_testwin --geometry WxH+X+Y [--child WxH+X+Y] [--title TEXT] [--fill RRGGBB]
//               [--log FILE] [--seconds N]
//
// The log goes to FILE (UTF-8), or to standard output. First line, once the
// window has been painted:
//   ready window=<hwnd> child=<hwnd or 0> pid=<pid>
// Then one line per message, for example:
//   WM_LBUTTONDOWN x=10 y=20 wParam=1 window=<hwnd>
//   WM_KEYDOWN vk=65 scan=30 lParam=0x1e0001 window=<hwnd>
//   WM_CHAR code=97 lParam=0x1e0001 window=<hwnd>
//   WM_SETFOCUS window=<hwnd>
// Handles and numbers are decimal unless shown with 0x. The program ends when
// its window is closed or after N seconds (default 300).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

// The log is standard output until main opens the --log file; every write through it is followed
// by a flush so that a test reading the file sees each line as soon as it is written.
FILE* g_log = stdout;
COLORREF g_fill = RGB(255, 255, 255);
HWND g_top = nullptr;
HWND g_child = nullptr;
// Stays false until the top window's first paint; until then windowProc logs nothing, so messages
// sent while the windows are being created never reach the log.
bool g_ready = false;

struct Geometry {
    int x = 0, y = 0, w = 0, h = 0;
    // Set only by a successful parse, which lets main tell whether --geometry or --child appeared
    // at all.
    bool given = false;
};

// Reads WxH followed by signed offsets, e.g. "200x100+30-40" gives w=200, h=100, x=30, y=-40; a
// zero or negative size, or any sign other than + or -, is rejected.
bool parseGeometry(const char* s, Geometry& g) {
    int w = 0, h = 0, x = 0, y = 0;
    char sx = 0, sy = 0;
    if (std::sscanf(s, "%dx%d%c%d%c%d", &w, &h, &sx, &x, &sy, &y) != 6 || w <= 0 || h <= 0) return false;
    if ((sx != '+' && sx != '-') || (sy != '+' && sy != '-')) return false;
    g = {sx == '-' ? -x : x, sy == '-' ? -y : y, w, h, true};
    return true;
}

[[noreturn]] void usage(const char* why) {
    std::fprintf(stderr,
                 "mrv_testwin: %s\n"
                 "usage: mrv_testwin --geometry WxH+X+Y [--child WxH+X+Y] [--title TEXT] [--fill RRGGBB]\n"
                 "                   [--log FILE] [--seconds N]\n",
                 why);
    std::exit(2);
}

// Gives handles as unsigned decimal, the form the ready line and every message line use for
// window=.
unsigned long long id(HWND h) { return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(h)); }

const char* mouseName(UINT msg) {
    switch (msg) {
    case WM_MOUSEMOVE: return "WM_MOUSEMOVE";
    case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP: return "WM_LBUTTONUP";
    case WM_LBUTTONDBLCLK: return "WM_LBUTTONDBLCLK";
    case WM_RBUTTONDOWN: return "WM_RBUTTONDOWN";
    case WM_RBUTTONUP: return "WM_RBUTTONUP";
    case WM_RBUTTONDBLCLK: return "WM_RBUTTONDBLCLK";
    case WM_MBUTTONDOWN: return "WM_MBUTTONDOWN";
    case WM_MBUTTONUP: return "WM_MBUTTONUP";
    default: return nullptr;
    }
}

const char* keyName(UINT msg) {
    switch (msg) {
    case WM_KEYDOWN: return "WM_KEYDOWN";
    case WM_KEYUP: return "WM_KEYUP";
    case WM_SYSKEYDOWN: return "WM_SYSKEYDOWN";
    case WM_SYSKEYUP: return "WM_SYSKEYUP";
    default: return nullptr;
    }
}

void logMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Only the low 32 bits of lParam are printed, so the hex field never shows a sign extension.
    const auto lp = static_cast<unsigned long>(static_cast<uint32_t>(lParam));
    if (const char* name = mouseName(msg)) {
        // The coordinates are sign-extended shorts so that points left of or above the client area
        // print as negative numbers.
        const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
        std::fprintf(g_log, "%s x=%d y=%d wParam=%llu window=%llu\n", name, x, y,
                     static_cast<unsigned long long>(wParam), id(hwnd));
    } else if (const char* key = keyName(msg)) {
        // Bits 16 to 24 of lParam are the scan code plus the extended-key bit; for lParam=0x1e0001
        // this gives scan=30.
        std::fprintf(g_log, "%s vk=%llu scan=%lu lParam=0x%lx window=%llu\n", key,
                     static_cast<unsigned long long>(wParam), (lp >> 16) & 0x1FF, lp, id(hwnd));
    } else if (msg == WM_CHAR || msg == WM_SYSCHAR) {
        std::fprintf(g_log, "%s code=%llu lParam=0x%lx window=%llu\n", msg == WM_CHAR ? "WM_CHAR" : "WM_SYSCHAR",
                     static_cast<unsigned long long>(wParam), lp, id(hwnd));
    } else if (msg == WM_MOUSEWHEEL) {
        // The wheel delta is the signed high word of wParam, so a turn toward the user logs a
        // negative value.
        std::fprintf(g_log, "WM_MOUSEWHEEL delta=%d window=%llu\n", static_cast<short>(HIWORD(wParam)), id(hwnd));
    } else if (msg == WM_SETFOCUS || msg == WM_KILLFOCUS) {
        std::fprintf(g_log, "%s other=%llu window=%llu\n", msg == WM_SETFOCUS ? "WM_SETFOCUS" : "WM_KILLFOCUS",
                     static_cast<unsigned long long>(wParam), id(hwnd));
    } else {
        // Any other message leaves the log untouched and skips the flush.
        return;
    }
    std::fflush(g_log);
}

LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (g_ready) logMessage(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HBRUSH brush = CreateSolidBrush(g_fill);
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        // Only the top window's first paint counts. GdiFlush pushes the fill to the screen before
        // "ready" is printed, so a test that waits for that line can already sample the colour.
        if (hwnd == g_top && !g_ready) {
            GdiFlush();
            g_ready = true;
            std::fprintf(g_log, "ready window=%llu child=%llu pid=%lu\n", id(g_top), id(g_child),
                         GetCurrentProcessId());
            std::fflush(g_log);
        }
        return 0;
    }
    // Makes a click on an inactive window activate it, so the click is delivered instead of being
    // used only to bring the window forward.
    case WM_MOUSEACTIVATE: return MA_ACTIVATE;
    case WM_LBUTTONDOWN:
        // A click on the top window gives it the keyboard focus; a click on the child leaves the
        // focus where it was.
        if (hwnd == g_top) SetFocus(hwnd);
        return 0;
    // The timer set at the end of setup destroys the top window, which also destroys the child, so
    // the program exits through the same path as a close.
    case WM_TIMER: DestroyWindow(g_top); return 0;
    case WM_DESTROY:
        // The child uses the same procedure, so only the top window's destruction may end the
        // message loop.
        if (hwnd == g_top) PostQuitMessage(0);
        return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

std::wstring widen(const char* s) {
    // The length n includes the terminator. If the conversion fails, n is 0, the buffer keeps a
    // single null and the result is empty.
    const int n = MultiByteToWideChar(CP_UTF8, 0, s, -1, nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 0 ? n : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s, -1, out.data(), n);
    out.resize(std::wcslen(out.c_str()));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    Geometry top, child;
    std::string title = "mrv_testwin";
    long seconds = 300;
    const char* logPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Every option takes a value, so an option given last without one is reported here before
        // its name is even checked.
        if (i + 1 >= argc) usage(("missing value after " + a).c_str());
        const char* v = argv[++i];
        if (a == "--geometry") {
            if (!parseGeometry(v, top)) usage("bad --geometry");
        } else if (a == "--child") {
            if (!parseGeometry(v, child)) usage("bad --child");
        } else if (a == "--title") {
            title = v;
        } else if (a == "--fill") {
            // Accepts "#3366CC" or "3366CC"; exactly six hex digits are then required, and
            // 0x3366CC splits into red 0x33, green 0x66, blue 0xCC.
            if (v[0] == '#') ++v;
            char* end = nullptr;
            const unsigned long rgb = std::strtoul(v, &end, 16);
            if (std::strlen(v) != 6 || !end || *end) usage("bad --fill colour");
            g_fill = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
        } else if (a == "--log") {
            logPath = v;
        } else if (a == "--seconds") {
            char* end = nullptr;
            seconds = std::strtol(v, &end, 10);
            if (!end || *end || seconds <= 0) usage("bad --seconds");
        } else {
            usage(("unknown option " + a).c_str());
        }
    }
    if (!top.given) usage("--geometry is required");
    if (logPath) {
        g_log = _wfopen(widen(logPath).c_str(), L"w");
        if (!g_log) usage("cannot write the log file");
    }

    // Without DPI awareness the system may scale the window, and the pixel geometry asked for
    // would no longer match the screen.
    SetProcessDPIAware();
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
    wc.lpszClassName = L"MrvTestWin";
    if (!RegisterClassW(&wc)) usage("cannot register the window class");

    // Borderless, so that client coordinates are window coordinates.
    g_top = CreateWindowExW(WS_EX_TOPMOST, L"MrvTestWin", widen(title.c_str()).c_str(), WS_POPUP, top.x, top.y,
                            top.w, top.h, nullptr, nullptr, instance, nullptr);
    if (!g_top) usage("cannot create the window");
    // The child shares the class and so the procedure; its messages are logged with its own
    // handle, and its window=<hwnd> is what the ready line reports as child.
    if (child.given)
        g_child = CreateWindowExW(0, L"MrvTestWin", L"child", WS_CHILD | WS_VISIBLE, child.x, child.y, child.w,
                                  child.h, g_top, nullptr, instance, nullptr);
    ShowWindow(g_top, SW_SHOW);
    SetForegroundWindow(g_top);
    SetFocus(g_top);
    // UpdateWindow sends the first WM_PAINT directly, so the ready line can be written before the
    // message loop starts.
    UpdateWindow(g_top);
    // Timer 1 ends the program after the given time: the default of 300 seconds is 300000 ms.
    SetTimer(g_top, 1, static_cast<UINT>(seconds * 1000), nullptr);

    MSG msg;
    // Ends on WM_QUIT (0) and also on an error (-1).
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (g_log != stdout) std::fclose(g_log);
    return 0;
}
