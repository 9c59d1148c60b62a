// The resources linked into the program: languages, icon 108, the manifest, and dialog 107's and
// dialog 105's layouts.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <shlwapi.h>

#include <cstring>

#include "dialog_layout.h"
#include "driver_dialog_ids.h"
#include "resource_ids.h"
#include "search_dialog_ids.h"
#include "window_test_support.h"

namespace {

// The language id holds the primary language in its low ten bits and the sublanguage above them:
// 0x18 plus 1 shifted left by 10, which is 0x400, gives 0x0418.
const WORD romanian = MAKELANGID(LANG_ROMANIAN, SUBLANG_ROMANIAN_ROMANIA);

// Returning FALSE leaves every message to the dialog manager's default handling, so the layout is
// checked as the template gives it, without the program's own dialog procedures.
INT_PTR CALLBACK plainDialog(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

// The last parameter carries the caller's vector through the enumeration. Returning TRUE asks for
// the next language; FALSE would stop after the first and hide a second one.
BOOL CALLBACK collectLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR data) {
    reinterpret_cast<std::vector<WORD> *>(data)->push_back(language);
    return TRUE;
}

TEST(Resources, AllAreRomanianRomania) {
    EXPECT_EQ(romanian, 0x0418);
    const struct {
        LPCSTR type;
        int id;
    } resources[] = {
        {RT_DIALOG, 101}, {RT_DIALOG, 105}, {RT_DIALOG, 107}, {RT_GROUP_ICON, 108}, {RT_MANIFEST, 1}};
    for (const auto &r : resources) {
        std::vector<WORD> languages;
        EnumResourceLanguagesA(nullptr, r.type, MAKEINTRESOURCEA(r.id), collectLanguage,
                               (LONG_PTR)&languages);
        // Comparing whole vectors catches both faults: a missing resource leaves the list empty,
        // and a second language makes it longer than one.
        EXPECT_EQ(languages, std::vector<WORD>{romanian}) << r.id;
    }
}

#pragma pack(push, 2)
// Two-byte packing makes this match the stored bytes. An entry takes 14 bytes and the first begins
// at offset 6; with default alignment it would take 16 and begin at 8, and the fields would be
// read from the wrong places.
struct GroupIconEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
// The array is declared with one element, but count says how many entries are stored, which is why
// the test asserts a count of 1 before reading it.
struct GroupIcon {
    WORD reserved, type, count;
    GroupIconEntry entries[1];
};
#pragma pack(pop)

TEST(Resources, Icon108IsOne32By32ImageOf16Colours) {
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(IDI_VELMO), RT_GROUP_ICON);
    ASSERT_NE(found, nullptr);
    const GroupIcon *group = static_cast<const GroupIcon *>(LockResource(LoadResource(nullptr, found)));
    ASSERT_EQ(group->count, 1);
    EXPECT_EQ(group->entries[0].width, 32);
    EXPECT_EQ(group->entries[0].height, 32);
    EXPECT_EQ(group->entries[0].colours, 16);
    // Four bits for each pixel give 2 to the power 4, so 16 colours, in agreement with the check
    // above.
    EXPECT_EQ(group->entries[0].bitCount, 4);
    // The group holds a 32 by 32 image and no small one, so this load has to succeed by scaling
    // that image to the system's small icon size.
    HICON small =
        (HICON)LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_VELMO), IMAGE_ICON,
                          GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR);
    EXPECT_NE(small, nullptr);
    DestroyIcon(small);
}

TEST(Resources, ManifestBringsCommonControlsVersion6) {
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(1), RT_MANIFEST);
    ASSERT_NE(found, nullptr);
    // Resource data has no guaranteed terminating zero, so the length comes from SizeofResource.
    std::string text(static_cast<const char *>(LockResource(LoadResource(nullptr, found))),
                     SizeofResource(nullptr, found));
    EXPECT_NE(text.find("name=\"test.exe\" version=\"5.1.0.0\" processorArchitecture=\"x86\" type=\"win32\""),
              std::string::npos);
    EXPECT_NE(text.find("<description>Test Application</description>"), std::string::npos);
    // Here the text must be absent, so the result is compared for equality with npos, unlike the
    // checks around it.
    EXPECT_EQ(text.find("requestedExecutionLevel"), std::string::npos);
    EXPECT_NE(text.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);
    // The dependency is in effect: the process's activation context redirects comctl32.dll.
    ACTCTX_SECTION_KEYED_DATA data = {sizeof data};
    EXPECT_TRUE(FindActCtxSectionStringA(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION,
                                         "comctl32.dll", &data));
}

// Checks the stored template first, then creates the dialog and measures it. InitCommonControls
// comes before creation for the sake of templates with common controls, and the window is
// destroyed at the end so that it does not outlive the test.
void expectDialog(const ExpectedDialog &want) {
    expectTemplate(want);
    InitCommonControls();
    HWND dialog =
        CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(want.id), nullptr, plainDialog, 0);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOWNA);
    EXPECT_EQ(windowText(dialog), want.caption);
    // Dialog units become pixels through the dialog's own font, so the expected client size can be
    // worked out only after the window exists.
    RECT size = {0, 0, want.width, want.height}, client;
    MapDialogRect(dialog, &size);
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
    expectWindows(dialog, want.controls);
    DestroyWindow(dialog);
}

const DWORD push = BS_PUSHBUTTON | WS_TABSTOP, label = SS_LEFT | WS_GROUP;

TEST(Resources, DriverChooserTemplate) {
    // LBS_NOINTEGRALHEIGHT keeps a list box from shrinking to a whole number of rows, so its
    // height stays as the template gives it.
    const DWORD list = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_TABSTOP;
    expectDialog({IDD_DRIVER,
                  false,
                  "Driver Seletcion",
                  0x80c800c0,
                  0,
                  0,
                  267,
                  164,
                  {{IDC_DRIVER_OK, "Button", "OK", 210, 47, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
                   {IDC_DRIVER_CANCEL, "Button", "Cancel", 7, 143, 50, 14, push, 0},
                   {IDC_OUTPUT_TYPES, "ListBox", "", 70, 34, 125, 57, list, 0},
                   {IDC_DRIVERS, "ListBox", "", 71, 100, 127, 56, list, 0},
                   {IDC_STATIC, "Static", "Available OutPut Drivers DoubleClick One To Select", 70, 7, 121,
                    23, label, 0}}});
}

// The OK button is the default one, so Enter triggers it. The result list carries LBS_SORT:
// strings added to it are placed in alphabetical order, and an index in the list is not the order
// of adding.
TEST(Resources, SearchDialogTemplate) {
    expectDialog(
        {IDD_SEARCH,
         true,
         "Search",
         WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
         0,
         0,
         306,
         191,
         {{IDC_SEARCH_OK, "Button", "OK", 57, 164, 195, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
          {IDC_SEARCH_CANCEL, "Button", "Cancel", 249, 7, 50, 14, push, 0},
          {IDC_SEARCH_RESULTS, "ListBox", "", 59, 59, 193, 100,
           LBS_NOTIFY | LBS_SORT | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 0},
          {IDC_SEARCH_TEXT, "Edit", "", 60, 35, 192, 17,
           ES_LEFT | ES_AUTOHSCROLL | ES_WANTRETURN | WS_TABSTOP, WS_EX_ACCEPTFILES | WS_EX_DLGMODALFRAME},
          {IDC_STATIC, "Static", "Type the name of music you want to search", 85, 14, 133, 17, label, 0}}});
}

} // namespace
