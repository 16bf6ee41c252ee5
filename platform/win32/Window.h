#pragma once
// Window handles as the command line carries them, for the Win32 calls.
#include "platform/Window.h"
#include "platform/win32/Win32.h"

// The window the handle names, or null when it names none.
HWND ExistingWindow(WindowHandle window);
