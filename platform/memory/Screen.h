#pragma once
// Settings of the native build's display and pointer, for tests.
#include "platform/Geometry.h"

namespace memory_screen {

// What TScreen reports; a 1920 x 1080 display and display count 0 after Reset.
void Reset();
void SetSize(int width, int height);
// The pointer's display count as ShowCursor left it.
int CursorCount();

}  // namespace memory_screen
