#pragma once
// The display of the native build, for tests.
namespace memory_display {

// 32 until set.
void SetBitsPerPixel(int bits);

}  // namespace memory_display
