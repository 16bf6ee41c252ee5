#include "platform/memory/Display.h"

#include <atomic>
#include <mutex>

#include "platform/Display.h"

namespace {

std::atomic<int> bitsPerPixel{32};

const TRect kPrimary = Rect(0, 0, 1024, 768);

std::mutex settingsMutex;
std::vector<TRect> monitors{kPrimary};
std::optional<TPoint> pointer{TPoint{}};

}  // namespace

namespace memory_display {

void SetBitsPerPixel(int bits) { bitsPerPixel.store(bits); }

void SetMonitors(std::vector<TRect> list) {
    const std::lock_guard<std::mutex> lock(settingsMutex);
    monitors = std::move(list);
}

void SetPointerPosition(std::optional<TPoint> position) {
    const std::lock_guard<std::mutex> lock(settingsMutex);
    pointer = position;
}

void Reset() {
    const std::lock_guard<std::mutex> lock(settingsMutex);
    monitors = {kPrimary};
    pointer = TPoint{};
}

}  // namespace memory_display

int DisplayBitsPerPixel() { return bitsPerPixel.load(); }

std::vector<TRect> DisplayMonitors() {
    const std::lock_guard<std::mutex> lock(settingsMutex);
    return monitors;
}

std::optional<TPoint> PointerPosition() {
    const std::lock_guard<std::mutex> lock(settingsMutex);
    return pointer;
}
