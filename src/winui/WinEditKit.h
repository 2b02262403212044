#pragma once
// What the editor and the scheduler window share on Win32: UTF-8 at the
// boundary, fonts, flat buttons with drawn glyphs, hints and the file dialogs.
// Only the Win32 views include this header.
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace mrv::winui::kit {

HINSTANCE Instance();

// The script's UTF-8 and the system's UTF-16.
std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& utf16);

// The windows are laid out in pixels at 96 dpi and scaled to the monitor's:
// a window's dots per inch (the system's where it cannot say), and a length at it.
int DpiOf(HWND hwnd);
inline int Scaled(int length, int dpi) { return MulDiv(length, dpi, 96); }
// WM_DPICHANGED, which older headers lack: wParam the new dpi, lParam the suggested window rectangle.
constexpr UINT kDpiChangedMessage = 0x02E0;
// WM_DPICHANGED of a window that sizes and lays itself out again at the new
// dpi: moves it to the suggested corner and returns that dpi.
int MoveForNewDpi(HWND hwnd, WPARAM w, LPARAM l);

// A window's controls, laid out in pixels at 96 dpi.
class DesignedControls {
public:
    HWND place(HWND control, RECT design) {
        placed_.push_back({control, design});
        return control;
    }
    // Each control at its place scaled to `dpi`, in `font` when one is given.
    void moveAll(int dpi, HFONT font = nullptr) const;

private:
    std::vector<std::pair<HWND, RECT>> placed_;
};
// Sizes a window (not moving it) so that its client area is width × height.
void SetClientSize(HWND hwnd, int width, int height);

// A font by face name and point size at `dpi`.
HFONT MakeFont(const wchar_t* face, int pointSize, bool bold = false, int dpi = 96);
// `face` when installed, else the first fixed-width face of Courier New, Consolas, Courier.
const wchar_t* FixedFace(const wchar_t* face);

// The pictures the picture buttons show, drawn with GDI so that no image files are needed.
enum class Glyph { None, Open, Save, Undo, Redo, Reset, Plus, Cross, Error, Warning };
// Draws a glyph in the 16 × 16 box at (x, y).
void DrawGlyph(HDC dc, int x, int y, Glyph glyph);

// A flat button. A picture button (glyph not None) is drawn by DrawButton; its
// window text is its hint, so that it can be found by caption.
HWND MakeButton(HWND parent, int id, const std::wstring& text, RECT where, Glyph glyph = Glyph::None);
// WM_DRAWITEM of a picture button.
void DrawButton(const DRAWITEMSTRUCT& item, Glyph glyph);

// The hints: one tooltip window per top-level window; a tool per control.
HWND MakeTooltips(HWND owner);
void AddHint(HWND tips, HWND control, const std::wstring& text);

// The file dialogs with a filter ("name\0pattern\0...\0\0") and a default
// extension; "" when cancelled. An open dialog never asks about overwriting.
std::string AskOpenFile(HWND owner, const wchar_t* filter, const wchar_t* extension, bool mustExist);
std::string AskSaveFile(HWND owner, const wchar_t* filter, const wchar_t* extension);

// A message box titled "Morvane".
void ShowError(HWND owner, const std::string& text);

// The settings' "translucent": alpha 200 of 255, or opaque.
void SetTranslucent(HWND window, bool on);

// Registers a window class once; the window's `this` is kept in GWLP_USERDATA
// from WM_NCCREATE on (the creation parameter), and the procedure gets it.
template <class Window>
LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->hwnd_ = hwnd;
    }
    auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return self ? self->handle(msg, w, l) : DefWindowProcW(hwnd, msg, w, l);
}
void RegisterClassOnce(const wchar_t* name, WNDPROC proc, HBRUSH background);

}  // namespace mrv::winui::kit
