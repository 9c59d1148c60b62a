/*
 * Saves what the screen shows at the window's rectangle: the pixels go into a memory bitmap, are
 * scanned for distinct colours and are then written out as they lie. Because the source is the
 * screen, anything covering the window is copied too.
 */
#include "screenshot.h"

#include <stdio.h>

#include <set>
#include <vector>

size_t saveWindowBitmap(HWND window, const std::string &path) {
    RECT r;
    GetWindowRect(window, &r);
    int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0)
        return 0;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    // A positive height makes the rows run bottom to top, the order a BMP file uses, so the bits
    // can be written unchanged.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB};
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    // GDI may still hold the copy in its batch; the pixels are read through the pointer next.
    GdiFlush();
    // Rows are padded to a multiple of four bytes: width 5 gives 15 bytes of pixels and a stride
    // of 16.
    size_t stride = (size_t(width) * 3 + 3) & ~size_t(3), size = stride * size_t(height);
    std::set<unsigned> colours;
    const unsigned char *p = static_cast<const unsigned char *>(bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char *px = p + size_t(y) * stride + size_t(x) * 3;
            colours.insert(px[0] | px[1] << 8 | px[2] << 16);
        }
    BITMAPFILEHEADER file = {0x4D42, DWORD(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + size), 0, 0,
                             DWORD(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER))};
    bool written = false;
    if (FILE *out = fopen(path.c_str(), "wb")) {
        written = fwrite(&file, sizeof file, 1, out) == 1 &&
                  fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out) == 1 &&
                  fwrite(bits, size, 1, out) == 1;
        fclose(out);
    }
    // A bitmap can't be deleted while it is selected into a device context.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return written ? colours.size() : 0;
}
