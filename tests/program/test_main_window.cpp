// The main window, dialog 101: its controls against the template, and what mainDialogProc does.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include "core/mailbox.h"
#include "core/state.h"
#include "dialog_layout.h"
#include "main_dialog_ids.h"
#include "resource_ids.h"
#include "ui/main_window.h"
#include "window_test_support.h"

namespace {

// BS_PUSHBUTTON and SS_LEFT are zero, so in practice a push row asks for WS_TABSTOP and a label
// row for WS_GROUP. A plain button is recognised by the absence of other type bits.
const DWORD push = BS_PUSHBUTTON | WS_TABSTOP, check = BS_AUTOCHECKBOX | WS_TABSTOP,
            label = SS_LEFT | WS_GROUP;
const DWORD slider = TBS_HORZ | TBS_BOTH | TBS_NOTICKS | WS_TABSTOP;

// Each row gives id, window class, text, left, top, width, height, style and extended style, with
// positions in dialog units, not pixels. IDC_STATIC stands for both "Volume" and "File Info", so
// an id alone does not pick out a row. The same table is held against the stored template and the
// live window, so a changed control needs one edit here.
const std::vector<ExpectedControl> mainLayout = {
    {IDC_EXIT, "Button", "Exit", 345, 7, 50, 14, push, 0},
    {IDC_PLAYLIST, "ListBox", "", 7, 61, 259, 189, LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP, WS_EX_ACCEPTFILES},
    {IDC_VOLUME, "msctls_trackbar32", "Slider1", 289, 23, 106, 12, slider, 0},
    {IDC_VOLUME_LABEL, "Static", "", 285, 7, 50, 12, label, 0},
    {IDC_TIME, "Static", "", 163, 49, 50, 11, label, 0},
    {IDC_POSITION, "msctls_trackbar32", "Slider2", 7, 49, 153, 11, slider, 0},
    {IDC_PLAY, "Button", "Play", 7, 29, 28, 14, push, 0},
    {IDC_STOP, "Button", "Stop", 37, 29, 29, 14, push, 0},
    {IDC_NEXT, "Button", "Next ->", 99, 29, 29, 14, push, 0},
    {IDC_PREV, "Button", "<- Prev", 68, 29, 29, 14, push, 0},
    {IDC_STATIC, "Static", "Volume", 260, 24, 28, 9, label, 0},
    {IDC_ADD_FILE, "Button", "Add File", 346, 74, 48, 13, push, 0},
    {IDC_ADD_FOLDER, "Button", "Add Folder", 346, 91, 48, 13, push, 0},
    {IDC_SEARCH, "Button", "Search", 345, 108, 48, 13, push, 0},
    {IDC_SAVE_PLAYLIST, "Button", "Save PlayList", 346, 126, 48, 13, push, 0},
    {IDC_FILE_INFO, "Static", "", 274, 145, 121, 105, label, 0},
    {IDC_STATIC, "Static", "File Info", 285, 121, 26, 14, label, 0},
    {IDC_SHORTCUTS_DISABLED, "Button", "Shortcuts Disabled", 320, 43, 75, 10, check, 0},
    {IDC_REPEAT, "Button", "Repeat", 7, 7, 38, 8, check, 0},
    {IDC_SHUFFLE, "Button", "Shuffle", 61, 7, 37, 8, check, 0},
    {IDC_CLEAR_LIST, "Button", "Clear List", 130, 29, 37, 14, push, 0},
    {IDC_LOAD_PLAYLIST, "Button", "Load PlayList", 347, 58, 48, 13, push, 0},
};

// The main window created modeless on the test thread, so that messages sent to it run at once.
class MainWindow : public ::testing::Test {
  protected:
    // The order matters. The trackbar class must be registered before the dialog is created, or
    // creation fails. The icon is loaded first because the start test expects the new dialog to
    // carry it already. The mailbox is emptied before creation too, so that a command found
    // afterwards was posted by the dialog or by the test itself.
    void SetUp() override {
        InitCommonControls();
        setStartValues();
        appIcon =
            (HICON)LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_VELMO), IMAGE_ICON,
                              GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR);
        clearMailbox();
        dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_MAIN), nullptr,
                                    mainDialogProc, 0);
        ASSERT_NE(dialog, nullptr);
        ShowWindow(dialog, SW_SHOWNA);
    }
    // Runs even when the assertion in SetUp has failed, so the handle may still be null here.
    void TearDown() override {
        if (dialog)
            DestroyWindow(dialog);
        clearMailbox();
    }
    static void clearMailbox() {
        char text[textSize];
        // A ticket of 0 means that nothing is pending, and then there is nothing to clear.
        if (unsigned ticket = peekCommand(text, sizeof text))
            clearCommand(ticket, true);
    }
    // Looks without taking: the command stays pending, so a second call gives the same text until
    // another post replaces it. The bracketed text makes an empty mailbox readable in a failure
    // message.
    static std::string pending() {
        char text[textSize];
        return peekCommand(text, sizeof text) ? text : "(nothing pending)";
    }
    HWND item(int id) { return GetDlgItem(dialog, id); }
    void scroll(int id, int position) // the slider moved to a position, as a thumb drag reports it
    {
        // TBM_SETPOS moves the thumb without notifying the parent, so the scroll message has to be
        // sent by hand. The position goes into both the slider and the high word of wParam, and
        // the two must agree.
        SendMessageA(item(id), TBM_SETPOS, TRUE, position);
        SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, position), (LPARAM)item(id));
    }
    HWND dialog = nullptr;
};

TEST_F(MainWindow, TemplateAndControlsAreAsLaidOut) {
    // The four numbers before the table are left, top, width and height of the dialog in dialog
    // units. The stored template is checked first, then the windows made from it.
    expectTemplate({IDD_MAIN, true, "Velmo Amp",
                    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT, 150,
                    150, 402, 257, mainLayout});
    expectWindows(dialog, mainLayout);
}

TEST_F(MainWindow, WindowHasTheTemplatesCaptionStylesSizeAndFont) {
    EXPECT_EQ(windowText(dialog), "Velmo Amp");
    DWORD style = DWORD(GetWindowLongA(dialog, GWL_STYLE));
    DWORD required = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT;
    // Windows may add style bits of its own, so the comparison is limited to the required ones.
    // The maximise box is ruled out separately, since this mask would not notice an extra bit.
    EXPECT_EQ(style & required, required);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    // The template's width and height describe the client area in units that depend on the
    // dialog's font. MapDialogRect turns them into pixels: with base units of 6 by 13, 402 becomes
    // 402 * 6 / 4 = 603 and 257 becomes 257 * 13 / 8, rounded to 418.
    RECT size = {0, 0, 402, 257}, client;
    MapDialogRect(dialog, &size);
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
    LOGFONTA font = {};
    GetObjectA((HFONT)SendMessageA(dialog, WM_GETFONT, 0, 0), sizeof font, &font);
    EXPECT_STREQ(font.lfFaceName, "MS Sans Serif");
    HDC screen = GetDC(nullptr);
    // A negative height means character height without internal leading. For 8 points at 96 dots
    // per inch, 8 * 96 / 72 rounds to 11, so -11 is expected.
    EXPECT_EQ(font.lfHeight, -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72));
    ReleaseDC(nullptr, screen);
    // No default push button: Enter goes to Play only through the dialog manager's OK id.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[32];
        GetClassNameA(child, name, sizeof name);
        // Check boxes are of class "Button" too. The type in the masked bits is a number, not a
        // set of flags: BS_DEFPUSHBUTTON is 1 and BS_AUTOCHECKBOX is 3, so testing bit 1 alone
        // would take a check box for a default button.
        if (lstrcmpiA(name, "Button") == 0)
            EXPECT_NE(GetWindowLongA(child, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON)
                << GetDlgCtrlID(child);
    }
}

TEST_F(MainWindow, StartSetsIconsVolumeSliderPlaylistBoxAndDropTargets) {
    // Without this stop, a failed icon load could let the two comparisons below pass as null
    // against null.
    ASSERT_NE(appIcon, nullptr);
    EXPECT_EQ((HICON)SendMessageA(dialog, WM_GETICON, ICON_BIG, 0), appIcon);
    EXPECT_EQ((HICON)SendMessageA(dialog, WM_GETICON, ICON_SMALL, 0), appIcon);
    EXPECT_EQ(SendMessageA(item(IDC_VOLUME), TBM_GETRANGEMIN, 0, 0), 0);
    EXPECT_EQ(SendMessageA(item(IDC_VOLUME), TBM_GETRANGEMAX, 0, 0), 255);
    EXPECT_EQ(SendMessageA(item(IDC_VOLUME), TBM_GETPOS, 0, 0), 255);
    EXPECT_EQ(playlistBox.load(), item(IDC_PLAYLIST));
    EXPECT_EQ(mainDialog.load(), dialog);
    EXPECT_TRUE(GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    EXPECT_TRUE(GetWindowLongA(item(IDC_PLAYLIST), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    // The slider already stands at 255, yet the label is empty and no command waits: setting up
    // the dialog must not count as a move by the user.
    EXPECT_EQ(windowText(item(IDC_VOLUME_LABEL)), "");
    EXPECT_EQ(pending(), "(nothing pending)");
}

TEST_F(MainWindow, VolumeSliderPostsItsPositionAndShowsItInTheLabel) {
    const struct {
        int position;
        const char *command;
        const char *label;
    } moves[] = {{128, "128 volume", "128"}, {0, "0 volume", "0"}, {255, "255 volume", "255"}};
    // Covers a middle value and both ends of the range. Nothing is cleared between moves, so each
    // round also relies on the new post replacing the previous one.
    for (const auto &move : moves) {
        scroll(IDC_VOLUME, move.position);
        EXPECT_EQ(pending(), move.command);
        EXPECT_EQ(windowText(item(IDC_VOLUME_LABEL)), move.label);
    }
}

// Unlike scroll(), this sends no WM_HSCROLL itself. The key goes to the trackbar, which moves its
// thumb and notifies the dialog: Home goes to the minimum, 0, and End to the maximum, 100 after
// the range is set.
TEST_F(MainWindow, SliderKeysPostThroughTheSlidersOwnNotifications) {
    SetFocus(item(IDC_VOLUME));
    SendMessageA(item(IDC_VOLUME), WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(pending(), "0 volume");
    SendMessageA(item(IDC_POSITION), TBM_SETRANGE, FALSE, MAKELPARAM(0, 100)); // the player thread's range
    SendMessageA(item(IDC_POSITION), WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(pending(), "100 position");
    EXPECT_EQ(windowText(item(IDC_VOLUME_LABEL)), "0"); // the position slider leaves the label alone
}

// Both sliders share one mailbox slot, so "37 position" is gone once "200 volume" is posted.
TEST_F(MainWindow, PositionSliderPostsItsPositionAndALaterPostReplacesIt) {
    SendMessageA(item(IDC_POSITION), TBM_SETRANGE, FALSE, MAKELPARAM(0, 100));
    scroll(IDC_POSITION, 37);
    EXPECT_EQ(pending(), "37 position");
    scroll(IDC_VOLUME, 200);
    EXPECT_EQ(pending(), "200 volume");
    EXPECT_EQ(windowText(item(IDC_VOLUME_LABEL)), "200");
}

// The dialog must tell its sliders apart by the window handle in lParam. A zero handle is what a
// window's own scroll bar would send.
TEST_F(MainWindow, ScrollFromAnyOtherWindowPostsNothing) {
    SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 5), (LPARAM)item(IDC_PLAYLIST));
    SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 5), 0);
    EXPECT_EQ(pending(), "(nothing pending)");
}

// shortcutsOn starts at 1 while its box starts unchecked, because the box says "Disabled": ticking
// it takes the flag from 1 to 0. The other two go from 0 to 1 when ticked.
TEST_F(MainWindow, EachCheckBoxClickTogglesItsFlag) {
    const struct {
        int id;
        // A reference, so that the loop reads the program's live flag and not a copy made when the
        // table was built.
        Flag &flag;
        unsigned char start;
    } boxes[] = {
        {IDC_SHORTCUTS_DISABLED, shortcutsOn, 1}, {IDC_REPEAT, repeatOn, 0}, {IDC_SHUFFLE, shuffleOn, 0}};
    for (const auto &box : boxes) {
        SCOPED_TRACE(box.id);
        const unsigned char toggled = 1 - box.start;
        EXPECT_EQ(box.flag.load(), box.start);
        click(dialog, box.id);
        EXPECT_EQ(box.flag.load(), toggled);
        EXPECT_EQ(SendMessageA(item(box.id), BM_GETCHECK, 0, 0), BST_CHECKED);
        // Other notifications of the box change nothing.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(box.id, BN_SETFOCUS), (LPARAM)item(box.id));
        EXPECT_EQ(box.flag.load(), toggled);
        click(dialog, box.id);
        EXPECT_EQ(box.flag.load(), box.start);
        EXPECT_EQ(SendMessageA(item(box.id), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    }
}

// Exit, Escape and the close box end the modal dialog with 0.
TEST(MainWindowModal, ExitEscapeAndCloseBoxEndTheDialog) {
    // This test does not use the fixture, so it registers the trackbar class itself before a
    // dialog is made.
    InitCommonControls();
    // SC_CLOSE is what the close box sends, and default handling turns it into WM_CLOSE. The last
    // entry sends WM_CLOSE directly, so both routes are covered.
    const std::function<void(HWND)> ways[] = {
        [](HWND dialog) { click(dialog, IDC_EXIT); },
        [](HWND dialog) { pressEscape(dialog); },
        [](HWND dialog) { SendMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); },
        [](HWND dialog) { SendMessageA(dialog, WM_CLOSE, 0, 0); },
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(runModal(IDD_MAIN, mainDialogProc, "Velmo Amp", ways[i]), 0);
        // #32770 is the system's class for dialogs. Finding none with this caption shows that the
        // window is gone, besides the result being 0.
        EXPECT_EQ(findProcessWindow(GetCurrentProcessId(), "#32770", "Velmo Amp"), nullptr);
    }
}

} // namespace
