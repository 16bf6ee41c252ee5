#pragma once
// Crisp frames on scaled displays: a process that declares itself per-monitor
// DPI aware sees the display's real pixels and lays its windows out for them,
// while an unaware one is given a smaller screen that the system stretches.
#include "platform/win32/Win32.h"

// Per-monitor aware where the system knows it (looked up at run time, since
// older systems lack the call), else system aware. Must come before the
// process creates its first window; a second call changes nothing, nor does a
// call in a process whose manifest declared its awareness (the program's does).
void MakeProcessDpiAware();

// The pixels per inch of the display the window is on, as the window sees
// them: GetDpiForWindow where the system has it (Windows 10 1607 and later),
// else the LOGPIXELSY of its DC, which is the system's DPI.
int WindowPixelsPerInch(HWND window);

// The window rectangle around a client rectangle, with the frame's metrics
// at `dpi` where the system can give them for any DPI, else at the system's.
void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi);
