#pragma once
// A saver object as the full-screen window leaves it after its first
// activation: run mode 3 with the default view type, measured on a window
// that covers the monitors (the primary display alone unless given),
// photographs 1 and 2 composed.
#include <vector>

#include "TestWindow.h"
#include "platform/Display.h"
#include "platform/Screen.h"
#include "saver/uSSZovFree.h"

struct FullScreenEngine {
    explicit FullScreenEngine(const std::vector<TRect>& monitors = {Rect(0, 0, TScreen::Width(), TScreen::Height())})
        : FullScreenEngine(monitors, VirtualScreen(monitors)) {}

    const TestWindow window;
    T_SSZovFree saver;

private:
    FullScreenEngine(const std::vector<TRect>& monitors, const TRect& all)
        : window(all.Left, all.Top, all.Width(), all.Height()) {
        saver.FMode = rmSaver;
        saver.SetSettings({10, 2, 0});
        saver.SetMonitors(monitors);
        saver.SetWindow(window.Handle());
        saver.LoadImagePair(1, 2);
    }
};
