#include "platform/win32/Win32.h"

#include <process.h>

#include <memory>

#include "platform/Thread.h"
#include "platform/win32/Handles.h"
#include "platform/win32/SystemError.h"

namespace {

struct ThreadStart {
    void (*Body)(void*);
    void* Argument;
};

// Through the C run-time's thread start, so that its per-thread data is set up.
unsigned __stdcall Entry(void* start) {
    const ThreadStart what = *static_cast<ThreadStart*>(start);
    delete static_cast<ThreadStart*>(start);
    what.Body(what.Argument);
    return 0;
}

class Win32ThreadHandle : public ThreadHandle {
public:
    // Everything that can fail is allocated before the thread exists.
    Win32ThreadHandle(void (*body)(void*), void* argument)
        : FThread(Begin(std::make_unique<ThreadStart>(ThreadStart{body, argument}))) {}
    void Resume() override { FThread.Resume(); }
    void SetPriority(TThreadPriority) override { FThread.SetPriority(THREAD_PRIORITY_NORMAL); }

private:
    static HANDLE Begin(std::unique_ptr<ThreadStart> start) {
        unsigned id = 0;
        const HANDLE handle =
            reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &Entry, start.get(), CREATE_SUSPENDED, &id));
        if (!handle) throw ThreadCreationError(SystemErrorMessage(GetLastError()));
        start.release();  // the thread frees it
        return handle;
    }

    win32::ThreadHandle FThread;
};

}  // namespace

std::unique_ptr<ThreadHandle> CreateSuspendedThread(void (*body)(void*), void* argument) {
    return std::make_unique<Win32ThreadHandle>(body, argument);
}

void TThread::Sleep(int milliseconds) { ::Sleep(DWORD(milliseconds)); }
