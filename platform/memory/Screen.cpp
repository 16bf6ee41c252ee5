#include "platform/memory/Screen.h"

#include <mutex>

#include "platform/Screen.h"

namespace {

struct Settings {
    int Width = 1920;
    int Height = 1080;
    int CursorCount = 0;
};

std::mutex gMutex;
Settings gSettings;

}  // namespace

int TScreen::Width() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gSettings.Width;
}

int TScreen::Height() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gSettings.Height;
}

int ShowCursor(bool show) {
    std::lock_guard<std::mutex> lock(gMutex);
    return gSettings.CursorCount += show ? 1 : -1;
}

namespace memory_screen {

void Reset() {
    std::lock_guard<std::mutex> lock(gMutex);
    gSettings = {};
}

void SetSize(int width, int height) {
    std::lock_guard<std::mutex> lock(gMutex);
    gSettings.Width = width;
    gSettings.Height = height;
}

int CursorCount() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gSettings.CursorCount;
}

}  // namespace memory_screen
