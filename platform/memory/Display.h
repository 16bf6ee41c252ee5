#pragma once
// The display of the native build, for tests.
#include <optional>
#include <vector>

#include "platform/Geometry.h"

namespace memory_display {

// 32 until set.
void SetBitsPerPixel(int bits);

// The monitors that DisplayMonitors gives, the primary first (never empty);
// one of 1024 x 768 until set.
void SetMonitors(std::vector<TRect> monitors);

// What PointerPosition gives: (0, 0) until set; none for a system that
// cannot say.
void SetPointerPosition(std::optional<TPoint> position);

// The monitors and the pointer as they are until set; the depth stays.
void Reset();

}  // namespace memory_display
