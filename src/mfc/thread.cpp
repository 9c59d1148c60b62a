/*
 * Runs a worker through runWorker, which owns the ThreadStart once the thread exists and frees it
 * after proc returns. The pointer given to the caller points into that block, so it must not be
 * used after the worker may have ended.
 */
#include "mfc/afx.h"

namespace {

struct ThreadStart {
    CWinThread thread;
    AFX_THREADPROC proc;
    LPVOID param;
};

DWORD WINAPI runWorker(LPVOID data) {
    ThreadStart *start = static_cast<ThreadStart *>(data);
    UINT result = start->proc(start->param);
    CloseHandle(start->thread.m_hThread);
    delete start;
    return result;
}

} // namespace

CWinThread *AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority, UINT stackSize, DWORD createFlags,
                           LPSECURITY_ATTRIBUTES security) {
    ThreadStart *start = new ThreadStart{{nullptr, 0}, proc, param};
    // Created suspended so that the handle is stored before the worker can end and release it.
    HANDLE handle =
        CreateThread(security, stackSize, runWorker, start, CREATE_SUSPENDED, &start->thread.m_nThreadID);
    if (!handle) {
        // No thread was made, so runWorker will never free the block.
        delete start;
        return nullptr;
    }
    start->thread.m_hThread = handle;
    SetThreadPriority(handle, priority);
    if (!(createFlags & CREATE_SUSPENDED))
        ResumeThread(handle);
    return &start->thread;
}
