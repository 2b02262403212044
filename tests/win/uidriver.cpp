// Acts on Win32 windows as a user would, for the end-to-end tests under Wine:
// finds top-level windows by caption and controls by caption or control ID,
// presses buttons with BM_CLICK, types and presses keys with SendInput, opens
// a button's popup menu and picks an item with the keyboard, reads a
// control's text with WM_GETTEXT. Waits poll until a limit, never sleep a
// guessed time.
//   mrv_uidriver.exe STEPS_FILE
// STEPS_FILE holds one step a line (UTF-8), fields separated by "|":
//   wait|WINDOW                 a visible top-level window with that caption
//   gone|WINDOW                 until no visible window has that caption
//   click|WINDOW|CONTROL        BM_CLICK; CONTROL is a caption or #ID
//   focus|WINDOW|CONTROL        the window to the front, a click into the control
//   type|TEXT                   each character as typed ("\n" presses Enter)
//   keys|KEY[+KEY...]           ctrl, shift, end, home, enter, tab, up, down, escape, back, z, y...
//   menu|WINDOW|BUTTON|N[/M]    the button's popup menu: item N (from 0), in its submenu item M
//   expect|WINDOW|CONTROL|TEXT  until the control's text holds TEXT
//   lacks|WINDOW|CONTROL|TEXT   until the control's text does not hold TEXT
//   focused|WINDOW|CONTROL      until the control has the keyboard focus
//   hover|WINDOW|CONTROL|TEXT   moves the pointer down the control until a tooltip holding TEXT shows
//   popup|CLASS|TEXT            until a visible top-level window of that class holds TEXT
//   nopopup|CLASS               until no top-level window of that class is visible
//   ticked|WINDOW|CONTROL|0|1   until the check box (or radio button) is cleared (0) or ticked (1)
//   enabled|WINDOW|CONTROL|0|1  until the control is greyed out (0) or enabled (1)
//   close|WINDOW                the title bar's cross (SC_CLOSE)
//   post|CLASS|MSG|WPARAM|LPARAM  posts a message (decimal numbers) to the first top-level
//                               window of that class, shown or hidden (a tray icon's window)
//   minimize|WINDOW             the window's minimise box (WM_SYSCOMMAND SC_MINIMIZE)
//   front|WINDOW                until the window is the foreground window, where typed keys go
// Prints each step done; on a failure prints why and exits with 1.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr DWORD kLimitMs = 15000;

std::wstring Wide(const std::string& s) {
    std::wstring out(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), static_cast<int>(out.size()));
    return out;
}

std::string Narrow(const std::wstring& s) {
    std::string out(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), static_cast<int>(out.size()), nullptr, nullptr);
    return out;
}

std::wstring TextOf(HWND hwnd) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return {};
    std::wstring text(length + 1, L'\0');
    DWORD_PTR got = 0;
    SendMessageTimeoutW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 5000, &got);
    text.resize(got);
    return text;
}

// Polls `ready` until it holds or the limit passes.
template <class F>
bool Until(F ready) {
    const DWORD start = GetTickCount();
    while (!ready()) {
        if (GetTickCount() - start > kLimitMs) return false;
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
        Sleep(20);
    }
    return true;
}

HWND FindTop(const std::wstring& caption) {
    struct Search {
        const std::wstring* caption;
        HWND found;
    } search{&caption, nullptr};
    EnumWindows(
        [](HWND hwnd, LPARAM l) -> BOOL {
            auto* s = reinterpret_cast<Search*>(l);
            if (IsWindowVisible(hwnd) && TextOf(hwnd) == *s->caption) {
                s->found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A visible top-level window of the class whose text holds `text`.
HWND FindPopup(const std::wstring& windowClass, const std::wstring& text) {
    for (HWND w = FindWindowExW(nullptr, nullptr, windowClass.c_str(), nullptr); w;
         w = FindWindowExW(nullptr, w, windowClass.c_str(), nullptr))
        if (IsWindowVisible(w) && TextOf(w).find(text) != std::wstring::npos) return w;
    return nullptr;
}

HWND FindControl(HWND top, const std::wstring& name) {
    struct Search {
        const std::wstring* name;
        int id;
        HWND found;
    } search{&name, name.size() > 1 && name[0] == L'#' ? _wtoi(name.c_str() + 1) : 0, nullptr};
    EnumChildWindows(
        top,
        [](HWND hwnd, LPARAM l) -> BOOL {
            auto* s = reinterpret_cast<Search*>(l);
            if (s->id ? GetDlgCtrlID(hwnd) == s->id : TextOf(hwnd) == *s->name) {
                s->found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void SendKey(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    if (vk == VK_END || vk == VK_HOME || vk == VK_UP || vk == VK_DOWN || vk == VK_LEFT || vk == VK_RIGHT ||
        vk == VK_PRIOR || vk == VK_NEXT)
        in.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    SendInput(1, &in, sizeof in);
}

void TypeChar(wchar_t c) {
    if (c == L'\n') {
        SendKey(VK_RETURN, false);
        SendKey(VK_RETURN, true);
        return;
    }
    INPUT in[2]{};
    for (int i = 0; i < 2; ++i) {
        in[i].type = INPUT_KEYBOARD;
        in[i].ki.wScan = c;
        in[i].ki.dwFlags = KEYEVENTF_UNICODE | (i ? KEYEVENTF_KEYUP : 0);
    }
    SendInput(2, in, sizeof in[0]);
}

WORD KeyCode(const std::string& name) {
    static const struct {
        const char* name;
        WORD vk;
    } keys[] = {{"ctrl", VK_CONTROL}, {"shift", VK_SHIFT}, {"alt", VK_MENU},  {"end", VK_END},    {"home", VK_HOME},
                {"enter", VK_RETURN}, {"tab", VK_TAB},     {"up", VK_UP},     {"down", VK_DOWN},  {"escape", VK_ESCAPE},
                {"back", VK_BACK},    {"right", VK_RIGHT}, {"left", VK_LEFT}, {"pgdn", VK_NEXT}};
    for (const auto& k : keys)
        if (name == k.name) return k.vk;
    if (name.size() == 1) return static_cast<WORD>(toupper(static_cast<unsigned char>(name[0])));
    return 0;
}

void Press(const std::vector<WORD>& chord) {
    for (WORD vk : chord) SendKey(vk, false);
    for (auto vk = chord.rbegin(); vk != chord.rend(); ++vk) SendKey(*vk, true);
}

std::vector<std::string> Split(const std::string& s, char by) {
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t to; (to = s.find(by, from)) != std::string::npos; from = to + 1) out.push_back(s.substr(from, to - from));
    out.push_back(s.substr(from));
    return out;
}

struct Failure {
    std::string why;
};

HWND Top(const std::string& caption) {
    HWND top = nullptr;
    if (!Until([&] { return (top = FindTop(Wide(caption))) != nullptr; })) throw Failure{"no window \"" + caption + "\""};
    return top;
}

HWND Control(const std::string& caption, const std::string& name) {
    HWND top = Top(caption);
    HWND control = nullptr;
    if (!Until([&] { return (control = FindControl(top, Wide(name))) != nullptr; }))
        throw Failure{"no control \"" + name + "\" in \"" + caption + "\""};
    return control;
}

HWND FocusOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info);
    return info.hwndFocus;
}

void MovePointer(int x, int y) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof in);
}

void ClickInto(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    const int x = (r.left + r.right) / 2;
    const int y = r.top + 6;
    const int w = GetSystemMetrics(SM_CXSCREEN) - 1;
    const int h = GetSystemMetrics(SM_CYSCREEN) - 1;
    INPUT in[3]{};
    for (INPUT& i : in) {
        i.type = INPUT_MOUSE;
        i.mi.dx = x * 65535 / w;
        i.mi.dy = y * 65535 / h;
    }
    in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    SendInput(3, in, sizeof in[0]);
}

void Step(const std::vector<std::string>& f) {
    const std::string& what = f[0];
    const auto need = [&](size_t n) {
        if (f.size() < n) throw Failure{"step needs " + std::to_string(n - 1) + " fields"};
    };
    if (what == "wait") {
        need(2);
        Top(f[1]);
    } else if (what == "gone") {
        need(2);
        if (!Until([&] { return FindTop(Wide(f[1])) == nullptr; })) throw Failure{"still open"};
    } else if (what == "click") {
        need(3);
        PostMessageW(Control(f[1], f[2]), BM_CLICK, 0, 0);
    } else if (what == "focus") {
        need(3);
        HWND control = Control(f[1], f[2]);
        SetForegroundWindow(Top(f[1]));
        ClickInto(control);
        if (!Until([&] { return FocusOf(control) == control; })) throw Failure{"the control took no focus"};
    } else if (what == "type") {
        need(2);
        std::wstring text = Wide(f[1]);
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == L'\\' && i + 1 < text.size() && text[i + 1] == L'n') {
                TypeChar(L'\n');
                ++i;
            } else {
                TypeChar(text[i]);
            }
        }
    } else if (what == "keys") {
        need(2);
        std::vector<WORD> chord;
        for (const std::string& k : Split(f[1], '+')) {
            const WORD vk = KeyCode(k);
            if (!vk) throw Failure{"no key " + k};
            chord.push_back(vk);
        }
        Press(chord);
    } else if (what == "menu") {
        need(4);
        HWND button = Control(f[1], f[2]);
        SetForegroundWindow(Top(f[1]));
        PostMessageW(button, BM_CLICK, 0, 0);
        if (!Until([&] { return FindWindowW(L"#32768", nullptr) && IsWindowVisible(FindWindowW(L"#32768", nullptr)); }))
            throw Failure{"no popup menu"};
        const std::vector<std::string> path = Split(f[3], '/');
        for (size_t level = 0; level < path.size(); ++level) {
            const int index = std::stoi(path[level]);
            for (int i = 0; i <= index - (level ? 1 : 0); ++i) Press({VK_DOWN});
            if (level + 1 < path.size()) Press({VK_RIGHT});
        }
        Press({VK_RETURN});
        if (!Until([&] {
                HWND menu = FindWindowW(L"#32768", nullptr);
                return !menu || !IsWindowVisible(menu);
            }))
            throw Failure{"the menu stays open"};
    } else if (what == "expect" || what == "lacks") {
        need(4);
        HWND control = Control(f[1], f[2]);
        const std::wstring want = Wide(f[3]);
        std::wstring last;
        const bool present = what == "expect";
        if (!Until([&] { return ((last = TextOf(control)).find(want) != std::wstring::npos) == present; }))
            throw Failure{"its text is \"" + Narrow(last) + "\""};
    } else if (what == "focused") {
        need(3);
        HWND control = Control(f[1], f[2]);
        if (!Until([&] { return FocusOf(control) == control; })) throw Failure{"the focus is elsewhere"};
    } else if (what == "hover") {
        need(4);
        HWND control = Control(f[1], f[2]);
        RECT r{};
        GetWindowRect(control, &r);
        const std::wstring want = Wide(f[3]);
        bool shown = false;
        // Down the control a few pixels at a time, resting at each place for a tooltip's delay.
        for (int y = r.top + 2; y < r.bottom && !shown; y += 5) {
            MovePointer((r.left + r.right) / 2, y);
            const DWORD start = GetTickCount();
            while (!(shown = FindPopup(L"tooltips_class32", want) != nullptr) && GetTickCount() - start < 1500) Sleep(30);
        }
        if (!shown) throw Failure{"no tooltip shows it"};
    } else if (what == "popup") {
        need(3);
        if (!Until([&] { return FindPopup(Wide(f[1]), Wide(f[2])) != nullptr; })) throw Failure{"none shows"};
    } else if (what == "nopopup") {
        need(2);
        if (!Until([&] { return FindPopup(Wide(f[1]), L"") == nullptr; })) throw Failure{"one still shows"};
    } else if (what == "ticked") {
        need(4);
        HWND box = Control(f[1], f[2]);
        const LRESULT want = f[3] == "1" ? BST_CHECKED : BST_UNCHECKED;
        if (!Until([&] { return SendMessageW(box, BM_GETCHECK, 0, 0) == want; })) throw Failure{"it is not so"};
    } else if (what == "enabled") {
        need(4);
        HWND control = Control(f[1], f[2]);
        const bool want = f[3] == "1";
        if (!Until([&] { return (IsWindowEnabled(control) != FALSE) == want; })) throw Failure{"it is not so"};
    } else if (what == "close") {
        need(2);
        PostMessageW(Top(f[1]), WM_SYSCOMMAND, SC_CLOSE, 0);
    } else if (what == "post") {
        need(5);
        HWND target = nullptr;
        if (!Until([&] { return (target = FindWindowW(Wide(f[1]).c_str(), nullptr)) != nullptr; }))
            throw Failure{"no window of that class"};
        PostMessageW(target, static_cast<UINT>(std::stoul(f[2])), static_cast<WPARAM>(std::stoull(f[3])),
                     static_cast<LPARAM>(std::stoll(f[4])));
    } else if (what == "minimize") {
        need(2);
        PostMessageW(Top(f[1]), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (what == "front") {
        need(2);
        HWND top = Top(f[1]);
        if (!Until([&] {
                SetForegroundWindow(top);
                return GetForegroundWindow() == top;
            }))
            throw Failure{"it stays behind"};
    } else {
        throw Failure{"unknown step"};
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: mrv_uidriver STEPS_FILE\n");
        return 2;
    }
    std::ifstream steps(argv[1], std::ios::binary);
    std::string line;
    while (std::getline(steps, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        try {
            Step(Split(line, '|'));
        } catch (const Failure& f) {
            std::printf("FAIL: %s: %s\n", line.c_str(), f.why.c_str());
            return 1;
        } catch (const std::exception& e) {
            std::printf("FAIL: %s: %s\n", line.c_str(), e.what());
            return 1;
        }
        std::printf("ok: %s\n", line.c_str());
        std::fflush(stdout);
    }
    return 0;
}
