// The driver chooser, dialog 105, driven through the messages a user's actions send.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <climits>

#include "core/startup.h"
#include "driver_dialog_ids.h"
#include "fake_fsound.h"
#include "fsound.h"
#include "playback/driver_dialog.h"
#include "playback/sound_errors.h"
#include "window_test_support.h"

namespace {

// Must match the window's title letter for letter, odd spelling included, because the dialog is
// looked up by it.
const char caption[] = "Driver Seletcion";
const char successText[] = "The Initialization of the sound was succesfully completed";
const char refusalText[] = "You did not select the output device or driver to use";

// Runs the chooser against the fake sound library. A test hands over a script that acts on the
// open dialog, stores what it sees in local variables, and checks them after the dialog has ended.
class DriverChooser : public ::testing::Test {
  protected:
    void SetUp() override {
        InitCommonControls();
        // The fake's state is global and would otherwise carry over from the test before.
        fake::reset();
        // The three types get two, three and one drivers, so a list taken from the wrong type is
        // noticed.
        fake::setDrivers(FSOUND_OUTPUT_DSOUND, {"Primary Sound Driver", "Out: default"});
        fake::setDrivers(FSOUND_OUTPUT_ASIO, {"ASIO one", "ASIO two", "ASIO three"});
        fake::setDrivers(FSOUND_OUTPUT_WINMM, {"Out: default"});
    }
    // Returns the value the dialog ended with: 0 after a driver was initialised, 2 after an
    // accepted cancel. The scripts finish with a double click on a driver or with Escape.
    INT_PTR run(const std::function<void(HWND)> &script) {
        return runModal(105, driverDialogProc, caption, script);
    }
    std::vector<std::string> drivers(HWND dialog) { return listRows(GetDlgItem(dialog, IDC_DRIVERS)); }
    // Lives as long as the test, so counts and indexes run over all the boxes of that test.
    MessageBoxWatcher watcher;
};

size_t countOf(const std::vector<std::string> &calls, const std::string &call) {
    return size_t(std::count(calls.begin(), calls.end(), call));
}

TEST_F(DriverChooser, ListsTheThreeOutputTypesInOrderAndNoDriver) {
    std::vector<std::string> types, driverRows;
    INT_PTR result = run([&](HWND dialog) {
        // Both lists are read before the first click, so they show what the dialog set up by
        // itself.
        types = listRows(GetDlgItem(dialog, IDC_OUTPUT_TYPES));
        driverRows = drivers(dialog);
        selectAndDoubleClick(dialog, IDC_OUTPUT_TYPES, 0);
        selectAndDoubleClick(dialog, IDC_DRIVERS, 0);
    });
    EXPECT_EQ(types, (std::vector<std::string>{"Direct Sound", "ASIO", "Windows Multimedia Waveout"}));
    EXPECT_TRUE(driverRows.empty());
    EXPECT_EQ(result, 0);
}

TEST_F(DriverChooser, EachTypeSelectsTheOutputItsLabelNames) {
    const int expected[] = {FSOUND_OUTPUT_DSOUND, FSOUND_OUTPUT_ASIO, FSOUND_OUTPUT_WINMM};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        // Empties the record, so that the first call seen below comes from this row's run. It also
        // drops the driver lists made in SetUp.
        fake::reset();
        run([&](HWND dialog) {
            selectAndDoubleClick(dialog, IDC_OUTPUT_TYPES, row);
            selectAndDoubleClick(dialog, IDC_DRIVERS, 0);
        });
        std::vector<std::string> calls = fake::calls();
        ASSERT_FALSE(calls.empty());
        // Being the first call, it also shows that opening the dialog asks nothing of the library.
        EXPECT_EQ(calls.front(), "SetOutput(" + std::to_string(expected[row]) + ")");
    }
}

TEST_F(DriverChooser, DoubleClickOnATypeReplacesTheDriverList) {
    std::vector<std::string> afterAsio, afterDirectSound;
    run([&](HWND dialog) {
        // The longer list comes first: if it weren't cleared, ASIO rows would remain after the
        // switch to Direct Sound.
        selectAndDoubleClick(dialog, IDC_OUTPUT_TYPES, 1);
        afterAsio = drivers(dialog);
        selectAndDoubleClick(dialog, IDC_OUTPUT_TYPES, 0);
        afterDirectSound = drivers(dialog);
        selectAndDoubleClick(dialog, IDC_DRIVERS, 1);
    });
    EXPECT_EQ(afterAsio, (std::vector<std::string>{"ASIO one", "ASIO two", "ASIO three"}));
    EXPECT_EQ(afterDirectSound, (std::vector<std::string>{"Primary Sound Driver", "Out: default"}));
    // Each index: the count asked anew, then the capabilities with a zeroed word, then the name.
    std::vector<std::string> calls = fake::calls();
    // One SetOutput, three calls for each of three drivers and the last count that ends the loop
    // make 11. What follows belongs to the switch to Direct Sound.
    std::vector<std::string> listing(calls.begin(), calls.begin() + 11);
    EXPECT_EQ(listing, (std::vector<std::string>{"SetOutput(7)", "GetNumDrivers", "GetDriverCaps(0,0)",
                                                 "GetDriverName(0)", "GetNumDrivers", "GetDriverCaps(1,0)",
                                                 "GetDriverName(1)", "GetNumDrivers", "GetDriverCaps(2,0)",
                                                 "GetDriverName(2)", "GetNumDrivers"}));
}

TEST_F(DriverChooser, DoubleClickOnADriverInitialisesAndEndsTheDialog) {
    INT_PTR result = run([&](HWND dialog) {
        selectAndDoubleClick(dialog, IDC_OUTPUT_TYPES, 0);
        selectAndDoubleClick(dialog, IDC_DRIVERS, 1);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(fake::initialised());
    std::vector<std::string> calls = fake::calls();
    // The listing calls come earlier; from SetDriver to the end of the record the sequence must
    // match exactly, so an extra call fails as well.
    auto init = std::find(calls.begin(), calls.end(), "SetDriver(1)");
    ASSERT_NE(init, calls.end());
    EXPECT_EQ(std::vector<std::string>(init, calls.end()),
              (std::vector<std::string>{"SetDriver(1)", "SetMixer(0)", "Init(44100,32,0)",
                                        "SetSurround(-3,1)", "SetVolume(-3,255)"}));
    std::vector<SeenBox> boxes = watcher.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, successText);
    EXPECT_EQ(boxes[0].caption, "Velmo");
    EXPECT_EQ(boxes[0].icon, "information");
}

TEST_F(DriverChooser, FailedInitialisationShowsTheLibraryErrorAndKeepsBothLists) {
    // Fails driver 0 only, which leaves driver 1 as the way to end the dialog.
    fake::failInit(FSOUND_OUTPUT_DSOUND, 0, FMOD_ERR_INIT);
    bool openAfterFailure = false;
    std::vector<std::string> driversAfterFailure;
    INT_PTR result = run([&](HWND dialog) {
        selectAndDoubleClick(dialog, IDC_OUTPUT_TYPES, 0);
        selectAndDoubleClick(dialog, IDC_DRIVERS, 0);
        // Has to be read inside the script, while the dialog still exists.
        openAfterFailure = IsWindowVisible(dialog) != FALSE;
        driversAfterFailure = drivers(dialog);
        // Works without choosing the type again, as the failure left the output type and the list
        // in place.
        selectAndDoubleClick(dialog, IDC_DRIVERS, 1);
    });
    EXPECT_TRUE(openAfterFailure);
    EXPECT_EQ(driversAfterFailure, (std::vector<std::string>{"Primary Sound Driver", "Out: default"}));
    EXPECT_EQ(result, 0);
    std::vector<SeenBox> boxes = watcher.boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Error initializing output device.");
    EXPECT_EQ(boxes[0].caption, "Velmo");
    EXPECT_EQ(boxes[0].icon, "none");
    EXPECT_EQ(boxes[1].text, successText);
    // Two attempts but one such call: the settings that follow Init are left out when it fails.
    EXPECT_EQ(countOf(fake::calls(), "SetSurround(-3,1)"), 1u);
}

TEST_F(DriverChooser, OkCancelEscapeAndCloseBoxKeepItOpenWhileADriverIsUntried) {
    fake::failInit(FSOUND_OUTPUT_DSOUND, 0, FMOD_ERR_INIT);
    bool stillOpen = false;
    INT_PTR result = run([&](HWND dialog) {
        click(dialog, IDC_DRIVER_OK);
        click(dialog, IDC_DRIVER_CANCEL);
        pressEscape(dialog);
        // The checks below go by the order of the boxes, so all three refusals must be in before
        // the next step.
        watcher.waitForCount(3);
        selectAndDoubleClick(dialog, IDC_OUTPUT_TYPES, 0);
        selectAndDoubleClick(dialog, IDC_DRIVERS, 0);     // fails; driver 1 and the other types remain
        SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); // the dialog manager posts command 2
        // The posted command may be handled after SendMessage has returned. The fifth box follows
        // three refusals and one library error.
        watcher.waitForCount(5);
        click(dialog, IDC_DRIVER_CANCEL);
        stillOpen = IsWindowVisible(dialog) != FALSE;
        selectAndDoubleClick(dialog, IDC_DRIVERS, 1);
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, 0);
    std::vector<SeenBox> boxes = watcher.boxes();
    // Three refusals, the failed driver, two more refusals and the success make seven; the indexes
    // below follow that order.
    ASSERT_EQ(boxes.size(), 7u);
    for (int i : {0, 1, 2, 4, 5}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(boxes[i].text, refusalText);
        EXPECT_EQ(boxes[i].caption, "Velmo");
        EXPECT_EQ(boxes[i].icon, "error");
    }
    EXPECT_EQ(boxes[3].text, "Error initializing output device.");
    EXPECT_EQ(boxes[6].text, successText);
}

TEST_F(DriverChooser, DoubleClickWithNoTypeSelectedWarnsAndListsTheCurrentTypeAllTheSame) {
    std::vector<std::string> rows;
    run([&](HWND dialog) {
        selectAndDoubleClick(dialog, IDC_OUTPUT_TYPES, 1);  // ASIO
        // Row -1 takes the selection away, so the double click arrives with no type chosen.
        selectAndDoubleClick(dialog, IDC_OUTPUT_TYPES, -1); // no selection
        rows = drivers(dialog);
        selectAndDoubleClick(dialog, IDC_DRIVERS, 0);
    });
    // Three rows and not six: the list was emptied before it was filled again.
    EXPECT_EQ(rows, (std::vector<std::string>{"ASIO one", "ASIO two", "ASIO three"}));
    // The second double click didn't set the output; the rows come from the type that was still
    // current.
    EXPECT_EQ(countOf(fake::calls(), "SetOutput(7)"), 1u);
    std::vector<SeenBox> boxes = watcher.boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "You have to select one of the three drivers");
    EXPECT_EQ(boxes[0].caption, "Velmo");
    EXPECT_EQ(boxes[0].icon, "none");
    EXPECT_EQ(boxes[1].text, successText);
}

TEST_F(DriverChooser, SingleClicksAndOtherNotificationsDoNothing) {
    size_t callsBefore = 0, callsAfter = 0;
    run([&](HWND dialog) {
        selectAndDoubleClick(dialog, IDC_OUTPUT_TYPES, 0);
        // Taken after the type was listed, so that only the messages below can change the number.
        callsBefore = fake::calls().size();
        HWND list = GetDlgItem(dialog, IDC_DRIVERS);
        // Setting the selection from code sends no notification, so the test sends LBN_SELCHANGE
        // itself.
        SendMessageA(list, LB_SETCURSEL, 1, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_DRIVERS, LBN_SELCHANGE), (LPARAM)list);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_OUTPUT_TYPES, LBN_SELCHANGE),
                     (LPARAM)GetDlgItem(dialog, IDC_OUTPUT_TYPES));
        // The button's own id with another notification code: the refusal must answer a click and
        // not any message from the button.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_DRIVER_OK, BN_SETFOCUS), 0);
        callsAfter = fake::calls().size();
        selectAndDoubleClick(dialog, IDC_DRIVERS, 1);
    });
    EXPECT_EQ(callsAfter, callsBefore);
    EXPECT_EQ(watcher.count(), 1u); // only the success message
}

TEST_F(DriverChooser, TypeWithoutDriversLeavesTheDriverListEmpty) {
    fake::setDrivers(FSOUND_OUTPUT_ASIO, {});
    // A row that no driver has, so the final check also fails if the script never stored a result.
    std::vector<std::string> asioRows{"not read"};
    run([&](HWND dialog) {
        // Fills the list with two rows first; an empty list afterwards then proves that it was
        // cleared.
        selectAndDoubleClick(dialog, IDC_OUTPUT_TYPES, 0);
        selectAndDoubleClick(dialog, IDC_OUTPUT_TYPES, 1);
        asioRows = drivers(dialog);
        // Wave-out still has a driver, which gives the script a way to end the dialog.
        selectAndDoubleClick(dialog, IDC_OUTPUT_TYPES, 2);
        selectAndDoubleClick(dialog, IDC_DRIVERS, 0);
    });
    EXPECT_TRUE(asioRows.empty());
}

// When nothing is left to try, Cancel (Escape, the close box) ends the chooser with 2, and the
// program ends without the main window.
TEST_F(DriverChooser, CancelEndsTheProgramOnceEveryDriverHasFailed) {
    // Leaves three drivers in all, two of Direct Sound and one of wave-out, and each of them is
    // made to fail.
    fake::setDrivers(FSOUND_OUTPUT_ASIO, {});
    fake::failInit(FSOUND_OUTPUT_DSOUND, 0, FMOD_ERR_INIT);
    fake::failInit(FSOUND_OUTPUT_DSOUND, 1, FMOD_ERR_ALLOCATED);
    fake::failInit(FSOUND_OUTPUT_WINMM, 0, FMOD_ERR_INIT);
    bool openBeforeLastTry = false, openAfterOk = false;
    INT_PTR result = run([&](HWND dialog) {
        selectAndDoubleClick(dialog, IDC_OUTPUT_TYPES, 0);
        selectAndDoubleClick(dialog, IDC_DRIVERS, 0);
        selectAndDoubleClick(dialog, IDC_DRIVERS, 1);
        selectAndDoubleClick(dialog, IDC_OUTPUT_TYPES, 1);
        selectAndDoubleClick(dialog, IDC_OUTPUT_TYPES, 2);
        click(dialog, IDC_DRIVER_CANCEL); // the wave-out driver is still untried
        openBeforeLastTry = IsWindowVisible(dialog) != FALSE;
        selectAndDoubleClick(dialog, IDC_DRIVERS, 0);
        // Even with nothing left to try, OK just repeats the refusal; ending the dialog is left to
        // Cancel.
        click(dialog, IDC_DRIVER_OK);
        openAfterOk = IsWindowVisible(dialog) != FALSE;
        pressEscape(dialog);
        // Two Direct Sound errors, the early cancel, the wave-out error, OK and Escape make six.
        watcher.waitForCount(6);
    });
    EXPECT_TRUE(openBeforeLastTry);
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(result, 2);
    EXPECT_FALSE(fake::initialised());
    std::vector<SeenBox> boxes = watcher.boxes();
    ASSERT_EQ(boxes.size(), 6u);
    // The second failure was given another code, so this shows that the text follows the code and
    // isn't fixed.
    EXPECT_EQ(boxes[1].text, "The output device is already in use and cannot be reused.");
    // The accepted cancel shows the refusal too, and ends the dialog all the same.
    EXPECT_EQ(boxes.back().text, refusalText);
}

TEST_F(DriverChooser, CancelEndsTheProgramWhenNoTypeListsADriver) {
    for (int type : {FSOUND_OUTPUT_DSOUND, FSOUND_OUTPUT_ASIO, FSOUND_OUTPUT_WINMM})
        fake::setDrivers(type, {});
    // Shared between the two threads: the script sets this one, the test body sets the other to
    // stop the script.
    std::atomic<bool> mainWindowSeen{false};
    std::atomic<bool> windowsReturned{false};
    // Started before runWindows, which doesn't return while a dialog is open, so the clicks must
    // come from another thread.
    std::thread script([&] {
        HWND dialog;
        while (!(dialog = findProcessWindow(GetCurrentProcessId(), "#32770", caption)))
            Sleep(1);
        // Opens every type once, and none of them lists a driver.
        for (int row = 0; row < 3; ++row)
            selectAndDoubleClick(dialog, IDC_OUTPUT_TYPES, row);
        SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        // Either start-up returns, or the main window appears (a fault: close it again).
        while (!windowsReturned) {
            if (HWND main = findProcessWindow(GetCurrentProcessId(), "#32770", "Velmo Amp")) {
                mainWindowSeen = true;
                // Without this a wrongly opened main window would keep runWindows from returning,
                // and the test would hang instead of failing.
                PostMessageA(main, WM_CLOSE, 0, 0);
            }
            Sleep(1);
        }
    });
    // Goes through the program's own start-up and not through runModal, since the point is what
    // happens after the chooser.
    runWindows();
    // Must come before the join, as the script loops until it is set. After the join the result
    // can no longer change.
    windowsReturned = true;
    script.join();
    EXPECT_FALSE(mainWindowSeen);
    ASSERT_EQ(watcher.count(), 1u);
    EXPECT_EQ(watcher.boxes()[0].text, refusalText);
}

TEST(SoundErrorText, GivesTheLibraryTextForEachCode) {
    // The texts are compared exactly, including the double blank in code 1 and the trailing one in
    // code 12. The last three rows lie outside the known codes 0 to 18, above and below, and must
    // give the fallback text.
    const struct {
        int code;
        const char *text;
    } table[] = {
        {0, "No errors"},
        {1, "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first."},
        {2, "This command failed because FSOUND_Init was not called"},
        {3, "Error initializing output device."},
        {4, "The output device is already in use and cannot be reused."},
        {5, "Playing the sound failed."},
        {6, "Soundcard does not support the features needed for this soundsystem (16bit stereo output)"},
        {7, "Error setting cooperative level for hardware."},
        {8, "Error creating hardware sound buffer."},
        {9, "File not found"},
        {10, "Unknown file format"},
        {11, "Error loading file"},
        {12, "Not enough memory "},
        {13, "The version number of this file format is not supported"},
        {14, "An invalid parameter was passed to this function"},
        {15, "Tried to use an EAX command on a non EAX enabled channel or output."},
        {16, "Failed to allocate a new channel"},
        {17, "Recording not supported on this device"},
        {18, "Required Mediaplayer codec is not installed"},
        {19, "Unknown error"},
        {-1, "Unknown error"},
        {INT_MIN, "Unknown error"},
    };
    for (const auto &row : table)
        EXPECT_STREQ(soundErrorText(row.code), row.text) << "code " << row.code;
}

} // namespace
