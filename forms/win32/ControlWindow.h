#pragma once
// The system windows of our forms and controls: one per form and windowed
// control, all of the one window class and procedure of TCustomForm. Each
// turns its messages into the form's or control's calls; a control is
// painted through a memory DC, a form that paints itself straight into its
// window.
#include <memory>

#include "forms/controls/Form.h"
#include "platform/win32/Form.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Win32.h"

class TControlWindowBase : public TCustomForm, public TControlWindow {
public:
    TControlWindowBase(TFormOwner& owner, TWinControl& control) : TCustomForm(owner), FControl(control) {}

    void Invalidate() override;
    void Validate() override;
    void Update() override;
    void BoundsChanged() override;
    void VisibleChanged() override;
    void EnabledChanged() override;
    void TextChanged() override;
    void SetFocus() override;
    void CaptureMouse(bool capture) override;
    bool StartTimer(unsigned id, unsigned ms) override;
    void StopTimer(unsigned id) override;
    void Close() override;
    void StayOnTop() override;
    void TakeForeground() override;
    WindowHandle SystemWindow() const override;

    // The control drawn into the DC, the size of the client area.
    void PaintTo(HDC dc);
    // The control has been laid out for another DPI: what the window keeps
    // of the control's looks itself follows.
    virtual void Rescaled() {}

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Creates the windows of the control's windowed children, in order.
    void CreateChildWindows();
    TForm* Form() { return FControl.ParentForm(); }

    TWinControl& FControl;

private:
    bool FTrackingMouse = false;
};

// The top-level window of a form, framed as its BorderStyle says; it owns
// the form. An owner window keeps it in front of that window and takes it
// along when minimised or closed. A form with a design DPI is laid out for
// the DPI of the display its window is on, and again when it moves to a
// display of another DPI.
class TFormWindow : public TControlWindowBase {
public:
    TFormWindow(TFormOwner& owner, std::unique_ptr<TForm> form, HWND ownerWindow = nullptr);
    ~TFormWindow() override;

    TForm& Form() { return *FForm; }
    // Shows the window and gives the first control in tab order the focus.
    void Show() override;
    void BoundsChanged() override;
    void TextChanged() override;

protected:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void SetIcons();
    void EraseInFormColour(HDC dc);
    // WM_DPICHANGED: the form at the new DPI, in the rectangle the system suggests.
    void DpiChanged(int dpi, const RECT& suggested);

    std::unique_ptr<TForm> FForm;
    // While the form rescales, the system's rectangle places the window.
    bool FRescaling = false;
    win32::Icon FIcons[2];
};
