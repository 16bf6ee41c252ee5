#pragma once
// A saver object as the full-screen window leaves it after its first
// activation: run mode 3 with the default view type, measured on a window
// that covers the primary display, photographs 1 and 2 composed.
#include "platform/Screen.h"
#include "saver/uSSZovFree.h"
#include "TestWindow.h"

struct FullScreenEngine {
    FullScreenEngine() {
        saver.FMode = rmSaver;
        saver.SetSettings({10, 2, 0});
        saver.SetWindow(window.Handle());
        saver.LoadImagePair(1, 2);
    }

    const TestWindow window{0, 0, TScreen::Width(), TScreen::Height()};
    T_SSZovFree saver;
};
