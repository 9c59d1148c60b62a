/*
 * Opens a file for reading and keeps the last part of its path, which stays available until Close.
 */
#include "mfc/afx.h"

#include <string.h>

CFile::CFile() : handle(INVALID_HANDLE_VALUE), fileName() {}

CFile::~CFile() {
    Close();
}

BOOL CFile::Open(const char *path, UINT) {
    Close();
    const char *name = path;
    // "C:\music\a.mp3" gives "a.mp3"; a path that ends in a separator gives an empty name.
    for (const char *p = path; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    strncpy(fileName, name, sizeof fileName - 1);
    fileName[sizeof fileName - 1] = 0;
    handle = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    return handle != INVALID_HANDLE_VALUE;
}

void CFile::Close() {
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
    fileName[0] = 0;
}
