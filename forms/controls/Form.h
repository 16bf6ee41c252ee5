#pragma once
// A form: the root of its controls, keeper of the keyboard focus and the tab
// order, and of the keys that belong to the form as a whole (Tab, Esc,
// accelerators). Its window hands it activation, characters, the pointer,
// paints and close requests as the calls below; natively tests make them.
#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "forms/controls/Controls.h"

// A button of the form that keys can click: Esc clicks the cancel button,
// an accelerator the button whose caption marks that letter.
class TKeyboardClickable {
public:
    virtual ~TKeyboardClickable() = default;
    virtual bool IsCancel() const = 0;
    // Clicks as the keyboard does, showing the pressed look meanwhile.
    virtual void KeyboardClick() = 0;
};

class TTimer;

// The frame of a form's window.
enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

class TForm : public TWinControl, public TLangForm {
public:
    // The form's client size is its Width and Height.
    TForm() = default;

    std::string Name() const override { return TControl::Name(); }
    bool ReadText(const std::string& property, std::string& text) const override {
        return TControl::ReadText(property, text);
    }
    void WriteText(const std::string& property, const std::string& text) override {
        TControl::WriteText(property, text);
    }
    TLangComponent* FindComponent(const std::string& name) override;
    TControl* FindControl(const std::string& name);

    bool SetStoredProperty(const std::string& name, const TFormValue& value) override;
    bool SetStoredEvent(const std::string& name, const TEventHandler& handler) override;
    // The stored icon file, empty when none.
    const std::vector<std::uint8_t>& IconData() const { return FIconData; }
    // Centred on the screen when shown.
    bool Centred() const { return FCentred; }
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    // The pixels per inch the form's stored design was made at, 0 for a form
    // that keeps its pixels on every display; those it is laid out for now.
    int DesignPixelsPerInch() const { return FDesignPixelsPerInch; }
    int PixelsPerInch() const { return FPixelsPerInch; }
    // Lays the whole form out for a display of `ppi` pixels per inch, every
    // length from its design value, so that going back gives back the same
    // pixels. A form without design pixels per inch stays as it is.
    void ScaleTo(int ppi);
    // Once everything has been read: each control's Loaded.
    void Loaded() override;

    TNotifyEvent OnActivate, OnDeactivate, OnCreate, OnDestroy, OnPaint;
    TKeyPressEvent OnKeyPress;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TCloseQueryEvent OnCloseQuery;
    // OnCreate; an error it raises goes to the standard error report and
    // ends only the handler.
    void DoCreate();
    // OnDestroy, once, before the form is taken apart; reported the same way.
    void DoDestroy();

    // The window became the active window.
    void Activate();
    // The monitors of the desktop may have changed: their number, sizes or
    // places. Nothing for a form that does not care.
    virtual void DisplayChanged() {}
    // Another program took the activation from this form's windows; the
    // application's own dialogs and message boxes do not count.
    void Deactivate();
    // Whether the window may close (a close command, the session ending).
    bool CloseQuery();
    // A form with OnPaint draws into its window itself, over the window's
    // erase in the form's colour; the others are painted as controls.
    bool PaintsItself() const { return bool(OnPaint); }
    void PaintItself();
    // A character typed while `target` has the focus (the form itself when
    // no control has it): OnKeyPress when the form is the target, then an
    // accelerator unless the target takes characters. The character of a key
    // that the form took as a dialog key (Tab, Esc) never arrives.
    void CharacterTyped(TWinControl& target, char16_t key);
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;

    // The form's window from now on, or none: its timers move with it.
    void SetFormWindow(TControlWindow* window);
    // The form's timers, numbered for the window's timer calls.
    unsigned AddTimer(TTimer& timer);
    void RemoveTimer(TTimer& timer);
    void Timer(unsigned id) override;

    TWinControl* ActiveControl() const { return FActiveControl; }
    // Moves the focus: the old control's DoExit, then the new one's DoEnter.
    void FocusControl(TWinControl* control);
    // The next (or previous) control in tab order after the active one.
    void SelectNext(bool forward);
    // The first control in tab order gets the focus.
    void SelectFirst();
    std::vector<TWinControl*> TabOrder();

    // Keys for the form as a whole: Tab, Esc. True when handled. Each key
    // that goes down passes here first.
    bool DialogKey(int key, TShiftState shift);
    // An accelerator character (with Alt, or typed outside a text field).
    bool DialogChar(char key);

    void Close();
    // Natively, without a window: whether Close was asked for.
    bool CloseRequested() const { return FCloseRequested; }

    void Paint(TBitmap&) override {}

private:
    bool TakeDialogKey(int key, TShiftState shift);

    std::vector<std::uint8_t> FIconData;
    bool FCentred = false;
    TFormBorderStyle FBorderStyle = TFormBorderStyle::bsSizeable;
    int FDesignPixelsPerInch = 0;
    int FPixelsPerInch = kDefaultPixelsPerInch;
    TWinControl* FActiveControl = nullptr;
    bool FKeyTaken = false;
    std::vector<std::pair<unsigned, TTimer*>> FTimers;
    unsigned FLastTimerId = 0;
    bool FCloseRequested = false;
    bool FDestroyed = false;
};

// The accelerator letter of a caption ("&Ok" gives 'o'), lower case; 0 when none.
char AcceleratorOf(const std::string& caption);
