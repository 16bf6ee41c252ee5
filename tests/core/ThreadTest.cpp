#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/Thread.h"
#include "platform/memory/Thread.h"

namespace {

// Records what its body saw; the test tells it how to behave.
class ProbeThread : public TThread {
public:
    enum Behaviour { RunOnce, RunUntilTerminated, Throw };

    ProbeThread(Behaviour behaviour, std::atomic<bool>* destroyed = nullptr)
        : FBehaviour(behaviour), FDestroyed(destroyed) {}
    ~ProbeThread() override {
        if (FDestroyed) FDestroyed->store(true);
    }

    std::atomic<bool> Ran{false};
    std::atomic<int> Rounds{0};
    std::thread::id BodyThread;

protected:
    void Execute() override {
        BodyThread = std::this_thread::get_id();
        Ran = true;
        if (FBehaviour == Throw) throw std::runtime_error("out of memory");
        do {
            ++Rounds;
            Sleep(1);
        } while (FBehaviour == RunUntilTerminated && !Terminated());
    }

private:
    Behaviour FBehaviour;
    std::atomic<bool>* FDestroyed;
};

TEST(ThreadService, BodyRunsOnItsOwnThreadOnlyAfterResume) {
    ProbeThread thread(ProbeThread::RunOnce);
    thread.SetPriority(tpNormal);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(thread.Ran) << "created suspended";
    EXPECT_FALSE(thread.Link().Ended());
    thread.Resume();
    thread.Link().WaitForEnd();
    EXPECT_TRUE(thread.Ran);
    EXPECT_NE(thread.BodyThread, std::this_thread::get_id());
}

TEST(ThreadService, TerminateOnlySetsTheRequestThatTheBodyReads) {
    ProbeThread thread(ProbeThread::RunUntilTerminated);
    thread.Resume();
    while (thread.Rounds < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const TThreadLink link = thread.Link();
    EXPECT_FALSE(link.Ended());
    link.Terminate();
    link.WaitForEnd();
    EXPECT_GE(thread.Rounds, 3);
}

TEST(ThreadService, FreeOnTerminateDeletesTheObjectBeforeItsEndIsKnown) {
    for (ProbeThread::Behaviour behaviour : {ProbeThread::RunOnce, ProbeThread::Throw}) {
        SCOPED_TRACE(behaviour == ProbeThread::Throw ? "body throws" : "body returns");
        std::atomic<bool> destroyed{false};
        auto* thread = new ProbeThread(behaviour, &destroyed);
        thread->FreeOnTerminate = true;
        const TThreadLink link = thread->Link();
        thread->Resume();
        link.WaitForEnd();
        EXPECT_TRUE(destroyed);
        EXPECT_TRUE(link.Ended());
        link.Terminate();  // the link outlives the object
    }
}

TEST(ThreadService, ThreadThatNeverRanEndsWithoutRunningItsBody) {
    std::atomic<bool> destroyed{false};
    TThreadLink link;
    {
        ProbeThread thread(ProbeThread::RunOnce, &destroyed);
        link = thread.Link();
        EXPECT_FALSE(thread.Ran);
    }
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(link.Ended());
}

TEST(ThreadService, CreationErrorCarriesTheSystemsReason) {
    memory_thread::RefusedThreads refused("Resource temporarily unavailable");
    try {
        ProbeThread thread(ProbeThread::RunOnce);
        FAIL() << "a thread was created";
    } catch (const EThread& e) {
        EXPECT_STREQ(e.what(), "Thread creation error: Resource temporarily unavailable");
    }
}

}  // namespace
