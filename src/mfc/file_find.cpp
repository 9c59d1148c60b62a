/*
 * Walks a folder one entry ahead of the caller: FindFile fetches the first entry into next, and
 * each FindNextFile moves next to found and fetches another. The last entry therefore arrives
 * together with FALSE, and a caller's loop must still handle it.
 */
#include "mfc/afx.h"

#include <string.h>

CFileFind::CFileFind() : search(INVALID_HANDLE_VALUE), hasNext(FALSE), next(), found(), root(), filePath() {}

CFileFind::~CFileFind() {
    Close();
}

BOOL CFileFind::FindFile(const char *pattern) {
    Close();
    if (!pattern)
        pattern = "*.*";
    size_t n = strlen(pattern);
    if (n >= sizeof root)
        return FALSE;
    strcpy(root, pattern);
    // For "C:\music\*.mp3" the cut leaves "C:\music\"; a pattern without a separator leaves an
    // empty root.
    char *cut = root;
    for (char *p = root; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':')
            cut = p + 1;
    *cut = 0;
    search = FindFirstFileA(pattern, &next);
    hasNext = search != INVALID_HANDLE_VALUE;
    return hasNext;
}

BOOL CFileFind::FindNextFile() {
    if (!hasNext)
        return FALSE;
    found = next;
    size_t rootLength = strlen(root), nameLength = strlen(found.cFileName);
    if (rootLength + nameLength < sizeof filePath) {
        memcpy(filePath, root, rootLength);
        memcpy(filePath + rootLength, found.cFileName, nameLength + 1);
    } else {
        filePath[0] = 0; // would not fit: no path rather than a cut one
    }
    // The :: is needed because a windows.h macro can give this method the same name as the Windows
    // function.
    hasNext = ::FindNextFileA(search, &next);
    return hasNext;
}

BOOL CFileFind::IsDots() const {
    const char *name = found.cFileName;
    return IsDirectory() && name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

void CFileFind::Close() {
    if (search != INVALID_HANDLE_VALUE)
        FindClose(search);
    search = INVALID_HANDLE_VALUE;
    hasNext = FALSE;
}
