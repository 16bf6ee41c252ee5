#include "platform/Screen.h"

#include "platform/win32/Win32.h"

int TScreen::Width() { return GetSystemMetrics(SM_CXSCREEN); }

int TScreen::Height() { return GetSystemMetrics(SM_CYSCREEN); }

int ShowCursor(bool show) { return ::ShowCursor(show ? TRUE : FALSE); }
