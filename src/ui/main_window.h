#ifndef VELMO_UI_MAIN_WINDOW_H
#define VELMO_UI_MAIN_WINDOW_H

#include <windows.h>

// Dialog 101, "Velmo Amp". Returns FALSE for every message.
INT_PTR CALLBACK mainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#endif
