#include "platform/win/WinCapture.h"

#include <windows.h>

#include <cstdint>

namespace mrv::win {

struct WinCapture::Dib {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    void* bits = nullptr;
    int32_t width = 0, height = 0;

    Dib(HDC screen, int32_t w, int32_t h) : width(w), height(h) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;  // top-down rows
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        dc = CreateCompatibleDC(screen);
        bitmap = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (dc && bitmap) old = SelectObject(dc, bitmap);
    }
    ~Dib() {
        if (dc && old) SelectObject(dc, old);
        if (bitmap) DeleteObject(bitmap);
        if (dc) DeleteDC(dc);
    }
    Dib(const Dib&) = delete;
    Dib& operator=(const Dib&) = delete;
    bool ok() const { return dc && bitmap && bits; }
};

WinCapture::WinCapture() = default;
WinCapture::~WinCapture() = default;

void WinCapture::captureScreen(Image& out) {
    // Let go of the previous capture first, so that its DIB can be used again.
    out.resize(0, 0);
    const int32_t w = GetSystemMetrics(SM_CXSCREEN);
    const int32_t h = GetSystemMetrics(SM_CYSCREEN);
    if (w <= 0 || h <= 0) return;
    // The screen's own context: under Wine the desktop window's context
    // shows only the desktop, not the windows on it.
    HDC screen = GetDC(nullptr);
    if (!screen) return;
    std::shared_ptr<Dib> dib;
    if (spare_ && spare_.use_count() == 1 && spare_->width == w && spare_->height == h) {
        dib = spare_;
    } else {
        dib = std::make_shared<Dib>(screen, w, h);
        if (dib->ok()) spare_ = dib;
    }
    if (dib->ok() && BitBlt(dib->dc, 0, 0, w, h, screen, 0, 0, SRCCOPY)) {
        GdiFlush();  // the DIB's memory is read directly from here on
        out.lend(w, h, static_cast<const uint32_t*>(dib->bits), dib);
    }
    ReleaseDC(nullptr, screen);
}

}  // namespace mrv::win
