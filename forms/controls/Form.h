#pragma once
// A form: the root of its controls, keeper of the keyboard focus and the tab
// order, and of the keys that belong to the form as a whole (Tab, Esc,
// accelerators).
#include <cstdint>
#include <exception>
#include <string>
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
    // Once everything has been read: each control's Loaded.
    void Loaded() override;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    // OnCreate; an error it raises goes to the standard error report and
    // ends only the handler.
    void DoCreate();
    // OnDestroy, once, before the form is taken apart.
    void DoDestroy();

    TWinControl* ActiveControl() const { return FActiveControl; }
    // Moves the focus: the old control's DoExit, then the new one's DoEnter.
    void FocusControl(TWinControl* control);
    // The next (or previous) control in tab order after the active one.
    void SelectNext(bool forward);
    // The first control in tab order gets the focus.
    void SelectFirst();
    std::vector<TWinControl*> TabOrder();

    // Keys for the form as a whole: Tab, Esc. True when handled.
    bool DialogKey(int key, TShiftState shift);
    // An accelerator character (with Alt, or typed outside a text field).
    bool DialogChar(char key);

    void Close();
    // Natively, without a window: whether Close was asked for.
    bool CloseRequested() const { return FCloseRequested; }

    void Paint(TBitmap&) override {}

private:
    std::vector<std::uint8_t> FIconData;
    bool FCentred = false;
    TWinControl* FActiveControl = nullptr;
    bool FCloseRequested = false;
    bool FDestroyed = false;
};

// The accelerator letter of a caption ("&Ok" gives 'o'), lower case; 0 when none.
char AcceleratorOf(const std::string& caption);
