// The registry entries written at start, read back from Wine's registry. Each test process maps
// HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT onto keys of its own, so that test programs running side
// by side do not see each other's writes; the e2e run reads back what velmo.exe itself wrote.
#include <gtest/gtest.h>

#include <string>

#include "core/startup.h"
#include "core/state.h"
#include "window_test_support.h"

namespace {

// The size is kept beside the text because the string stops at the first zero and cannot show
// whether the terminator was stored: "exe" has length 3 but must take 4 bytes.
struct Value {
    bool present;
    DWORD type;
    std::string data; // without the terminating zero
    DWORD size;       // bytes stored, terminating zero included
};

// A null name reads the key's default value. RRF_NOEXPAND returns text with its environment
// variables left as stored. On input size is the buffer's capacity, on output the bytes of the
// value. The buffer starts zeroed, so a failed read gives empty text with present false.
Value readValue(HKEY root, const char *key, const char *name) {
    char data[2048] = {};
    DWORD type = 0, size = sizeof data;
    LONG status = RegGetValueA(root, key, name, RRF_RT_ANY | RRF_NOEXPAND, &type, data, &size);
    return {status == ERROR_SUCCESS, type, data, size};
}

// Creates the key if needed, then stores the text with its terminator. Null removes the value but
// leaves the key, which gives the state of a key without "File". A failed assertion here leaves
// this helper, not the calling test.
void setFile(const char *text) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Velmo Player", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (text)
        RegSetValueExA(key, "File", 0, REG_SZ, (const BYTE *)text, DWORD(strlen(text) + 1));
    else
        RegDeleteValueA(key, "File");
    RegCloseKey(key);
}

// A private place under HKEY_CURRENT_USER for this process's keys.
std::string privateRoot() {
    return "Software\\Velmo Tests\\" + std::to_string(GetCurrentProcessId());
}

// Every test starts with both roots mapped onto new, empty keys, so the functions under test run
// unchanged on their usual paths and still write inside the private tree.
class Registry : public ::testing::Test {
  protected:
    void SetUp() override {
        map(HKEY_LOCAL_MACHINE, "machine");
        map(HKEY_CLASSES_ROOT, "classes");
    }
    // Passing null gives each root its real meaning back. That is done before the tree is deleted,
    // so that no root is left mapped onto a deleted key.
    void TearDown() override {
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
        RegDeleteTreeA(HKEY_CURRENT_USER, privateRoot().c_str());
    }
    static void map(HKEY root, const char *name) {
        HKEY key;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (privateRoot() + "\\" + name).c_str(), 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegOverridePredefKey(root, key), ERROR_SUCCESS);
        // The mapping outlasts this handle, so the handle can be closed at once.
        RegCloseKey(key);
    }
};

TEST_F(Registry, SettingsKeyAndValueFileAreCreatedWhenAbsent) {
    HKEY probe;
    // Proves that the key is absent before the call, so that what is read afterwards must have
    // been written by ensureSettingsKey.
    ASSERT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Velmo Player", 0, KEY_READ, &probe),
              ERROR_SUCCESS);
    // Declared before the call so that it is already watching while ensureSettingsKey runs; the
    // last check of the test expects no box.
    MessageBoxWatcher watcher;
    ensureSettingsKey();
    Value file = readValue(HKEY_LOCAL_MACHINE, "Software\\Velmo Player", "File");
    ASSERT_TRUE(file.present);
    EXPECT_EQ(file.type, DWORD(REG_SZ));
    EXPECT_EQ(file.data, "exe");
    EXPECT_EQ(file.size, 4u);
    EXPECT_TRUE(watcher.boxes().empty());
}

// The other way to a missing value: the key exists here and "File" does not, whereas the test
// above starts without the key.
TEST_F(Registry, SettingsValueFileBecomesExeWhenAbsent) {
    setFile(nullptr);
    MessageBoxWatcher watcher;
    ensureSettingsKey();
    Value file = readValue(HKEY_LOCAL_MACHINE, "Software\\Velmo Player", "File");
    ASSERT_TRUE(file.present);
    EXPECT_EQ(file.type, DWORD(REG_SZ));
    EXPECT_EQ(file.data, "exe");
    EXPECT_EQ(file.size, 4u);
    EXPECT_TRUE(watcher.boxes().empty());
}

TEST_F(Registry, SettingsValueFileKeepsAnyTextItAlreadyHolds) {
    // The empty string matters: a value that is present but empty must stay empty and not be
    // treated as missing and set to "exe".
    for (const char *text : {"something else entirely", ""}) {
        setFile(text);
        ensureSettingsKey();
        EXPECT_EQ(readValue(HKEY_LOCAL_MACHINE, "Software\\Velmo Player", "File").data, text);
    }
}

TEST_F(Registry, ListFilesOpenWithTheProgramQuotedAndTheirPathQuoted) {
    MessageBoxWatcher watcher;
    registerListFileType();
    char modulePath[textSize];
    // The program registers the path of the running executable, which in this test is the test
    // program, so the expected command is built from the same function.
    readModulePath(modulePath);

    Value type = readValue(HKEY_CLASSES_ROOT, ".lst", nullptr);
    ASSERT_TRUE(type.present);
    EXPECT_EQ(type.type, DWORD(REG_SZ));
    EXPECT_EQ(type.data, "Player_Appl");
    // "Player_Appl" has 11 characters, and the terminating zero makes 12.
    EXPECT_EQ(type.size, 12u);

    Value open = readValue(HKEY_CLASSES_ROOT, "Player_Appl\\shell\\open\\command", nullptr);
    ASSERT_TRUE(open.present);
    EXPECT_EQ(open.type, DWORD(REG_SZ));
    // Quotes around the program keep a path with spaces in one piece, and quotes around %1 do the
    // same for the list file: C:\My Music\a.lst arrives as one argument and not two.
    EXPECT_EQ(open.data, "\"" + std::string(modulePath) + "\" \"%1\"");
    EXPECT_EQ(open.size, open.data.size() + 1);
    EXPECT_TRUE(watcher.boxes().empty());
}

TEST_F(Registry, OpenCommandIsRewrittenAtEveryStart) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, "Player_Appl\\shell\\open\\command", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The old command has 19 characters, and the terminator makes 20.
    RegSetValueExA(key, nullptr, 0, REG_SZ, (const BYTE *)"C:\\old\\place.exe %1", 20);
    RegCloseKey(key);
    registerListFileType();
    // Looks for the closing quote of the program followed by the quoted %1. The old command has no
    // quotes at all, so a match means that it was replaced.
    EXPECT_NE(
        readValue(HKEY_CLASSES_ROOT, "Player_Appl\\shell\\open\\command", nullptr).data.find("\" \"%1\""),
        std::string::npos);
}

// A root under which no key can be created or opened: HKEY_LOCAL_MACHINE, or HKEY_CLASSES_ROOT,
// is mapped for this process onto a key that is then deleted.
class RegistryFailure : public ::testing::Test {
  protected:
    // Returns true once key creation under the root is known to fail. False means that the failure
    // could not be arranged, and the caller then skips its test.
    bool mapOntoDeletedKey(HKEY root) {
        HKEY doomed;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, (privateRoot() + "\\deleted").c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &doomed, nullptr) != ERROR_SUCCESS)
            return false;
        bool mapped = RegOverridePredefKey(root, doomed) == ERROR_SUCCESS;
        RegCloseKey(doomed);
        if (!mapped)
            return false;
        // Recorded as soon as the mapping holds, before the steps that may still return false, so
        // that TearDown undoes it on every later path.
        overridden = root;
        RegDeleteTreeA(HKEY_CURRENT_USER, privateRoot().c_str());
        // Tries the failure out instead of assuming it. If a key can still be created under the
        // deleted one, the tests below would prove nothing.
        HKEY probe = nullptr;
        if (RegCreateKeyExA(root, "Velmo probe", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &probe, nullptr) ==
            ERROR_SUCCESS) {
            RegCloseKey(probe);
            return false;
        }
        return true;
    }
    // The root is given back only if it was mapped, but the private tree is deleted in either
    // case, since an early return may have left the key behind.
    void TearDown() override {
        if (overridden)
            RegOverridePredefKey(overridden, nullptr);
        RegDeleteTreeA(HKEY_CURRENT_USER, privateRoot().c_str());
    }
    HKEY overridden = nullptr;
};

TEST_F(RegistryFailure, SettingsKeyThatCannotBeOpenedShowsErrorOpeningRegistry) {
    if (!mapOntoDeletedKey(HKEY_LOCAL_MACHINE))
        GTEST_SKIP() << "this Wine cannot make key creation fail";
    MessageBoxWatcher watcher;
    ensureSettingsKey();
    std::vector<SeenBox> boxes = watcher.boxes();
    // Stops here on any other count, because the lines below read the first element.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Error opening registry");
    EXPECT_EQ(boxes[0].caption, "ERROR");
    EXPECT_EQ(boxes[0].icon, "error");
}

// The whole root is out of reach, so neither the .lst entry nor the open command can be written,
// yet exactly one box must appear, not one for each.
TEST_F(RegistryFailure, ListKeyThatCannotBeOpenedShowsErrorSettingPlaylistOpener) {
    if (!mapOntoDeletedKey(HKEY_CLASSES_ROOT))
        GTEST_SKIP() << "this Wine cannot make key creation fail";
    MessageBoxWatcher watcher;
    registerListFileType();
    std::vector<SeenBox> boxes = watcher.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Error setting playlist opener");
    EXPECT_EQ(boxes[0].caption, "ERROR");
    EXPECT_EQ(boxes[0].icon, "error");
}

} // namespace
