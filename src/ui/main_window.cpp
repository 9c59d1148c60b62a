#include "ui/main_window.h"

#include <commctrl.h>
#include <shellapi.h>
#include <stdio.h>

#include "core/mailbox.h"
#include "core/state.h"
#include "main_dialog_ids.h"

namespace {

void toggle(Flag &flag) {
    flag = flag ? 0 : 1;
}

void startDialog(HWND dialog) {
    SendMessageA(dialog, WM_SETICON, ICON_BIG, (LPARAM)appIcon);
    SendMessageA(dialog, WM_SETICON, ICON_SMALL, (LPARAM)appIcon);
    SendDlgItemMessageA(dialog, IDC_VOLUME, TBM_SETRANGE, TRUE, MAKELPARAM(0, 255));
    SendDlgItemMessageA(dialog, IDC_VOLUME, TBM_SETPOS, TRUE, 255);
    playlistBox = GetDlgItem(dialog, IDC_PLAYLIST);
    DragAcceptFiles(GetDlgItem(dialog, IDC_PLAYLIST), TRUE);
    DragAcceptFiles(dialog, TRUE);
    // Still to come here, with the code they run: starting the shortcut thread and loading the
    // playlist file named on the command line.
}

// Every notification of a slider posts its position; a command still pending is replaced.
void sliderRequest(HWND dialog, HWND slider) {
    char text[32];
    if (slider == GetDlgItem(dialog, IDC_VOLUME)) {
        unsigned n = (unsigned)SendMessageA(slider, TBM_GETPOS, 0, 0);
        snprintf(text, sizeof text, "%u volume", n);
        postCommand(text);
        snprintf(text, sizeof text, "%u", n);
        SetDlgItemTextA(dialog, IDC_VOLUME_LABEL, text);
    } else if (slider == GetDlgItem(dialog, IDC_POSITION)) {
        unsigned n = (unsigned)SendMessageA(slider, TBM_GETPOS, 0, 0);
        snprintf(text, sizeof text, "%u position", n);
        postCommand(text);
    }
}

// Buttons and check boxes act on BN_CLICKED only: the whole wParam is compared with the id.
// Transport, playlist and Search commands are added with the code that carries them out.
void onCommand(HWND dialog, WPARAM wParam) {
    switch (wParam) {
    case IDC_EXIT:
        EndDialog(dialog, 0);
        break;
    case IDC_SHORTCUTS_DISABLED:
        toggle(shortcutsOn);
        break;
    case IDC_REPEAT:
        toggle(repeatOn);
        break;
    case IDC_SHUFFLE:
        toggle(shuffleOn);
        break;
    }
}

} // namespace

INT_PTR CALLBACK mainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    mainDialog = dialog;
    switch (message) {
    case WM_INITDIALOG:
        startDialog(dialog);
        break;
    case WM_CLOSE:
        EndDialog(dialog, 0);
        break;
    case WM_COMMAND:
        onCommand(dialog, wParam);
        break;
    case WM_HSCROLL:
        sliderRequest(dialog, (HWND)lParam);
        break;
    }
    return FALSE;
}
