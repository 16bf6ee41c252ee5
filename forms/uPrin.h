#pragma once
// The full-screen saver window: a borderless black pop-up over every monitor
// (one window over the virtual screen, so one input path and one focus)
// that hides the pointer, drives a saver object of its own through the
// slideshow, each monitor in frames of its own, and ends the application on
// the first qualifying input that the password check lets through.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "forms/InputRules.h"
#include "forms/controls/Form.h"
#include "forms/controls/Timer.h"
#include "platform/ResourceStream.h"
#include "platform/forms/FormLoader.h"
#include "saver/uSSZovFree.h"

class Tfrm_ssView : public TForm, private TComponentFactory {
public:
    // Reads the stored form from the module, then runs FormCreate.
    explicit Tfrm_ssView(const ResourceModule& module = MainResourceModule());
    ~Tfrm_ssView() override;

    // Published: the stream creates the timer and binds the handlers by name.
    std::unique_ptr<TTimer> tmrEspera;
    void FormActivate(TComponent& Sender);
    void FormCloseQuery(TComponent& Sender, bool& CanClose);
    void FormCreate(TComponent& Sender);
    void FormDeactivate(TComponent& Sender);
    void FormDestroy(TComponent& Sender);
    void FormKeyPress(TComponent& Sender, char16_t& Key);
    void FormMouseDown(TComponent& Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FormMouseMove(TComponent& Sender, TShiftState Shift, int X, int Y);
    void FormPaint(TComponent& Sender);
    void tmrEsperaTimer(TComponent& Sender);

    // The window covers the monitors as they are now, and the show follows.
    void DisplayChanged() override;

private:
    // True when the check agreed and the application ends.
    bool RequestClose();
    // When the monitors differ from those the window covers: the window over
    // the new ones, the frames composed anew at their sizes; true then.
    bool FollowDisplay();
    bool PasswordAllowsEnd() const;
    WindowHandle Handle() const;
    TComponent* CreateComponent(const std::string& className, const std::string& name, TComponent& parent) override;

    // Where the pointer stood at the start, in screen coordinates.
    TPointerStart FStart{std::nullopt};
    bool FFirstActivate = false;
    // The monitors the window covers, in screen coordinates, the primary first.
    std::vector<TRect> FMonitors;
    // True while the password check runs (its dialog may be up).
    bool FChecking = false;
    std::unique_ptr<T_SSZovFree> FEngine;
};
