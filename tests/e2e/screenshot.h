#ifndef VELMO_TESTS_SCREENSHOT_H
#define VELMO_TESTS_SCREENSHOT_H

#include <windows.h>

#include <string>

// Copies the window's screen area into a 24-bit BMP file; returns the number of distinct colours
// seen (0 when the copy failed), so that a caller can tell a drawn window from a blank one.
size_t saveWindowBitmap(HWND window, const std::string &path);

#endif
