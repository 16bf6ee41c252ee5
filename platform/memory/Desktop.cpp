#include "platform/memory/Desktop.h"

#include <mutex>

#include "platform/Desktop.h"

namespace {

std::mutex gMutex;
memory_desktop::TRecord gRecord;
bool gReportShown = false;

}  // namespace

// The classic scheme's values of the elements that forms name.
TColor SystemColour(int element) {
    switch (element) {
        case 8:
        case 18: return clBlack;                  // window text, button text
        case 13: return RgbColor(0, 0, 128);      // highlight
        case 15: return RgbColor(192, 192, 192);  // button face
        case 16:
        case 17: return RgbColor(128, 128, 128);  // button shadow, grey text
        default: return clWhite;                  // window, highlight text, button highlight
    }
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

bool ErrorReportShown() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gReportShown;
}

void TerminateApplication() {
    std::lock_guard<std::mutex> lock(gMutex);
    ++gRecord.Terminations;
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
    gReportShown = false;
}

void SetErrorReportShown(bool shown) {
    std::lock_guard<std::mutex> lock(gMutex);
    gReportShown = shown;
}

}  // namespace memory_desktop
