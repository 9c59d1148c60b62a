#ifndef VELMO_PLAYBACK_DRIVER_DIALOG_H
#define VELMO_PLAYBACK_DRIVER_DIALOG_H

#include <windows.h>

// Dialog 105: the user picks an output type, then a driver, which initialises the sound library.
// Ends with 0 once initialised; ends with 2 only when the user cancels after every driver listed
// for every output type has failed (or none is listed), so the program can end.
INT_PTR CALLBACK driverDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#endif
