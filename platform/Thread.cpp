#include "platform/Thread.h"

EThread ThreadCreationError(const std::string& reason) { return EThread("Thread creation error: " + reason); }

bool ThreadState::Ended() const {
    std::lock_guard<std::mutex> lock(FMutex);
    return FEnded;
}

void ThreadState::WaitForEnd() const {
    std::unique_lock<std::mutex> lock(FMutex);
    FEndedChanged.wait(lock, [this] { return FEnded; });
}

void ThreadState::MarkEnded() {
    std::lock_guard<std::mutex> lock(FMutex);
    FEnded = true;
    FEndedChanged.notify_all();
}

TThread::TThread() : FHandle(CreateSuspendedThread(&TThread::Run, this)) {}

TThread::~TThread() {
    // A thread that never ran still has to leave its system thread; a
    // started one has ended already (it freed itself, or its owner waited).
    if (FStarted) return;
    FCancelled = true;
    FHandle->Resume();
    FState->WaitForEnd();
}

void TThread::Resume() {
    if (FStarted) return;
    FStarted = true;
    FHandle->Resume();
}

void TThread::Run(void* argument) {
    TThread* self = static_cast<TThread*>(argument);
    // The state outlives the object, which may delete itself below.
    const std::shared_ptr<ThreadState> state = self->FState;
    if (!self->FCancelled) {
        try {
            self->Execute();
        } catch (...) {
            // An error ends the body without a message; what it did stays.
        }
        if (self->FreeOnTerminate) delete self;
    }
    state->MarkEnded();
}
