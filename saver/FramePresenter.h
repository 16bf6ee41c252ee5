#pragma once
// How a composed frame reaches the window: the window binding in the
// program; tests put a presenter of their own in its place to watch and pace
// the frames that the cross-fade worker shows.
#include "platform/Geometry.h"
#include "platform/Window.h"

class TBitmap;

class FramePresenter {
public:
    virtual ~FramePresenter() = default;
    // Copies the frame 1:1 into the area of the window's client area (its
    // top-left pixels, as many as the area holds), through a drawing context
    // of its own for this one copy; nothing when the window gives none.
    // Called from the main thread and from the cross-fade worker.
    virtual void Present(WindowHandle window, const TRect& area, const TBitmap& frame) = 0;
};

// GetDC, BitBlt with SRCCOPY, ReleaseDC (platform/Window.h).
FramePresenter& WindowPresenter();
