#include "forms/uPrin.h"

#include "forms/InputRules.h"
#include "platform/Desktop.h"
#include "platform/Display.h"
#include "platform/Screen.h"
#include "platform/Window.h"
#include "saver/DisplayTime.h"

namespace {

constexpr const char* kFormResource = "TFRM_SSVIEW";
constexpr const char* kFormClass = "Tfrm_ssView";

// Holds a flag up for as long as it lives, also when an error passes.
class TRaised {
public:
    explicit TRaised(bool& flag) : FFlag(flag) { FFlag = true; }
    ~TRaised() { FFlag = false; }
    TRaised(const TRaised&) = delete;
    TRaised& operator=(const TRaised&) = delete;

private:
    bool& FFlag;
};

}  // namespace

Tfrm_ssView::Tfrm_ssView(const ResourceModule& module) {
    const TPublishedMethods methods(
        *this,
        {Published("FormActivate", &Tfrm_ssView::FormActivate),
         Published("FormCloseQuery", &Tfrm_ssView::FormCloseQuery), Published("FormCreate", &Tfrm_ssView::FormCreate),
         Published("FormDeactivate", &Tfrm_ssView::FormDeactivate), Published("FormDestroy", &Tfrm_ssView::FormDestroy),
         Published("FormKeyPress", &Tfrm_ssView::FormKeyPress), Published("FormMouseDown", &Tfrm_ssView::FormMouseDown),
         Published("FormMouseMove", &Tfrm_ssView::FormMouseMove), Published("FormPaint", &Tfrm_ssView::FormPaint),
         Published("tmrEsperaTimer", &Tfrm_ssView::tmrEsperaTimer)});
    const TResourceStream stream(module, kFormResource);
    LoadForm(stream.Memory(), stream.Size(), kFormClass, *this, *this, methods);
    if (!tmrEspera) throw EReadError(std::string(kFormClass) + ": the stored form lacks tmrEspera");
    Loaded();
    DoCreate();
}

Tfrm_ssView::~Tfrm_ssView() { DoDestroy(); }

TComponent* Tfrm_ssView::CreateComponent(const std::string& className, const std::string& name, TComponent&) {
    if (className != "TTimer" || name != "tmrEspera" || tmrEspera) return nullptr;
    tmrEspera = std::make_unique<TTimer>(*this);
    return tmrEspera.get();
}

WindowHandle Tfrm_ssView::Handle() const { return Window() ? Window()->SystemWindow() : 0; }

void Tfrm_ssView::FormCreate(TComponent&) {
    ShowCursor(false);
    FEngine = std::make_unique<T_SSZovFree>();
    FMonitors = DisplayMonitors();
    const TRect all = VirtualScreen(FMonitors);
    SetBounds(all.Left, all.Top, all.Width(), all.Height());
    FFirstActivate = true;
    FStart = TPointerStart(PointerPosition());
    tmrEspera->SetEnabled(false);
}

void Tfrm_ssView::FormActivate(TComponent&) {
    if (!FFirstActivate || !FEngine) return;
    FFirstActivate = false;
    if (Window()) Window()->StayOnTop();
    FEngine->SetMonitors(FMonitors);
    FEngine->SetWindow(Handle());
    FEngine->LoadImagePair(1, 2);
    tmrEspera->SetInterval(DisplayTimeMs(FEngine->Settings().ImageTime));
    tmrEspera->SetEnabled(true);
}

// Every paint, so that what the system erased (where the password dialog
// stood) shows the show again at once.
void Tfrm_ssView::FormPaint(TComponent&) {
    if (FEngine) FEngine->ShowLatestFrame();
}

void Tfrm_ssView::tmrEsperaTimer(TComponent&) {
    // A tick during a cross-fade is dropped; the next comes one interval later.
    if (!FEngine || FEngine->Transitioning()) return;
    // Not every system says when the monitors change (Wine sends no
    // WM_DISPLAYCHANGE for a change of the X layout): a tick that finds them
    // changed composes the photograph on show for them, and the show goes on
    // at the next tick.
    if (FollowDisplay()) return;
    FEngine->AdvanceImage();
    FEngine->StartTransition();
}

void Tfrm_ssView::DisplayChanged() { FollowDisplay(); }

bool Tfrm_ssView::FollowDisplay() {
    std::vector<TRect> monitors = DisplayMonitors();
    if (monitors == FMonitors) return false;
    FMonitors = std::move(monitors);
    // The worker draws at the monitors' old places until it ends.
    if (FEngine) FEngine->WaitForTransitionEnd();
    const TRect all = VirtualScreen(FMonitors);
    SetBounds(all.Left, all.Top, all.Width(), all.Height());
    if (FEngine && !FFirstActivate) FEngine->FollowMonitors(FMonitors);
    return true;
}

void Tfrm_ssView::FormKeyPress(TComponent&, char16_t&) { RequestClose(); }

void Tfrm_ssView::FormMouseDown(TComponent&, TMouseButton, TShiftState, int, int) { RequestClose(); }

// Measured on the screen: the window's top-left corner lies left of or
// above the origin when a monitor does. Where the window really is, should
// the system have moved it before the display change reaches us.
void Tfrm_ssView::FormMouseMove(TComponent&, TShiftState, int X, int Y) {
    const TRect window = WindowRect(Handle());
    if (FStart.Left({X, Y}, {window.Left, window.Top})) RequestClose();
}

// Another program took the foreground (Alt+Tab, the Windows key, a program
// that steals the focus): input like a key. Refused, the saver takes the
// foreground and the topmost place back.
void Tfrm_ssView::FormDeactivate(TComponent&) {
    if (RequestClose() || FChecking || !Window()) return;
    Window()->TakeForeground();
    Window()->StayOnTop();
}

// The show goes on behind the password dialog; the next input asks again.
// Input that comes while the check runs (a switch to another program while
// its dialog is up) asks nothing more: that check is its answer.
bool Tfrm_ssView::RequestClose() {
    if (FChecking) return false;
    {
        const TRaised checking(FChecking);
        if (!PasswordAllowsEnd()) return false;
    }
    if (FEngine) FEngine->StopTransition();
    TerminateApplication();
    return true;
}

// The check needs none of the settings: a window whose saver object could not
// be built asks it all the same, so the saver never ends around it.
bool Tfrm_ssView::PasswordAllowsEnd() const {
    const WindowHandle owner = Handle();
    return FEngine ? FEngine->VerifyPassword(owner) : T_BaseScreenSaver().VerifyPassword(owner);
}

void Tfrm_ssView::FormCloseQuery(TComponent&, bool&) { ShowCursor(true); }

void Tfrm_ssView::FormDestroy(TComponent&) {
    FEngine.reset();
    ShowCursor(true);
}
