#pragma once
// The stand-in for the screen-saver host's preview window, shared by the
// end-to-end preview host and the hosts' timing tool.
#include "platform/win32/Win32.h"

// A dialog-like frame with the preview area as its child window, as the
// system's screen-saver page has it; the child's handle is what the preview
// gets (null when no window could be made). Hiding a child is immediate,
// while hiding a top-level window waits for a window manager that Xvfb does
// not have.
HWND CreatePreviewWindow();

// Waits up to ms for the process while handling this thread's messages, as
// a host keeps its window alive; true when the process ended.
bool WaitPumping(HANDLE process, DWORD ms);
