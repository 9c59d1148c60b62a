// Helpers shared by the dialog tests: a message-box watcher, a modal-dialog runner and small
// readers of controls. Windows are looked up only within one process, since other test programs
// share the Wine desktop.
#ifndef VELMO_TESTS_WINDOW_TEST_SUPPORT_H
#define VELMO_TESTS_WINDOW_TEST_SUPPORT_H

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

struct SeenBox {
    std::string caption;
    std::string text;
    std::string icon; // "error", "information", "none" or "other"
};

// Finds message boxes of one process (dialogs of class #32770 without a control 1000, which all
// of the program's own dialogs have), records them and presses their OK button.
class MessageBoxWatcher {
  public:
    explicit MessageBoxWatcher(DWORD processId = GetCurrentProcessId());
    ~MessageBoxWatcher();
    std::vector<SeenBox> boxes();
    size_t count();
    void waitForCount(size_t n); // until n boxes have been seen and pressed
    void clear();

  private:
    void run();
    DWORD processId;
    std::atomic<bool> stopping{false};
    std::mutex lock;
    std::vector<SeenBox> seen;
    std::set<HWND> pressed;
    std::thread worker;
};

// A top-level window of the process with this class and caption, or null.
HWND findProcessWindow(DWORD processId, const char *className, const char *caption);

// Runs dialog `id` modally on this thread while `script` drives it from another thread once it
// is open. The script must make the dialog end; if it does not, the dialog is ended with -99.
INT_PTR runModal(int id, DLGPROC proc, const char *caption, const std::function<void(HWND)> &script);

std::vector<std::string> listRows(HWND list);
std::string windowText(HWND window);
void selectAndDoubleClick(HWND dialog, int listId, int row); // LB_SETCURSEL, then LBN_DBLCLK
void click(HWND dialog, int id);                             // BM_CLICK: a real BN_CLICKED
void pressEscape(HWND dialog); // posts the key to a control; the dialog manager makes it IDCANCEL

#endif
