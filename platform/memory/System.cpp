#include "platform/memory/System.h"

#include <cstring>
#include <mutex>
#include <set>

#include "platform/System.h"

namespace {

std::mutex gMutex;
std::string gCommandLine = "Veridane01.scr";
std::string gExeName = "C:\\Program Files\\Veridane01\\Veridane01.scr";
std::string gSystemDirectory = "C:\\windows\\system32";
std::set<std::string> gMarkers;

}  // namespace

std::string ProcessCommandLine() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gCommandLine;
}

std::string ApplicationExeName() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gExeName;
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

namespace memory_system {

void SetCommandLine(const std::string& commandLine) {
    std::lock_guard<std::mutex> lock(gMutex);
    gCommandLine = commandLine;
}

void SetExeName(const std::string& path) {
    std::lock_guard<std::mutex> lock(gMutex);
    gExeName = path;
}

void SetSystemDirectory(const std::string& directory) {
    std::lock_guard<std::mutex> lock(gMutex);
    gSystemDirectory = directory;
}

void ClearMarkers() {
    std::lock_guard<std::mutex> lock(gMutex);
    gMarkers.clear();
}

}  // namespace memory_system
