/*
 * Fills the shared state that the windows read, so prepareStart must finish before runWindows. A
 * registry key that cannot be opened comes back as null, and start-up then goes on without that
 * entry. The command line is judged by findPlaylistArgument, which receives isExistingFile as its
 * file test and so makes no Win32 call itself.
 */
#include "core/startup.h"

#include <commctrl.h>
#include <string.h>

#include "core/commandline.h"
#include "core/state.h"
#include "driver_dialog_ids.h"
#include "main_dialog_ids.h"
#include "playback/driver_dialog.h"
#include "resource_ids.h"
#include "ui/main_window.h"

namespace {

const char settingsKey[] = "Software\\Velmo Player";
const char openCommandKey[] = "Player_Appl\\shell\\open\\command";

// Opens the key when it exists and creates it otherwise; the caller must close the key it gets.
HKEY createKey(HKEY root, const char *name) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(root, name, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

void setText(HKEY key, const char *name, const char *text) {
    // The size of a REG_SZ value counts its terminating zero, hence the added 1.
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text), DWORD(strlen(text) + 1));
}

void showError(const char *text, const char *caption) {
    MessageBoxA(nullptr, text, caption, MB_OK | MB_ICONERROR);
}

bool isExistingFile(const char *path) {
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

void ensureSettingsKey() {
    HKEY key = createKey(HKEY_LOCAL_MACHINE, settingsKey);
    if (!key) {
        showError("Error opening registry", "ERROR");
        return;
    }
    // With no buffers the query only tests whether the value exists, so one that is already there
    // keeps its text.
    if (RegQueryValueExA(key, "File", nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        setText(key, "File", "exe");
    RegCloseKey(key);
}

void registerListFileType() {
    char modulePath[textSize];
    readModulePath(modulePath);
    HKEY key = createKey(HKEY_CLASSES_ROOT, ".lst");
    if (!key) {
        showError("Error setting playlist opener", "ERROR");
        return;
    }
    setText(key, emptyText, "Player_Appl");
    RegCloseKey(key);

    // Both parts quoted, so that a program path or a playlist path with blanks stays one word.
    char openCommand[textSize + 8];
    // Longest case: 1 quote, 1023 characters of path, the 6 characters of the last part and the
    // zero make 1031 bytes, within the 1032 of the buffer.
    strcpy(openCommand, "\"");
    strcat(openCommand, modulePath);
    strcat(openCommand, "\" \"%1\"");
    key = createKey(HKEY_CLASSES_ROOT, openCommandKey);
    if (!key)
        return;
    setText(key, emptyText, openCommand);
    RegCloseKey(key);
}

void readModulePath(char *out) {
    DWORD n = GetModuleFileNameA(nullptr, out, textSize);
    // A failed call returns 0 and gives an empty text; a path that was cut returns 1024, and the
    // zero then goes to index 1023.
    out[n < textSize ? n : textSize - 1] = 0;
}

void applyCommandLine(const char *commandLine, const char *modulePath) {
    CommandLineOutcome outcome = findPlaylistArgument(commandLine, modulePath, isExistingFile,
                                                      startupListPath, sizeof startupListPath);
    hasStartupList = outcome == playlistNamed ? 1 : 0;
    if (outcome == invalidPlaylist)
        MessageBoxA(nullptr, "Invalid File", "VELMO", MB_OK | MB_ICONERROR);
}

void prepareStart(HINSTANCE instance) {
    // The main dialog's sliders are common controls: without their window classes registered, the
    // dialog could not be created.
    InitCommonControls();
    ensureSettingsKey();
    registerListFileType();
    char modulePath[textSize];
    readModulePath(modulePath);
    const char *line = GetCommandLineA();
    strncpy(commandLineCopy, line, textSize - 1);
    commandLineCopy[textSize - 1] = 0;
    // The rule reads the whole line: a copy cut at 1023 characters could name a different file.
    applyCommandLine(line, modulePath);
    appIcon = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(IDI_VELMO), IMAGE_ICON,
                                            GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                            LR_DEFAULTCOLOR));
    setStartValues();
}

void runWindows() {
    // The chooser ends with 0 once the sound library is initialised; any other result means the
    // user gave up because no driver could be initialised (or the dialog could not be made).
    if (DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_DRIVER), nullptr, driverDialogProc, 0) != 0)
        return;
    DialogBoxParamA(nullptr, MAKEINTRESOURCEA(IDD_MAIN), nullptr, mainDialogProc, 0);
}
