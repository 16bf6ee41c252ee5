#include "forms/uPrin.h"

#include "forms/InputRules.h"
#include "platform/win32/Application.h"
#include "platform/win32/Screen.h"
#include "saver/DisplayTime.h"

namespace {

constexpr const char* kFormResource = "TFRM_SSVIEW";

WindowHandle ToWindowHandle(HWND window) { return WindowHandle(reinterpret_cast<INT_PTR>(window)); }

}  // namespace

Tfrm_ssView::Tfrm_ssView(TFormOwner& owner) : TStoredForm(owner) {
    Load(kFormResource, "Tfrm_ssView", *this,
         TPublishedMethods(*this, {Published("FormActivate", &Tfrm_ssView::FormActivate),
                                   Published("FormCloseQuery", &Tfrm_ssView::FormCloseQuery),
                                   Published("FormCreate", &Tfrm_ssView::FormCreate),
                                   Published("FormDestroy", &Tfrm_ssView::FormDestroy),
                                   Published("FormKeyPress", &Tfrm_ssView::FormKeyPress),
                                   Published("FormMouseDown", &Tfrm_ssView::FormMouseDown),
                                   Published("FormMouseMove", &Tfrm_ssView::FormMouseMove),
                                   Published("FormPaint", &Tfrm_ssView::FormPaint),
                                   Published("tmrEsperaTimer", &Tfrm_ssView::tmrEsperaTimer)}));
}

Tfrm_ssView::~Tfrm_ssView() { Destroying(); }

TComponent* Tfrm_ssView::CreateComponent(const std::string& className, const std::string& name, TComponent&) {
    if (className != "TTimer" || name != "tmrEspera" || tmrEspera) return nullptr;
    tmrEspera = std::make_unique<TTimer>(Owner());
    return tmrEspera.get();
}

void Tfrm_ssView::FormCreate(TComponent&) {
    ShowCursor(FALSE);
    FEngine = std::make_unique<T_SSZovFree>();
    SetTop(0);
    SetLeft(0);
    SetWidth(TScreen::Width());
    SetHeight(TScreen::Height());
    FFirstActivate = true;
    FFirstPaint = true;
    FStartX = TMouse::CursorPos().x;
    FStartY = TMouse::CursorPos().y;
    tmrEspera->SetEnabled(false);
}

void Tfrm_ssView::FormActivate(TComponent&) {
    if (!FFirstActivate || !FEngine) return;
    FFirstActivate = false;
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    FEngine->SetWindow(ToWindowHandle(Handle()));
    FEngine->LoadImagePair(1, 2);
    tmrEspera->SetInterval(DisplayTimeMs(FEngine->Settings().ImageTime));
    tmrEspera->SetEnabled(true);
}

void Tfrm_ssView::FormPaint(TComponent&) {
    if (!FFirstPaint || !FEngine) return;
    FEngine->ShowCurrentBitmap();
    FFirstPaint = false;
}

void Tfrm_ssView::tmrEsperaTimer(TComponent&) {
    // A tick during a cross-fade is dropped; the next comes one interval later.
    if (!FEngine || FEngine->Transitioning()) return;
    FEngine->AdvanceImage();
    FEngine->StartTransition();
}

void Tfrm_ssView::FormKeyPress(TComponent&, char16_t&) { RequestClose(); }

void Tfrm_ssView::FormMouseDown(TComponent&, TMouseButton, TShiftState, int, int) { RequestClose(); }

// The window's top-left corner is the screen's origin: window and screen
// coordinates coincide.
void Tfrm_ssView::FormMouseMove(TComponent&, TShiftState, int X, int Y) {
    if (PointerLeftStart(FStartX, FStartY, X, Y)) RequestClose();
}

// The show goes on behind the password dialog; the next input asks again.
void Tfrm_ssView::RequestClose() {
    if (!PasswordAllowsEnd()) return;
    if (FEngine) FEngine->StopTransition();
    Application->Terminate();
}

// The check needs none of the settings: a window whose saver object could not
// be built asks it all the same, so the saver never ends around it.
bool Tfrm_ssView::PasswordAllowsEnd() const {
    const WindowHandle owner = ToWindowHandle(Handle());
    return FEngine ? FEngine->VerifyPassword(owner) : T_BaseScreenSaver().VerifyPassword(owner);
}

void Tfrm_ssView::FormCloseQuery(TComponent&, bool&) { ShowCursor(TRUE); }

void Tfrm_ssView::FormDestroy(TComponent&) {
    FEngine.reset();
    ShowCursor(TRUE);
}
