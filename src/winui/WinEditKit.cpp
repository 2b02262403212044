/*
 * Win32 helpers for the editor windows. They cover DPI lookup and rescaling, fixed-width fonts
 * with a fallback chain, owner-drawn glyph buttons, tooltips, the open and save dialogs, error
 * boxes, translucency and one-time class registration. Buttons made with a glyph are owner-drawn,
 * so the parent must answer WM_DRAWITEM with DrawButton, which paints the face and then the 16 ×
 * 16 glyph through DrawGlyph. Two pieces of state outlive a call: DpiOf's looked-up function
 * pointer and FixedFace's chosen face name.
 */
#include "winui/WinEditKit.h"

#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>

#include <cstring>
#include <vector>

#include "platform/win/WinText.h"

namespace mrv::winui::kit {

// The executable's own module handle, used for every window and class created here and for the
// class icon.
HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

std::wstring Wide(const std::string& utf8) { return win::Widen(utf8); }
std::string Utf8(const std::wstring& utf16) { return win::Narrow(utf16); }

int DpiOf(HWND hwnd) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    // Looked up once, on the first call; it stays null where user32 has no such export. The memcpy
    // turns the FARPROC into the typed pointer, and the static_assert guarantees the two have the
    // same size.
    static const GetDpiForWindowFunction getDpi = [] {
        GetDpiForWindowFunction f = nullptr;
        const FARPROC found = GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow");  // Windows 10 on
        static_assert(sizeof f == sizeof found);
        std::memcpy(&f, &found, sizeof f);
        return f;
    }();
    // A zero from GetDpiForWindow, such as for a handle that is no longer valid, falls through to
    // the device-context route.
    if (getDpi)
        if (const UINT dpi = getDpi(hwnd)) return static_cast<int>(dpi);
    HDC dc = GetDC(hwnd);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(hwnd, dc);
    // This is the vertical DPI of the window's device context, or 96 when that reports nothing.
    return dpi > 0 ? dpi : 96;
}

// For WM_DPICHANGED. l points at the suggested rectangle, and only its corner is used, so the size
// is left for the caller. The return value is the high word of w, the new vertical DPI, which the
// caller uses to rescale.
int MoveForNewDpi(HWND hwnd, WPARAM w, LPARAM l) {
    const RECT& r = *reinterpret_cast<const RECT*>(l);
    SetWindowPos(hwnd, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return HIWORD(w);
}

// Each control gets the font first, without a redraw, and is then moved to its design rectangle
// passed through Scaled. For example, a design box of left 10 and right 90 gives a width input of
// 80.
void DesignedControls::moveAll(int dpi, HFONT font) const {
    for (const auto& [control, d] : placed_) {
        if (font) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        MoveWindow(control, Scaled(d.left, dpi), Scaled(d.top, dpi), Scaled(d.right - d.left, dpi),
                   Scaled(d.bottom - d.top, dpi), TRUE);
    }
}

void SetClientSize(HWND hwnd, int width, int height) {
    // AdjustWindowRectEx grows the wanted client area by the frame and caption of the window's
    // current styles, with no menu counted. The result is applied as the outer size while the
    // position stays put.
    RECT r{0, 0, width, height};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)));
    SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HFONT MakeFont(const wchar_t* face, int pointSize, bool bold, int dpi) {
    // A negative height asks for the character height rather than the cell height. 10 pt at 96 DPI
    // gives -MulDiv(10, 96, 72) = -13, and at 144 DPI it gives -20.
    return CreateFontW(-MulDiv(pointSize, dpi, 72), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       FIXED_PITCH | FF_MODERN, FixedFace(face));
}

// The result points into a static string that the next call overwrites, so a caller must use it
// before calling FixedFace again.
const wchar_t* FixedFace(const wchar_t* face) {
    HDC dc = GetDC(nullptr);
    // A family named `name` (any when empty); with anyFixed, only a fixed-width TrueType one.
    const auto find = [dc](const wchar_t* name, bool anyFixed) {
        LOGFONTW wanted{};
        wanted.lfCharSet = DEFAULT_CHARSET;
        // The zeroed LOGFONTW keeps its last character 0, so even a long name stays terminated.
        wcsncpy(wanted.lfFaceName, name, LF_FACESIZE - 1);
        struct Search {
            bool anyFixed;
            std::wstring found;
        } search{anyFixed, {}};
        EnumFontFamiliesExW(
            dc, &wanted,
            [](const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM l) -> int {
                auto* s = reinterpret_cast<Search*>(l);
                // Returning 1 keeps enumerating and 0 stops at the first match. The filter skips
                // non-TrueType fonts, families whose low pitch bits are not fixed, and the "@"
                // vertical variants.
                if (s->anyFixed && (!(type & TRUETYPE_FONTTYPE) || (font->lfPitchAndFamily & 3) != FIXED_PITCH ||
                                    font->lfFaceName[0] == L'@'))
                    return 1;
                s->found = font->lfFaceName;
                return 0;
            },
            reinterpret_cast<LPARAM>(&search), 0);
        return search.found;
    };
    static std::wstring chosen;
    // This is reset on every call, so a face found before cannot stand in for one that is missing
    // now. "Courier" doubles as the mark that none of the three names was found.
    chosen = L"Courier";
    for (const wchar_t* name : {face, L"Courier New", L"Consolas"})
        if (!find(name, false).empty()) {
            chosen = name;
            break;
        }
    if (chosen == L"Courier") {
        if (std::wstring any = find(L"", true); !any.empty()) chosen = any;  // any fixed-width TrueType face
    }
    ReleaseDC(nullptr, dc);
    return chosen.c_str();
}

HWND MakeButton(HWND parent, int id, const std::wstring& text, RECT r, Glyph glyph) {
    // Text-only buttons stay ordinary flat push buttons. Any glyph makes the button owner-drawn,
    // and then the text is never painted.
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (glyph == Glyph::None ? BS_PUSHBUTTON | BS_FLAT : BS_OWNERDRAW);
    HWND b = CreateWindowExW(0, L"BUTTON", text.c_str(), style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(), nullptr);
    SendMessageW(b, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return b;
}

namespace {

// Selects a solid pen for the lifetime of the object, then restores the previous pen and deletes
// its own. Its scope therefore decides which drawing uses it.
struct Pen {
    Pen(HDC dc, COLORREF colour, int width) : dc_(dc), pen_(CreatePen(PS_SOLID, width, colour)) { old_ = SelectObject(dc, pen_); }
    ~Pen() {
        SelectObject(dc_, old_);
        DeleteObject(pen_);
    }
    HDC dc_;
    HPEN pen_;
    HGDIOBJ old_;
};

void Line(HDC dc, int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

void FillPolygon(HDC dc, const std::vector<POINT>& points, COLORREF fill, COLORREF edge) {
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Pen pen(dc, edge, 1);
    Polygon(dc, points.data(), static_cast<int>(points.size()));
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
}

// An arrow bent back (undo, or mirrored for redo) in a 16 × 16 box at (x, y).
void BentArrow(HDC dc, int x, int y, bool back) {
    // s mirrors the arrowhead. Undo puts it at x+2..x+6 with its tip at x+6, and redo at
    // x+14..x+10 with its tip at x+10. The arc's start and end points swap to match.
    const int s = back ? 1 : -1;
    const int cx = x + 8;
    Pen pen(dc, RGB(0x20, 0x50, 0xA0), 2);
    Arc(dc, x + 3, y + 4, x + 14, y + 14, back ? x + 3 : x + 14, y + 9, back ? x + 14 : x + 3, y + 9);
    FillPolygon(dc, {{cx - s * 6, y + 2}, {cx - s * 6, y + 10}, {cx - s * 2, y + 6}}, RGB(0x20, 0x50, 0xA0),
                RGB(0x20, 0x50, 0xA0));
}

}  // namespace

void DrawButton(const DRAWITEMSTRUCT& item, Glyph glyph) {
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    // A pressed button gets a sunken edge and its glyph shifted one pixel right and down.
    const bool down = item.itemState & ODS_SELECTED;
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    if (down) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    if (item.itemState & ODS_FOCUS) {
        RECT f = r;
        InflateRect(&f, -2, -2);
        DrawFocusRect(dc, &f);
    }
    // Centres the 16 × 16 box. A 24 × 24 button at the origin puts the glyph at (4, 4), or at (5,
    // 5) while pressed.
    DrawGlyph(dc, (r.left + r.right) / 2 - 8 + (down ? 1 : 0), (r.top + r.bottom) / 2 - 8 + (down ? 1 : 0), glyph);
}

void DrawGlyph(HDC dc, int x, int y, Glyph glyph) {
    switch (glyph) {
    case Glyph::Open:  // a yellow folder
        FillPolygon(dc, {{x + 1, y + 3}, {x + 6, y + 3}, {x + 7, y + 5}, {x + 14, y + 5}, {x + 14, y + 13}, {x + 1, y + 13}},
                    RGB(0xF0, 0xC8, 0x40), RGB(0x80, 0x60, 0x10));
        FillPolygon(dc, {{x + 3, y + 7}, {x + 15, y + 7}, {x + 13, y + 13}, {x + 1, y + 13}}, RGB(0xFF, 0xE0, 0x70),
                    RGB(0x80, 0x60, 0x10));
        break;
    case Glyph::Save: {  // a blue disk with its label and shutter
        FillPolygon(dc, {{x + 1, y + 1}, {x + 13, y + 1}, {x + 15, y + 3}, {x + 15, y + 15}, {x + 1, y + 15}},
                    RGB(0x30, 0x60, 0xB0), RGB(0x10, 0x30, 0x70));
        RECT label{x + 4, y + 2, x + 12, y + 7};
        FillRect(dc, &label, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        RECT shutter{x + 4, y + 10, x + 12, y + 15};
        FillRect(dc, &shutter, GetSysColorBrush(COLOR_BTNFACE));
        break;
    }
    case Glyph::Undo: BentArrow(dc, x, y, true); break;
    case Glyph::Redo: BentArrow(dc, x, y, false); break;
    case Glyph::Reset: {  // a circle with an arrow head: back to the start
        Pen pen(dc, RGB(0x20, 0x80, 0x30), 2);
        Arc(dc, x + 2, y + 2, x + 14, y + 14, x + 8, y + 2, x + 14, y + 5);  // counter-clockwise, most of the way round
        FillPolygon(dc, {{x + 10, y + 0}, {x + 10, y + 6}, {x + 5, y + 3}}, RGB(0x20, 0x80, 0x30), RGB(0x20, 0x80, 0x30));
        break;
    }
    case Glyph::Plus: {
        Pen pen(dc, RGB(0x1F, 0x8F, 0x2F), 3);
        Line(dc, x + 8, y + 3, x + 8, y + 14);
        Line(dc, x + 3, y + 8, x + 14, y + 8);
        break;
    }
    case Glyph::Cross: {
        Pen pen(dc, RGB(0xC0, 0x20, 0x20), 3);
        Line(dc, x + 4, y + 4, x + 13, y + 13);
        Line(dc, x + 13, y + 4, x + 4, y + 13);
        break;
    }
    case Glyph::Error: {  // a red disc with a white cross
        HBRUSH brush = CreateSolidBrush(RGB(0xE0, 0x24, 0x24));
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        {
            // The inner scope drops the 1-pixel edge pen before the white pen is selected, so each
            // pen restores the one it replaced.
            Pen edge(dc, RGB(0x9A, 0x10, 0x10), 1);
            Ellipse(dc, x + 2, y + 2, x + 14, y + 14);
        }
        SelectObject(dc, oldBrush);
        DeleteObject(brush);
        Pen pen(dc, RGB(0xFF, 0xFF, 0xFF), 2);
        Line(dc, x + 6, y + 6, x + 10, y + 10);
        Line(dc, x + 10, y + 6, x + 6, y + 10);
        break;
    }
    case Glyph::Warning: {  // an amber triangle with a black "!"
        FillPolygon(dc, {{x + 8, y + 2}, {x + 14, y + 13}, {x + 2, y + 13}}, RGB(0xFF, 0xC0, 0x20), RGB(0x8A, 0x5A, 0x00));
        Pen pen(dc, RGB(0, 0, 0), 1);
        Line(dc, x + 8, y + 5, x + 8, y + 10);
        // LineTo leaves out its end point. The stroke therefore covers y+5..y+9 and this draws a
        // single dot at y+11, with a one-pixel gap between them.
        Line(dc, x + 8, y + 11, x + 8, y + 12);
        break;
    }
    case Glyph::None: break;
    }
}

HWND MakeTooltips(HWND owner) {
    // Owned by owner, topmost, and shown even while the window is inactive. TTS_NOPREFIX keeps "&"
    // in hint texts as it is.
    HWND tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, Instance(), nullptr);
    SendMessageW(tips, TTM_SETMAXTIPWIDTH, 0, 600);  // line breaks in the text break the tip
    return tips;
}

void AddHint(HWND tips, HWND control, const std::wstring& text) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // The tool is the control's own handle. TTF_SUBCLASS lets the tooltip watch the control's
    // mouse messages itself, so no message relaying is needed.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(control);
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

namespace {

std::string RunFileDialog(HWND owner, const wchar_t* filter, const wchar_t* extension, DWORD flags, bool save) {
    std::vector<wchar_t> name(32768, L'\0');  // cleared before each use
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = name.data();
    ofn.nMaxFile = static_cast<DWORD>(name.size());
    ofn.lpstrDefExt = extension;
    // OFN_NOCHANGEDIR leaves the process's current directory as it was after browsing.
    ofn.Flags = flags | OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    const BOOL ok = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    // A cancel and a dialog failure both give an empty string, which callers treat as cancelled.
    return ok ? Utf8(name.data()) : std::string();
}

}  // namespace

std::string AskOpenFile(HWND owner, const wchar_t* filter, const wchar_t* extension, bool mustExist) {
    // Without mustExist, any name the user types is returned, even if no such file exists.
    return RunFileDialog(owner, filter, extension, mustExist ? OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST : 0, false);
}

std::string AskSaveFile(HWND owner, const wchar_t* filter, const wchar_t* extension) {
    // The user is asked before an existing file is replaced, and the folder must exist. The
    // extension is appended when the user types none.
    return RunFileDialog(owner, filter, extension, OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST, true);
}

void ShowError(HWND owner, const std::string& text) {
    // text is UTF-8 and is widened for the message box.
    MessageBoxW(owner, Wide(text).c_str(), L"Morvane", MB_OK | MB_ICONERROR);
}

void SetTranslucent(HWND window, bool on) {
    const LONG_PTR ex = GetWindowLongPtrW(window, GWL_EXSTYLE);
    if (on) {
        SetWindowLongPtrW(window, GWL_EXSTYLE, ex | WS_EX_LAYERED);
        // Alpha 200 of 255 leaves the window about 78% opaque. Clearing WS_EX_LAYERED is all it
        // takes to make it opaque again.
        SetLayeredWindowAttributes(window, 0, 200, LWA_ALPHA);
    } else {
        SetWindowLongPtrW(window, GWL_EXSTYLE, ex & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
    }
}

void RegisterClassOnce(const wchar_t* name, WNDPROC proc, HBRUSH background) {
    WNDCLASSEXW wc{};
    // A class already registered under this name is kept as it is, so later callers cannot change
    // its procedure or background.
    if (GetClassInfoExW(Instance(), name, &wc)) return;
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = Instance();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    // The class icon is resource 1 of the executable.
    wc.hIcon = LoadIconW(Instance(), MAKEINTRESOURCEW(1));
    RegisterClassExW(&wc);
}

}  // namespace mrv::winui::kit
