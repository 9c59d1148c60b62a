// The command-line rule, through applyCommandLine: real files and folders, real message boxes.
#include <gtest/gtest.h>

#include <string>

#include "core/startup.h"
#include "core/state.h"
#include "window_test_support.h"

namespace {

// One row of the table: a command line and the state and message it must leave behind.
struct Case {
    const char *name;
    std::string line;     // the whole command line
    bool expectList;      // hasStartupList afterwards
    std::string expected; // startupListPath when expectList
    bool expectMessage;   // "Invalid File" shown
};

class CommandLine : public ::testing::Test {
  protected:
    void SetUp() override {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        folder = std::string(temp) + "velmo cmdline";
        // The folder name holds a blank, so even the plain list.lst has one in its path. An
        // unquoted path therefore can't be cut at the first blank.
        CreateDirectoryA(folder.c_str(), nullptr);
        list = folder + "\\list.lst";
        spaced = folder + "\\my list.lst";
        for (const std::string &path : {list, spaced}) {
            HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            // Closed at once and left empty; being there is enough for the cases that expect a
            // list.
            CloseHandle(file);
        }
        // The command lines are built from this same path, which applyCommandLine also receives.
        readModulePath(modulePath);
    }
    void TearDown() override {
        DeleteFileA(list.c_str());
        DeleteFileA(spaced.c_str());
        // Works only on an empty folder, so the files go first.
        RemoveDirectoryA(folder.c_str());
    }
    std::string folder, list, spaced;
    char modulePath[textSize];
};

TEST_F(CommandLine, DecidesThePlaylistFileAsTheTableSays) {
    const std::string program = modulePath, quoted = "\"" + program + "\"";
    // 1507 characters in all, far beyond MAX_PATH.
    const std::string longName = "C:\\" + std::string(1500, 'a') + ".lst";
    // Three outcomes: nothing but blanks after the program gives neither list nor message; an
    // existing file gives its path without quotes and trailing blanks; anything else gives the
    // message. An empty pair of quotes counts as a given path. The last row shows that a long line
    // alone is no error, as long as the path in it is short.
    const Case cases[] = {
        {"quoted program alone", quoted, false, "", false},
        {"quoted program, one blank", quoted + " ", false, "", false},
        {"quoted program, blanks and a tab", quoted + "  \t ", false, "", false},
        {"unquoted program alone", program, false, "", false},
        {"unquoted program, blanks", program + "   ", false, "", false},
        {"quoted program, existing list", quoted + " " + list, true, list, false},
        {"unquoted program, existing list", program + " " + list, true, list, false},
        {"existing list, quoted", quoted + " \"" + list + "\"", true, list, false},
        {"existing list, trailing blanks", quoted + " " + list + "   ", true, list, false},
        {"list path with spaces, quoted", quoted + " \"" + spaced + "\"", true, spaced, false},
        {"list path with spaces, unquoted", quoted + " " + spaced, true, spaced, false},
        {"no program path quotes, list with spaces", program + " \"" + spaced + "\" ", true, spaced, false},
        {"missing file", quoted + " " + folder + "\\absent.lst", false, "", true},
        {"a folder", quoted + " \"" + folder + "\"", false, "", true},
        {"empty quoted text", quoted + " \"\"", false, "", true},
        {"over-long path", quoted + " " + longName, false, "", true},
        {"over-long line of blanks then a list", quoted + std::string(3000, ' ') + list, true, list, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new watcher for each case, so the boxes counted below belong to that case alone.
        MessageBoxWatcher watcher;
        // Starts from the opposite of a clean state: a flag that isn't cleared or a path that
        // isn't written shows up.
        hasStartupList = 1;
        strcpy(startupListPath, "stale");
        applyCommandLine(c.line.c_str(), modulePath);
        EXPECT_EQ(hasStartupList, c.expectList ? 1 : 0);
        if (c.expectList)
            EXPECT_EQ(std::string(startupListPath), c.expected);
        std::vector<SeenBox> boxes = watcher.boxes();
        if (c.expectMessage) {
            // Guards the indexing below; a failure here also ends the remaining cases.
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "Invalid File");
            EXPECT_EQ(boxes[0].caption, "VELMO");
            EXPECT_EQ(boxes[0].icon, "error");
        } else {
            EXPECT_TRUE(boxes.empty());
        }
    }
}

} // namespace
