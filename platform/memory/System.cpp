#include "platform/memory/System.h"

#include <cstring>
#include <mutex>
#include <set>

#include "platform/System.h"
#include "platform/Utf8.h"

namespace {

std::mutex gMutex;
std::string gCommandLine = "Veridane01.scr";
std::string gExeName = "C:\\Program Files\\Veridane01\\Veridane01.scr";
std::string gSystemDirectory = "C:\\windows\\system32";
std::string gLocalAppData;
std::set<std::string> gMarkers;
std::uint32_t gTickCount = 0;
std::function<void()> gWaitHook;

}  // namespace

std::string ProcessCommandLine() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gCommandLine;
}

std::string ApplicationExeName() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gExeName;
}

std::u16string ApplicationExeNameW() { return Utf8ToUtf16(ApplicationExeName()); }

std::u16string LocalAppDataFolder() {
    std::lock_guard<std::mutex> lock(gMutex);
    return Utf8ToUtf16(gLocalAppData);
}

unsigned SystemDirectoryA(char* buffer, unsigned size) {
    std::lock_guard<std::mutex> lock(gMutex);
    const auto length = unsigned(gSystemDirectory.size());
    if (length + 1 > size) return length + 1;
    std::memcpy(buffer, gSystemDirectory.c_str(), length + 1);
    return length;
}

MarkerResult CreateInstanceMarker(const std::string& name) {
    std::lock_guard<std::mutex> lock(gMutex);
    return gMarkers.insert(name).second ? MarkerResult::Created : MarkerResult::AlreadyExists;
}

std::uint32_t TickCount() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gTickCount;
}

void WaitForMessages(std::uint32_t milliseconds) {
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        gTickCount += milliseconds;
        hook = gWaitHook;
    }
    if (hook) hook();
}

namespace memory_system {

void SetCommandLine(const std::string& commandLine) {
    std::lock_guard<std::mutex> lock(gMutex);
    gCommandLine = commandLine;
}

void SetExeName(const std::string& path) {
    std::lock_guard<std::mutex> lock(gMutex);
    gExeName = path;
}

void SetLocalAppDataFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(gMutex);
    gLocalAppData = folder;
}

void SetSystemDirectory(const std::string& directory) {
    std::lock_guard<std::mutex> lock(gMutex);
    gSystemDirectory = directory;
}

void ClearMarkers() {
    std::lock_guard<std::mutex> lock(gMutex);
    gMarkers.clear();
}

void SetTickCount(std::uint32_t ticks) {
    std::lock_guard<std::mutex> lock(gMutex);
    gTickCount = ticks;
}

void SetWaitHook(std::function<void()> hook) {
    std::lock_guard<std::mutex> lock(gMutex);
    gWaitHook = std::move(hook);
}

}  // namespace memory_system
