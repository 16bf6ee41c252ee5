#pragma once
// Settings of the native build's threads, for tests.
#include <string>

namespace memory_thread {

// While one exists, creating a thread fails with the given system reason.
class RefusedThreads {
public:
    explicit RefusedThreads(const std::string& reason);
    ~RefusedThreads();
    RefusedThreads(const RefusedThreads&) = delete;
    RefusedThreads& operator=(const RefusedThreads&) = delete;
};

}  // namespace memory_thread
