#include "platform/memory/Display.h"

#include <atomic>

#include "platform/Display.h"

namespace {

std::atomic<int> bitsPerPixel{32};

}  // namespace

namespace memory_display {

void SetBitsPerPixel(int bits) { bitsPerPixel.store(bits); }

}  // namespace memory_display

int DisplayBitsPerPixel() { return bitsPerPixel.load(); }
