// Small stand-ins for the three MFC pieces the program uses: CFile (to get a path's file-name
// part), CFileFind (to walk a folder) and AfxBeginThread (worker threads). Our own code, with the
// same calls and meanings, narrowed to what the program needs.
#ifndef VELMO_MFC_AFX_H
#define VELMO_MFC_AFX_H

#include <windows.h>

class CFile {
  public:
    enum { modeRead = 0 };
    CFile();
    ~CFile();
    // Opens the file for reading. The file-name part is known afterwards even when the open fails.
    BOOL Open(const char *path, UINT flags);
    // The text after the path's last '\', '/' or ':'; empty before Open and after Close.
    const char *GetFileName() const { return fileName; }
    void Close();

  private:
    CFile(const CFile &) = delete;
    CFile &operator=(const CFile &) = delete;
    HANDLE handle;
    char fileName[1024];
};

class CFileFind {
  public:
    CFileFind();
    ~CFileFind();
    // Starts a search for the pattern ("*.*" when none); FindNextFile must then be called before
    // the first file can be read.
    BOOL FindFile(const char *pattern = nullptr);
    // Moves to the next file; returns zero when the file it moved to is the last one.
    BOOL FindNextFile();
    const char *GetFileName() const { return found.cFileName; }
    const char *GetFilePath() const { return filePath; }
    BOOL IsDirectory() const { return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
    BOOL IsDots() const;
    void Close();

  private:
    CFileFind(const CFileFind &) = delete;
    CFileFind &operator=(const CFileFind &) = delete;
    HANDLE search;
    BOOL hasNext;
    WIN32_FIND_DATAA next;  // the file the next FindNextFile moves to
    WIN32_FIND_DATAA found; // the current file
    char root[1024];        // the pattern's folder part, with its trailing separator
    char filePath[1024];
};

typedef UINT(__cdecl *AFX_THREADPROC)(LPVOID);

struct CWinThread {
    HANDLE m_hThread;
    DWORD m_nThreadID;
};

// Starts proc(param) on a new worker thread. The returned object lives as long as the thread and
// is released when the thread ends, like MFC's auto-deleting threads.
CWinThread *AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD createFlags = 0,
                           LPSECURITY_ATTRIBUTES security = nullptr);

#endif
