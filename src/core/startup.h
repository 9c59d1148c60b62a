// Start-up: the registry entries, the command line, the icon and the start values, then the
// driver chooser and the main window.
#ifndef VELMO_CORE_STARTUP_H
#define VELMO_CORE_STARTUP_H

#include <windows.h>

// HKEY_LOCAL_MACHINE "Software\Velmo Player": created when missing; "File" = "exe" when absent.
void ensureSettingsKey();

// HKEY_CLASSES_ROOT ".lst" = "Player_Appl", and its open command "<module path>" "%1".
void registerListFileType();

// The full path of the program file (buffer of 1024 characters).
void readModulePath(char *out);

// Sets hasStartupList and startupListPath from commandLine; shows "Invalid File" when the line
// names something that is not an existing file.
void applyCommandLine(const char *commandLine, const char *modulePath);

// Steps before the first window: common controls, registry, command line, icon, start values.
void prepareStart(HINSTANCE instance);

// The driver chooser, then, once the sound library is initialised, the main window.
void runWindows();

#endif
