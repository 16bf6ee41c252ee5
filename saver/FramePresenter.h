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
    // Copies area.Right x area.Bottom pixels of the frame 1:1 to (area.Left,
    // area.Top) of the window, through a drawing context of its own for this
    // one copy; nothing when the window gives none. Called from the main
    // thread and from the cross-fade worker.
    virtual void Present(WindowHandle window, const TRect& area, const TBitmap& frame) = 0;
};

// GetDC, BitBlt with SRCCOPY, ReleaseDC (platform/Window.h).
FramePresenter& WindowPresenter();
