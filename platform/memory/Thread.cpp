// Threads of the native build: a std::thread held at a gate until Resume.
#include "platform/memory/Thread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/Thread.h"

namespace {

std::mutex refusalMutex;
std::optional<std::string> refusal;

class StdThreadHandle : public ThreadHandle {
public:
    StdThreadHandle(void (*body)(void*), void* argument)
        : FThread([this, body, argument] {
              {
                  std::unique_lock<std::mutex> lock(FGateMutex);
                  FGateOpened.wait(lock, [this] { return FResumed; });
              }
              // From here on this handle may be released by the body.
              body(argument);
          }) {}
    ~StdThreadHandle() override {
        // Released by its own thread when the body frees its object.
        if (FThread.get_id() == std::this_thread::get_id())
            FThread.detach();
        else
            FThread.join();
    }

    void Resume() override {
        std::lock_guard<std::mutex> lock(FGateMutex);
        FResumed = true;
        FGateOpened.notify_one();
    }
    void SetPriority(TThreadPriority) override {}

private:
    std::mutex FGateMutex;
    std::condition_variable FGateOpened;
    bool FResumed = false;
    std::thread FThread;  // last: it starts once the gate exists
};

}  // namespace

namespace memory_thread {

RefusedThreads::RefusedThreads(const std::string& reason) {
    std::lock_guard<std::mutex> lock(refusalMutex);
    refusal = reason;
}

RefusedThreads::~RefusedThreads() {
    std::lock_guard<std::mutex> lock(refusalMutex);
    refusal.reset();
}

}  // namespace memory_thread

std::unique_ptr<ThreadHandle> CreateSuspendedThread(void (*body)(void*), void* argument) {
    {
        std::lock_guard<std::mutex> lock(refusalMutex);
        if (refusal) throw ThreadCreationError(*refusal);
    }
    try {
        return std::make_unique<StdThreadHandle>(body, argument);
    } catch (const std::system_error& e) {
        throw ThreadCreationError(e.code().message());
    }
}

void TThread::Sleep(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
