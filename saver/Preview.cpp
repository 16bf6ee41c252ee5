#include "platform/System.h"
#include "platform/Window.h"
#include "saver/PreviewLoop.h"
#include "saver/uSSZovFree.h"

namespace {

// The host's window and the system's clock, as the preview loop sees them.
struct TPreviewHost {
    WindowHandle Window;

    bool Exists() const { return WindowExists(Window); }
    bool Visible() const { return WindowVisible(Window); }
    std::uint32_t TickCount() const { return ::TickCount(); }
    void Wait(std::uint32_t milliseconds) const { WaitForMessages(milliseconds); }
};

}  // namespace

void T_SSZovFree::RunPreview() {
    TPreviewHost host{FWnd};
    RunPreviewLoop(*this, host);
}
