#pragma once
// Crisp frames on scaled displays: a process that declares itself per-monitor
// DPI aware sees the display's real pixels, while an unaware one is given a
// smaller screen that the system stretches.

// Per-monitor aware where the system knows it (looked up at run time, since
// older systems lack the call), else system aware. Must come before the
// process creates its first window; a second call changes nothing.
void MakeProcessDpiAware();
