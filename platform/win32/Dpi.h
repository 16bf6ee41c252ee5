#pragma once
// Crisp frames on scaled displays: a process that declares itself per-monitor
// DPI aware sees the display's real pixels, while an unaware one is given a
// smaller screen that the system stretches.

// Per-monitor aware where the system knows it (looked up at run time, since
// older systems lack the call), else system aware. Must come before the
// process creates its first window; a second call changes nothing, nor does a
// call in a process whose manifest declared its awareness (the program's does).
void MakeProcessDpiAware();

// The windows this thread creates from now on are DPI unaware: on a scaled
// display the system stretches them to the size they would have at that
// scale. Only where the system has a per-thread awareness (Windows 10 1607
// and later); elsewhere they keep the process's awareness.
void LetSystemScaleThreadWindows();
