#pragma once
// Threads of the run-time layer: a body that runs on a thread of its own,
// started on request, stopped only by asking the body to end.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "platform/Exceptions.h"

// "Thread creation error: %s" with the system's reason.
class EThread : public Exception {
    using Exception::Exception;
};
EThread ThreadCreationError(const std::string& reason);

enum TThreadPriority { tpNormal };

// What outlives a thread object: its termination request and the news of
// its end, so that others can still ask and wait after it freed itself.
class ThreadState {
public:
    void Terminate() { FTerminated.store(true); }
    bool Terminated() const { return FTerminated.load(); }
    // True once the body has returned and the object is gone (or kept, when
    // it does not free itself); everything the body did happens before.
    bool Ended() const;
    void WaitForEnd() const;
    void MarkEnded();

private:
    std::atomic<bool> FTerminated{false};
    mutable std::mutex FMutex;
    mutable std::condition_variable FEndedChanged;
    bool FEnded = false;
};

// A reference to a thread that stays valid whatever the thread does.
class TThreadLink {
public:
    TThreadLink() = default;
    explicit TThreadLink(std::shared_ptr<ThreadState> state) : FState(std::move(state)) {}
    explicit operator bool() const { return bool(FState); }
    void Terminate() const { FState->Terminate(); }
    bool Ended() const { return FState->Ended(); }
    void WaitForEnd() const { FState->WaitForEnd(); }

private:
    std::shared_ptr<ThreadState> FState;
};

// The system's thread under a TThread, bound per platform (platform/win32,
// platform/memory). It is created suspended; releasing it never waits.
class ThreadHandle {
public:
    virtual ~ThreadHandle() = default;
    virtual void Resume() = 0;
    virtual void SetPriority(TThreadPriority priority) = 0;
};
// Raises ThreadCreationError when the system gives no thread.
std::unique_ptr<ThreadHandle> CreateSuspendedThread(void (*body)(void*), void* argument);

class TThread {
public:
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;
    // A thread that is still running is asked to end and waited for; one
    // that never ran is ended without running its body.
    virtual ~TThread();

    void Resume();
    // Only sets the request that the body reads through Terminated().
    void Terminate() { FState->Terminate(); }
    void SetPriority(TThreadPriority priority) { FHandle->SetPriority(priority); }
    TThreadLink Link() const { return TThreadLink(FState); }

    // Read by the thread itself once its body returns: delete the object.
    bool FreeOnTerminate = false;

    // Pauses the calling thread.
    static void Sleep(int milliseconds);

protected:
    // Always suspended: Resume starts the body.
    TThread();
    bool Terminated() const { return FState->Terminated(); }
    // Runs on the thread. An error that escapes it ends the thread silently.
    virtual void Execute() = 0;

private:
    static void Run(void* self);

    std::shared_ptr<ThreadState> FState = std::make_shared<ThreadState>();
    bool FStarted = false;
    bool FCancelled = false;
    std::unique_ptr<ThreadHandle> FHandle;
};
