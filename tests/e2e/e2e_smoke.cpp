// Smoke run of the real program: start velmo.exe, choose an output type and a driver in
// "Driver Seletcion", confirm the message, see "Velmo Amp" open, keep a screenshot in the build
// tree, close the window and check that the process ends with 0.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "driver_dialog_ids.h"
#include "main_dialog_ids.h"
#include "screenshot.h"
#include "window_test_support.h"

namespace {

std::string binFolder() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of('\\'));
}

class VelmoProcess : public ::testing::Test {
  protected:
    // Starts velmo.exe with the given text after its quoted path.
    void start(const std::string &arguments = "") {
        std::string line = "\"" + exe + "\"" + arguments;
        STARTUPINFOA startup = {sizeof startup};
        ASSERT_TRUE(CreateProcessA(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                                   binFolder().c_str(), &startup, &process))
            << "cannot start " << exe;
        watcher.reset(new MessageBoxWatcher(process.dwProcessId));
    }
    void SetUp() override { exe = binFolder() + "\\velmo.exe"; }
    void TearDown() override {
        watcher.reset();
        if (!process.hProcess)
            return;
        if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(process.hProcess, 99);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    // Waits until the condition holds; fails if velmo.exe ends first or after a minute (a hang).
    bool waitFor(const char *what, const std::function<bool()> &condition) {
        for (int turn = 0; turn < 60000; ++turn) {
            if (condition())
                return true;
            if (WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0) {
                ADD_FAILURE() << "velmo.exe ended while waiting for " << what;
                return false;
            }
        }
        ADD_FAILURE() << "gave up waiting for " << what;
        return false;
    }
    // Rows of a list box of the other process, read as wide text: Wine hands another process's
    // list-box text over in its wide form.
    static std::vector<std::string> rows(HWND list) {
        std::vector<std::string> texts;
        int n = (int)SendMessageW(list, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; ++i) {
            wchar_t wide[1024] = {};
            char text[1024] = {};
            if (SendMessageW(list, LB_GETTEXTLEN, i, 0) < 1024)
                SendMessageW(list, LB_GETTEXT, i, (LPARAM)wide);
            WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
            texts.push_back(text);
        }
        return texts;
    }
    HWND window(const char *caption) { return findProcessWindow(process.dwProcessId, "#32770", caption); }

    // Chooses Direct Sound and its first driver, then waits for the main window.
    HWND chooseDriver(size_t boxesBefore) {
        HWND chooser = nullptr, main = nullptr;
        if (!waitFor("the driver chooser", [&] { return (chooser = window("Driver Seletcion")) != nullptr; }))
            return nullptr;
        HWND types = GetDlgItem(chooser, IDC_OUTPUT_TYPES), drivers = GetDlgItem(chooser, IDC_DRIVERS);
        EXPECT_EQ(rows(types),
                  (std::vector<std::string>{"Direct Sound", "ASIO", "Windows Multimedia Waveout"}));
        // Under Wine with the ALSA file sink, Direct Sound lists at least the primary driver.
        SendMessageA(types, LB_SETCURSEL, 0, 0);
        PostMessageA(chooser, WM_COMMAND, MAKEWPARAM(IDC_OUTPUT_TYPES, LBN_DBLCLK), (LPARAM)types);
        if (!waitFor("the driver list", [&] { return SendMessageA(drivers, LB_GETCOUNT, 0, 0) > 0; }))
            return nullptr;
        printf("[ e2e ] Direct Sound drivers:");
        for (const std::string &name : rows(drivers))
            printf(" \"%s\"", name.c_str());
        printf("\n");
        SendMessageA(drivers, LB_SETCURSEL, 0, 0);
        PostMessageA(chooser, WM_COMMAND, MAKEWPARAM(IDC_DRIVERS, LBN_DBLCLK), (LPARAM)drivers);
        if (!waitFor("the chooser's message", [&] { return watcher->count() > boxesBefore; }))
            return nullptr;
        SeenBox box = watcher->boxes()[boxesBefore];
        EXPECT_EQ(box.text, "The Initialization of the sound was succesfully completed");
        EXPECT_EQ(box.caption, "Velmo");
        if (!waitFor("the main window", [&] { return (main = window("Velmo Amp")) != nullptr; }))
            return nullptr;
        EXPECT_EQ(window("Driver Seletcion"), nullptr);
        return main;
    }
    void closeAndExpectExitZero(HWND main) {
        PostMessageA(main, WM_CLOSE, 0, 0);
        ASSERT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0) << "velmo.exe did not end";
        DWORD code = 1;
        GetExitCodeProcess(process.hProcess, &code);
        EXPECT_EQ(code, 0u);
    }

    std::string exe;
    PROCESS_INFORMATION process = {};
    std::unique_ptr<MessageBoxWatcher> watcher;
};

std::string registryText(HKEY root, const char *key) {
    char data[2048] = {};
    DWORD size = sizeof data;
    if (RegGetValueA(root, key, nullptr, RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS)
        return "(absent)";
    return data;
}

TEST_F(VelmoProcess, ChooseDriverOpenMainWindowAndExitWithZero) {
    start();
    HWND main = chooseDriver(0);
    ASSERT_NE(main, nullptr);
    RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    SendMessageA(main, WM_NULL, 0, 0); // the window has handled what was queued before
    std::string shot = binFolder() + "\\..\\e2e-velmo-main-window.bmp";
    size_t colours = saveWindowBitmap(main, shot);
    printf("[ e2e ] screenshot: %s (%u colours)\n", shot.c_str(), unsigned(colours));
    EXPECT_GT(colours, 2u) << "the main window's area looks blank";
    EXPECT_EQ(watcher->count(), 1u) << "no other message box";

    // Start-up registered the program as the opener of ".lst" files, both parts quoted.
    EXPECT_EQ(registryText(HKEY_CLASSES_ROOT, ".lst"), "Player_Appl");
    EXPECT_EQ(registryText(HKEY_CLASSES_ROOT, "Player_Appl\\shell\\open\\command"), "\"" + exe + "\" \"%1\"");
    closeAndExpectExitZero(main);
}

TEST_F(VelmoProcess, MissingPlaylistOnTheCommandLineShowsInvalidFileThenStartsNormally) {
    start(" \"" + binFolder() + "\\no such list.lst\"");
    ASSERT_TRUE(waitFor("the message", [&] { return watcher->count() >= 1; }));
    SeenBox box = watcher->boxes()[0];
    EXPECT_EQ(box.text, "Invalid File");
    EXPECT_EQ(box.caption, "VELMO");
    // The kind of icon is told in-process only (system icon handles are per process): here, that
    // there is one.
    EXPECT_NE(box.icon, "none");
    HWND main = chooseDriver(1);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(SendMessageA(GetDlgItem(main, IDC_PLAYLIST), LB_GETCOUNT, 0, 0), 0);
    closeAndExpectExitZero(main);
}

} // namespace
