#include "playback/driver_dialog.h"

#include <string.h>

#include "driver_dialog_ids.h"
#include "fsound.h"
#include "playback/sound_errors.h"

namespace {

// The entries of list 1000, in order, and the output each one selects.
const char *const outputNames[] = {"Direct Sound", "ASIO", "Windows Multimedia Waveout"};
const int outputTypes[] = {FSOUND_OUTPUT_DSOUND, FSOUND_OUTPUT_ASIO, FSOUND_OUTPUT_WINMM};
enum { outputCount = 3, trackedDrivers = 256 };

// What the user has tried so far, to tell when no driver can be initialised any more.
struct OutputTrial {
    bool listed;     // its drivers have been listed at least once
    int driverCount; // rows of list 1001 at the last listing
    bool failed[trackedDrivers];
};
OutputTrial trials[outputCount];
int chosenOutput = -1; // entry of list 1000 whose type was set last

void sayVelmo(const char *text, UINT icon) {
    MessageBoxA(nullptr, text, "Velmo", MB_OK | icon);
}

// True once every output type has been listed and each listed driver failed to initialise.
bool noDriverLeft() {
    for (const OutputTrial &trial : trials) {
        if (!trial.listed || trial.driverCount > trackedDrivers)
            return false;
        for (int i = 0; i < trial.driverCount; ++i)
            if (!trial.failed[i])
                return false;
    }
    return true;
}

void fillOutputTypes(HWND dialog) {
    memset(trials, 0, sizeof trials);
    chosenOutput = -1;
    for (const char *name : outputNames)
        SendDlgItemMessageA(dialog, IDC_OUTPUT_TYPES, LB_ADDSTRING, 0, (LPARAM)name);
}

void listDrivers(HWND dialog) {
    int selection = (int)SendDlgItemMessageA(dialog, IDC_OUTPUT_TYPES, LB_GETCURSEL, 0, 0);
    if (selection >= 0 && selection < outputCount) {
        FSOUND_SetOutput(outputTypes[selection]);
        chosenOutput = selection;
    } else {
        sayVelmo("You have to select one of the three drivers", 0);
    }
    SendDlgItemMessageA(dialog, IDC_DRIVERS, LB_RESETCONTENT, 0, 0);
    int count = 0;
    for (int i = 0; i < FSOUND_GetNumDrivers(); ++i, ++count) {
        unsigned int caps = 0;
        FSOUND_GetDriverCaps(i, &caps);
        SendDlgItemMessageA(dialog, IDC_DRIVERS, LB_ADDSTRING, 0, (LPARAM)FSOUND_GetDriverName(i));
    }
    if (chosenOutput >= 0) {
        OutputTrial &trial = trials[chosenOutput];
        trial.listed = true;
        trial.driverCount = count;
    }
}

// Returns the dialog procedure's result: 1 after a failed initialisation, 0 otherwise.
INT_PTR initialiseDriver(HWND dialog) {
    int driver = (int)SendDlgItemMessageA(dialog, IDC_DRIVERS, LB_GETCURSEL, 0, 0);
    FSOUND_SetDriver(driver);
    FSOUND_SetMixer(0);
    if (!FSOUND_Init(44100, 32, 0)) {
        if (chosenOutput >= 0 && driver >= 0 && driver < trackedDrivers)
            trials[chosenOutput].failed[driver] = true;
        sayVelmo(soundErrorText(FSOUND_GetError()), 0);
        return 1;
    }
    FSOUND_SetSurround(FSOUND_ALL, 1);
    FSOUND_SetVolume(FSOUND_ALL, 255);
    sayVelmo("The Initialization of the sound was succesfully completed", MB_ICONINFORMATION);
    EndDialog(dialog, 0);
    return 0;
}

// OK, Cancel, Enter, Escape and the close box: the dialog stays, unless nothing is left to try
// and the user cancels, which ends the program.
void refuseToLeave(HWND dialog, WPARAM command) {
    sayVelmo("You did not select the output device or driver to use", MB_ICONERROR);
    if (command == IDC_DRIVER_CANCEL && noDriverLeft())
        EndDialog(dialog, IDC_DRIVER_CANCEL);
}

INT_PTR onCommand(HWND dialog, WPARAM wParam) {
    if (wParam == IDC_DRIVER_OK || wParam == IDC_DRIVER_CANCEL) {
        refuseToLeave(dialog, wParam);
        return 0;
    }
    if (HIWORD(wParam) != LBN_DBLCLK)
        return 0;
    if (LOWORD(wParam) == IDC_OUTPUT_TYPES)
        listDrivers(dialog);
    if (LOWORD(wParam) == IDC_DRIVERS)
        return initialiseDriver(dialog);
    return 0;
}

} // namespace

INT_PTR CALLBACK driverDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        fillOutputTypes(dialog);
        return 0;
    case WM_COMMAND:
        return onCommand(dialog, wParam);
    }
    return 0;
}
