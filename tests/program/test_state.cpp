// Shared state, the command mailbox and the MFC stand-ins.
#include <gtest/gtest.h>

#include <string.h>

#include <atomic>
#include <string>
#include <thread>

#include "core/mailbox.h"
#include "core/state.h"
#include "mfc/afx.h"

namespace {

// The state as static initialisation leaves it, taken before any test can change it.
struct Snapshot {
    // A count instead of a copy: 9999 entries with two 1024-byte texts each come to over 20
    // million bytes.
    int nonZeroBytesInPlaylist;
    unsigned char flags[10];
    int channel, currentIndex;
    bool handlesNull, textsEmpty, nameProbeClosed;
};

Snapshot takeSnapshot() {
    Snapshot s{};
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(playlist);
    for (size_t i = 0; i < sizeof playlist; ++i)
        s.nonZeroBytesInPlaylist += bytes[i] != 0;
    // Nine flags and a closing zero fill the ten bytes of Snapshot::flags. A flag added here needs
    // both arrays to keep the same size, as memcpy copies the size of this one.
    const unsigned char flags[] = {hasStartupList, isPlaying,     repeatOn,   shuffleOn,      shortcutsOn,
                                   isPaused,       stopRequested, searchOpen, commandPending, 0};
    memcpy(s.flags, flags, sizeof flags);
    s.channel = channel;
    s.currentIndex = currentIndex;
    s.handlesNull = !appIcon && !stream && !mainDialog.load() && !playlistBox.load();
    // Looking at the first character is enough to tell whether a zero-terminated text is empty.
    s.textsEmpty = !startupListPath[0] && !commandLineCopy[0] && !commandText[0] && !emptyText[0];
    s.nameProbeClosed = nameProbe.GetFileName()[0] == 0;
    return s;
}
// Initialised before main starts running tests, so the result does not depend on which tests ran
// earlier, some of which call setStartValues themselves.
const Snapshot atStart = takeSnapshot();

TEST(SharedState, EverythingStartsZeroUntilStartUpGivesTheStartValues) {
    EXPECT_EQ(sizeof playlist / sizeof playlist[0], 9999u);
    EXPECT_EQ(sizeof playlist[0].displayName, 1024u);
    EXPECT_EQ(sizeof playlist[0].path, 1024u);
    EXPECT_EQ(atStart.nonZeroBytesInPlaylist, 0);
    for (unsigned char flag : atStart.flags)
        EXPECT_EQ(flag, 0);
    EXPECT_EQ(atStart.channel, 0);
    EXPECT_EQ(atStart.currentIndex, 0);
    EXPECT_TRUE(atStart.handlesNull);
    EXPECT_TRUE(atStart.textsEmpty);
    EXPECT_TRUE(atStart.nameProbeClosed);

    // Each variable is first given a value other than its start value, so that the checks below
    // can pass only if setStartValues writes all four: shortcutsOn goes from 0 to 1, channel from
    // 7 to -1.
    shortcutsOn = 0;
    repeatOn = 1;
    shuffleOn = 1;
    channel = 7;
    setStartValues();
    EXPECT_EQ(shortcutsOn.load(), 1);
    EXPECT_EQ(repeatOn.load(), 0);
    EXPECT_EQ(shuffleOn.load(), 0);
    EXPECT_EQ(channel.load(), -1);
}

// The mailbox is global, so a command left by one test would be seen by the next. It is therefore
// emptied on both sides of every test.
class Mailbox : public ::testing::Test {
  protected:
    void SetUp() override { drain(); }
    void TearDown() override { drain(); }
    static void drain() {
        char text[textSize];
        if (unsigned ticket = peekCommand(text, sizeof text))
            clearCommand(ticket, true);
    }
};

TEST_F(Mailbox, LaterPostReplacesACommandNotYetTaken) {
    char text[textSize];
    EXPECT_EQ(peekCommand(text, sizeof text), 0u);
    postCommand("pausesong");
    postCommand("stopandexit");
    unsigned ticket = peekCommand(text, sizeof text);
    ASSERT_NE(ticket, 0u);
    EXPECT_STREQ(text, "stopandexit");
    EXPECT_EQ(commandPending.load(), 1);
    // With false the command stops being pending but its text remains. The pending flag, not the
    // text, decides what a reader gets, as the peek returning 0 shows.
    clearCommand(ticket, false);
    EXPECT_EQ(commandPending.load(), 0);
    EXPECT_STREQ(commandText, "stopandexit"); // the text stays unless asked to be zero-filled
    EXPECT_EQ(peekCommand(text, sizeof text), 0u);
}

TEST_F(Mailbox, CommandLooksAtStayPendingUntilCleared) {
    char text[textSize];
    postCommand("PauseSong");
    unsigned first = peekCommand(text, sizeof text);
    unsigned again = peekCommand(text, sizeof text);
    // Looking does not use up the command or give it a new ticket, so either ticket could clear
    // it.
    EXPECT_EQ(first, again);
    EXPECT_STREQ(text, "PauseSong");
    clearCommand(again, true);
    EXPECT_EQ(commandPending.load(), 0);
    // Checks the whole buffer and not just its first character, since true asks for all of it to
    // be zero-filled.
    for (char c : commandText)
        ASSERT_EQ(c, 0);
}

TEST_F(Mailbox, PostArrivingBetweenLookAndClearStaysPending) {
    char text[textSize];
    postCommand("128 volume");
    unsigned ticket = peekCommand(text, sizeof text);
    postCommand("stopandexit");
    // The ticket belongs to "128 volume", which has already been replaced. Clearing must do
    // nothing for an outdated ticket; otherwise "stopandexit" would be lost before anyone had read
    // it.
    clearCommand(ticket, true);
    EXPECT_EQ(commandPending.load(), 1);
    peekCommand(text, sizeof text);
    EXPECT_STREQ(text, "stopandexit");
}

TEST_F(Mailbox, OverlongTextIsCutAndSmallReadersGetAZeroTerminatedPart) {
    std::string longText(5000, 'x');
    postCommand(longText.c_str());
    char text[textSize];
    peekCommand(text, sizeof text);
    // The mailbox text holds 1024 bytes, so 5000 characters are cut to 1023 and a zero. A reader
    // with 6 bytes gets 5 characters and a zero.
    EXPECT_EQ(strlen(text), 1023u);
    char small[6];
    peekCommand(small, sizeof small);
    EXPECT_STREQ(small, "xxxxx");
}

// A reader never sees a text that is partly one post and partly another.
TEST_F(Mailbox, ReaderNeverSeesAMixOfTwoPosts) {
    // The two texts differ in both letter and length, so a torn copy shows up either as mixed
    // letters or as a wrong length.
    const std::string a(1000, 'a'), b(600, 'b');
    std::atomic<bool> done{false};
    std::thread poster([&] {
        for (int i = 0; i < 20000; ++i)
            postCommand((i % 2 ? a : b).c_str());
        done = true;
    });
    char text[textSize];
    int reads = 0;
    // Goes on until the poster has finished and at least one text has been read. Nothing is
    // cleared, so the last post is still there if all 20000 were made before the first look.
    while (!done || reads == 0) {
        if (peekCommand(text, sizeof text)) {
            ++reads;
            std::string seen = text;
            ASSERT_TRUE(seen == a || seen == b) << "length " << seen.size();
        }
    }
    poster.join();
}

// Backslash, slash and colon all count as separators and the last one wins, whichever kind it is:
// "C:\mixed/sep:x.mp3" gives "x.mp3". A path ending in a separator gives an empty name.
TEST(MfcFile, FileNameIsTheTextAfterTheLastSeparator) {
    const struct {
        const char *path, *name;
    } table[] = {{"C:\\music\\song one.mp3", "song one.mp3"},
                 {"C:/music/a/b.ogg", "b.ogg"},
                 {"D:track.wav", "track.wav"},
                 {"C:\\music\\", ""},
                 {"plain.mp3", "plain.mp3"},
                 {"C:\\mixed/sep:x.mp3", "x.mp3"}};
    for (const auto &row : table) {
        CFile file;
        // Opening fails for every row, yet the name must be available afterwards: it comes from
        // the path and does not need the file. Close then empties it.
        EXPECT_FALSE(file.Open(row.path, CFile::modeRead)) << "none of these exist";
        EXPECT_STREQ(file.GetFileName(), row.name) << row.path;
        file.Close();
        EXPECT_STREQ(file.GetFileName(), "");
    }
}

TEST(MfcFile, OpensAnExistingFileForReading) {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    CFile file;
    EXPECT_TRUE(file.Open(path, CFile::modeRead));
    // The name is that of the test program itself, so renaming the test executable means changing
    // this text.
    EXPECT_STREQ(file.GetFileName(), "program_tests.exe");
}

TEST(MfcFileFind, WalksAFolderWithPathsAndDirectories) {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string root = std::string(temp) + "velmo find";
    CreateDirectoryA(root.c_str(), nullptr);
    CreateDirectoryA((root + "\\sub").c_str(), nullptr);
    // The file is left empty, and its handle is closed at once so that it can be deleted at the
    // end.
    CloseHandle(
        CreateFileA((root + "\\a.mp3").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));

    CFileFind finder;
    ASSERT_TRUE(finder.FindFile((root + "\\*.*").c_str()));
    int files = 0, folders = 0, dots = 0;
    BOOL more = TRUE;
    // FindNextFile moves to an entry and returns zero when that entry is the last, so the result
    // is tested only after the entry has been handled. Testing it first would drop the last entry.
    while (more) {
        more = finder.FindNextFile();
        // The entries "." and ".." are directories too, so they are sorted out before IsDirectory
        // is asked; otherwise folders would count 3.
        if (finder.IsDots())
            ++dots;
        else if (finder.IsDirectory()) {
            ++folders;
            EXPECT_EQ(std::string(finder.GetFilePath()), root + "\\sub");
        } else {
            ++files;
            EXPECT_EQ(std::string(finder.GetFilePath()), root + "\\a.mp3");
            EXPECT_STREQ(finder.GetFileName(), "a.mp3");
        }
    }
    finder.Close();
    EXPECT_EQ(files, 1);
    EXPECT_EQ(folders, 1);
    EXPECT_EQ(dots, 2);
    EXPECT_FALSE(finder.FindFile((root + "\\*.none").c_str()));

    // RemoveDirectory works on empty folders, so the file and the subfolder go before the root.
    DeleteFileA((root + "\\a.mp3").c_str());
    RemoveDirectoryA((root + "\\sub").c_str());
    RemoveDirectoryA(root.c_str());
}

// Leaves two traces: 42 through the parameter shows that the pointer arrived, and the return value
// 7 becomes the thread's exit code.
UINT __cdecl recordParameter(LPVOID param) {
    static_cast<std::atomic<int> *>(param)->store(42);
    return 7;
}

TEST(MfcThread, RunsTheWorkerWithItsParameter) {
    std::atomic<int> seen{0};
    // Created suspended so that the worker cannot run before seen is checked to be 0 and the
    // handle has been duplicated.
    CWinThread *thread = AfxBeginThread(recordParameter, &seen, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(seen.load(), 0);
    HANDLE handle;
    // Our own handle, since the thread object goes away with the thread.
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), thread->m_hThread, GetCurrentProcess(), &handle, 0,
                                FALSE, DUPLICATE_SAME_ACCESS));
    ResumeThread(thread->m_hThread);
    thread = nullptr;
    // Waiting for the end of the thread also keeps seen, a local variable, alive for as long as
    // the worker may write to it.
    WaitForSingleObject(handle, INFINITE);
    DWORD code = 0;
    GetExitCodeThread(handle, &code);
    CloseHandle(handle);
    EXPECT_EQ(seen.load(), 42);
    EXPECT_EQ(code, 7u);
}

} // namespace
