/*
 * Finds the visible top-level windows of a process and drives dialogs in tests through window
 * messages. processWindows() serves both the watcher's polling thread and findProcessWindow(), on
 * which runModal() waits before it calls the script. The watcher's thread and its callers share
 * the list of seen boxes under one lock. runModal() keeps the dialog's message loop on the calling
 * thread while the script works from a second one.
 */
#include "window_test_support.h"

namespace {

struct Search {
    DWORD processId;
    const char *className;
    const char *caption;
    std::vector<HWND> found;
};

BOOL CALLBACK collect(HWND window, LPARAM data) {
    Search *search = reinterpret_cast<Search *>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !IsWindowVisible(window))
        return TRUE;
    char name[64];
    GetClassNameA(window, name, sizeof name);
    if (lstrcmpiA(name, search->className) != 0)
        return TRUE;
    // A null caption matches any window. TRUE is returned on a mismatch too, since FALSE would end
    // the enumeration.
    if (search->caption && windowText(window) != search->caption)
        return TRUE;
    search->found.push_back(window);
    return TRUE;
}

std::vector<HWND> processWindows(DWORD processId, const char *className, const char *caption) {
    Search search{processId, className, caption, {}};
    // EnumWindows returns only after the last callback, so the pointer to the local search stays
    // valid.
    EnumWindows(collect, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The icon a message box shows, told from the system icon its icon control holds.
std::string iconKind(HWND box) {
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON)
            continue;
        if (!IsWindowVisible(child))
            return "none";
        HICON icon = (HICON)SendMessageA(child, STM_GETICON, 0, 0);
        if (!icon)
            return "none";
        // LoadIconA gives a shared handle for a system icon, so comparing handles is enough.
        if (icon == LoadIconA(nullptr, IDI_ERROR))
            return "error";
        if (icon == LoadIconA(nullptr, IDI_INFORMATION))
            return "information";
        return "other";
    }
    return "none";
}

// The message text: the longest static text of the box that is not its icon.
std::string boxText(HWND box) {
    std::string best;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[32];
        GetClassNameA(child, name, sizeof name);
        if (lstrcmpiA(name, "Static") != 0 || (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            continue;
        std::string text = windowText(child);
        // On equal lengths the earlier control wins.
        if (text.size() > best.size())
            best = text;
    }
    return best;
}

} // namespace

// The worker is declared last in the class, so the lock, flag and sets exist before run() starts
// using them.
MessageBoxWatcher::MessageBoxWatcher(DWORD processId) : processId(processId), worker([this] { run(); }) {}

MessageBoxWatcher::~MessageBoxWatcher() {
    // Must come before the join, which otherwise waits on a loop that never ends.
    stopping = true;
    worker.join();
}

void MessageBoxWatcher::run() {
    while (!stopping) {
        for (HWND box : processWindows(processId, "#32770", nullptr)) {
            if (GetDlgItem(box, 1000))
                continue; // one of the program's dialogs
            std::lock_guard<std::mutex> hold(lock);
            // A pressed box stays open until its own thread handles the click, so later passes can
            // meet it again.
            if (pressed.count(box))
                continue;
            // Read before the press is posted, because the box and its texts go away with it.
            seen.push_back({windowText(box), boxText(box), iconKind(box)});
            pressed.insert(box);
            PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(box, IDOK));
        }
        {
            std::lock_guard<std::mutex> hold(lock);
            // Windows reuses handles: a closed box left in the set would hide a new one with the
            // same handle.
            for (auto it = pressed.begin(); it != pressed.end();)
                it = IsWindow(*it) ? std::next(it) : pressed.erase(it);
        }
        Sleep(2);
    }
}

std::vector<SeenBox> MessageBoxWatcher::boxes() {
    std::lock_guard<std::mutex> hold(lock);
    return seen;
}

size_t MessageBoxWatcher::count() {
    std::lock_guard<std::mutex> hold(lock);
    return seen.size();
}

// Counts boxes since the last clear(), not since construction.
void MessageBoxWatcher::waitForCount(size_t n) {
    while (count() < n)
        Sleep(1);
}

void MessageBoxWatcher::clear() {
    std::lock_guard<std::mutex> hold(lock);
    // The pressed set is kept, so a box still closing is not recorded a second time.
    seen.clear();
}

HWND findProcessWindow(DWORD processId, const char *className, const char *caption) {
    std::vector<HWND> found = processWindows(processId, className, caption);
    return found.empty() ? nullptr : found.front();
}

INT_PTR runModal(int id, DLGPROC proc, const char *caption, const std::function<void(HWND)> &script) {
    std::atomic<bool> returned{false};
    std::thread driver([&] {
        HWND dialog = nullptr;
        while (!(dialog = findProcessWindow(GetCurrentProcessId(), "#32770", caption)))
            if (returned)
                return; // the dialog could not be created
            else
                Sleep(1);
        script(dialog);
        // A script that stopped early (a failed assertion) leaves the dialog open: end it after a
        // long grace so the test fails instead of hanging.
        for (int i = 0; i < 30000 && !returned && IsWindow(dialog); ++i)
            Sleep(1);
        if (!returned && IsWindow(dialog))
            EndDialog(dialog, -99);
    });
    INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), nullptr, proc, 0);
    // Set before the join: it releases the driver from its search when no dialog was created, and
    // from its grace wait.
    returned = true;
    driver.join();
    return result;
}

std::vector<std::string> listRows(HWND list) {
    std::vector<std::string> rows;
    int n = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
        char text[1024] = {};
        // The length excludes the terminator, so 1023 characters still fit; a longer row is added
        // as an empty string, which keeps row indexes aligned.
        if (SendMessageA(list, LB_GETTEXTLEN, i, 0) < (LRESULT)sizeof text)
            SendMessageA(list, LB_GETTEXT, i, (LPARAM)text);
        rows.push_back(text);
    }
    return rows;
}

std::string windowText(HWND window) {
    char text[1024] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

void selectAndDoubleClick(HWND dialog, int listId, int row) {
    HWND list = GetDlgItem(dialog, listId);
    SendMessageA(list, LB_SETCURSEL, row, 0);
    // LB_SETCURSEL sends no notification, so the double click is reported by hand, after the
    // selection a handler may read.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(listId, LBN_DBLCLK), (LPARAM)list);
}

void click(HWND dialog, int id) {
    SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

void pressEscape(HWND dialog) {
    HWND target = GetWindow(dialog, GW_CHILD);
    // Posted, not sent: the dialog manager translates keys that its message loop takes from the
    // queue.
    PostMessageA(target ? target : dialog, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
}
