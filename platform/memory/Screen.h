#pragma once
// Settings of the native build's display and pointer, for tests.
#include "platform/Geometry.h"

namespace memory_screen {

// What TScreen and TMouse report; a 1920 x 1080 display, pointer at (0, 0)
// and display count 0 after Reset.
void Reset();
void SetSize(int width, int height);
void SetCursorPos(TPoint position);
// The pointer's display count as ShowCursor left it.
int CursorCount();

}  // namespace memory_screen
