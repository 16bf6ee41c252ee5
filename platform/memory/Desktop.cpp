#include "platform/memory/Desktop.h"

#include <mutex>

#include "platform/Desktop.h"

namespace {

std::mutex gMutex;
memory_desktop::TRecord gRecord;

}  // namespace

// The classic scheme's values.
TColor SystemColour(TSystemColour colour) {
    return colour == TSystemColour::BtnShadow ? RgbColor(128, 128, 128) : RgbColor(255, 255, 255);
}

void Beep() {
    std::lock_guard<std::mutex> lock(gMutex);
    ++gRecord.Beeps;
}

void ShellOpen(const std::string& target) {
    std::lock_guard<std::mutex> lock(gMutex);
    gRecord.Opened.push_back(target);
}

void ShowErrorReport(const std::exception& error) {
    std::lock_guard<std::mutex> lock(gMutex);
    gRecord.ErrorReports.push_back(error.what());
}

void ProcessMessages() {
    std::lock_guard<std::mutex> lock(gMutex);
    ++gRecord.MessagePumps;
}

namespace memory_desktop {

TRecord Recorded() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gRecord;
}

void Reset() {
    std::lock_guard<std::mutex> lock(gMutex);
    gRecord = {};
}

}  // namespace memory_desktop
