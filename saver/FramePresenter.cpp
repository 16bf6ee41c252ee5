#include "saver/FramePresenter.h"

namespace {

class WindowCopyPresenter : public FramePresenter {
public:
    void Present(WindowHandle window, const TRect& area, const TBitmap& frame) override {
        CopyBitmapToWindow(window, area.Left, area.Top, area.Width(), area.Height(), frame);
    }
};

}  // namespace

FramePresenter& WindowPresenter() {
    static WindowCopyPresenter presenter;
    return presenter;
}
