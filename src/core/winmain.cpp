// velmo.exe: the program's entry. The process ends when the main window has closed; nothing is
// stopped first, every other thread ends with the process.
#include <windows.h>

#include "core/startup.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    prepareStart(instance);
    runWindows();
    return 0;
}
