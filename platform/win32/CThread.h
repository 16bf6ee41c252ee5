#pragma once
// Owner of a thread's handle: closing it leaves the thread running.
#include "platform/win32/Win32.h"

class CThread {
public:
    explicit CThread(HANDLE handle) : FHandle(handle) {}
    ~CThread() {
        if (FHandle) CloseHandle(FHandle);
    }
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    HANDLE Handle() const { return FHandle; }
    void Resume() const { ResumeThread(FHandle); }
    void SetPriority(int priority) const { SetThreadPriority(FHandle, priority); }

private:
    HANDLE FHandle;
};
