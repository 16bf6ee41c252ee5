#pragma once
// The owner-painted push button and radio button.
#include "forms/controls/Controls.h"
#include "forms/controls/Form.h"

// A flat button filled with its Color, framed in its BorderColor (twice when
// focused), its caption centred in its font.
class TALButton : public TWinControl, public TKeyboardClickable {
public:
    TALButton() { SetTabStop(true); }

    TColor BorderColor() const { return FBorderColor; }
    // Written as a plain field: no repaint is asked for.
    void SetBorderColor(TColor color) { FBorderColor = color; }
    void SetCancel(bool cancel) { FCancel = cancel; }
    bool IsCancel() const override { return FCancel; }

    // Pressed while the left mouse button or space holds it down.
    bool Pressed() const { return FMousePress || FKeyPress; }
    bool Hot() const { return FHot; }

    TAlPaintEvent OnPaint;

    bool SetStoredProperty(const std::string& name, const TFormValue& value) override;
    bool SetStoredEvent(const std::string& name, const TEventHandler& handler) override;

    // The OnPaint protocol, then the face.
    void PaintWindow(TBitmap& surface) override;
    void Paint(TBitmap& surface) override;

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void KeyDown(int key, TShiftState shift) override;
    void KeyUp(int key, TShiftState shift) override;
    void DoEnter() override;
    void DoExit() override;
    // Takes the focus first, then raises OnClick.
    void Click() override;
    void KeyboardClick() override;

protected:
    void EnabledChanged() override;
    void CaptionChanged() override { Repaint(); }

private:
    TColor FBorderColor = clBlack;
    bool FCancel = false;
    bool FMousePress = false;
    bool FKeyPress = false;
    bool FHot = false;
};

// A round mark with the caption beside it. Checking one unchecks every other
// radio button of the same parent; the checked one is the group's tab stop.
class TALRadioButton : public TWinControl {
public:
    static constexpr int kCaptionGap = 4;

    bool Checked() const { return FChecked; }
    // From code: raises no OnClick.
    void SetChecked(bool checked);
    TColor MarkColor() const { return FMarkColor; }
    void SetMarkColor(TColor color);

    // Fits the width to the mark and the caption.
    void AdjustSize();
    bool SetStoredProperty(const std::string& name, const TFormValue& value) override;
    void Loaded() override { AdjustSize(); }

    void Paint(TBitmap& surface) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyUp(int key, TShiftState shift) override;
    void DoEnter() override { Invalidate(); }
    void DoExit() override { Invalidate(); }
    // A user's click: takes the focus, checks, and always raises OnClick.
    void Click() override;

protected:
    void CaptionChanged() override;
    void FontChanged() override;

private:
    bool FChecked = false;
    TColor FMarkColor = clBlack;
};
