#include "forms/controls/Buttons.h"

#include "forms/controls/Drawing.h"
#include "forms/controls/StoredValues.h"

void TALButton::PaintWindow(TBitmap& surface) {
    for (;;) {
        bool continuePainting = true;
        if (OnPaint) OnPaint(*this, continuePainting);
        if (continuePainting) break;
        // The handler's setters asked for a repaint; this pass is it.
        if (Window()) Window()->Validate();
    }
    TWinControl::PaintWindow(surface);
}

void TALButton::Paint(TBitmap& surface) {
    TCanvas& canvas = surface.Canvas();
    const int line = Scaled(1);
    canvas.Brush.SetColor(FBorderColor);
    FrameRect(canvas, Rect(0, 0, Width(), Height()), Focused() ? 2 * line : line);
    UseFont(surface);
    canvas.TextRect(Rect(line, line, Width() - line, Height() - line), Caption(), tfCenter | tfVCenter | tfPrefix);
}

void TALButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (!Enabled() || button != TMouseButton::mbLeft) return;
    SetFocus();
    TControl::MouseDown(button, shift, x, y);
    if (FKeyPress) return;
    FMousePress = true;
    if (Window()) Window()->CaptureMouse(true);
    Repaint();
}

void TALButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button != TMouseButton::mbLeft) return;
    if (Window()) Window()->CaptureMouse(false);
    if (FMousePress) {
        FMousePress = false;
        Repaint();
    }
    TControl::MouseUp(button, shift, x, y);
}

void TALButton::MouseEnter() {
    FHot = true;
    Repaint();
}

void TALButton::MouseLeave() {
    FHot = false;
    Repaint();
}

void TALButton::KeyDown(int key, TShiftState shift) {
    if (key != vkSpace || shift || Pressed()) return;
    FKeyPress = true;
    Repaint();
}

void TALButton::KeyUp(int key, TShiftState) {
    if (key != vkSpace || !FKeyPress) return;
    FKeyPress = false;
    Repaint();
    Click();
}

void TALButton::DoEnter() { Repaint(); }

void TALButton::DoExit() {
    FMousePress = false;
    FKeyPress = false;
    Repaint();
}

void TALButton::Click() {
    if (CanFocus()) SetFocus();
    TControl::Click();
}

void TALButton::KeyboardClick() {
    FKeyPress = true;
    Repaint();
    Click();
    FKeyPress = false;
    Repaint();
}

void TALButton::EnabledChanged() {
    TWinControl::EnabledChanged();
    Repaint();
}

void TALRadioButton::SetChecked(bool checked) {
    if (checked == FChecked) return;
    FChecked = checked;
    SetTabStop(checked);
    Invalidate();
    if (!checked || !Parent()) return;
    for (const auto& sibling : Parent()->Controls())
        if (auto* radio = dynamic_cast<TALRadioButton*>(sibling.get()); radio && radio != this)
            radio->SetChecked(false);
}

void TALRadioButton::SetMarkColor(TColor color) {
    FMarkColor = color;
    Invalidate();
}

void TALRadioButton::AdjustSize() {
    TBitmap measure;
    measure.Canvas().Font = Font();
    const TSize text = measure.Canvas().TextExtent(Caption(), tfPrefix);
    SetBounds(Left(), Top(), Scaled(kRadioMarkSize) + Scaled(kCaptionGap) + text.cx + Scaled(2), Height());
}

void TALRadioButton::Paint(TBitmap& surface) {
    const int mark = Scaled(kRadioMarkSize);
    DrawRadioMark(surface, 0, (Height() - mark) / 2, mark, FChecked, FMarkColor);
    TCanvas& canvas = surface.Canvas();
    UseFont(surface);
    const TRect captionRect = Rect(mark + Scaled(kCaptionGap), 0, Width(), Height());
    canvas.TextRect(captionRect, Caption(), tfVCenter | tfPrefix);
    if (!Focused()) return;
    canvas.Brush.SetColor(Font().Color);
    FrameRect(canvas, Rect(captionRect.Left - Scaled(2), 0, Width(), Height()), Scaled(1));
}

void TALRadioButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (!Enabled() || button != TMouseButton::mbLeft) return;
    SetFocus();
    TControl::MouseDown(button, shift, x, y);
}

void TALRadioButton::KeyUp(int key, TShiftState shift) {
    if (key == vkSpace && !shift) Click();
}

void TALRadioButton::Click() {
    if (CanFocus()) SetFocus();
    SetChecked(true);
    TControl::Click();
}

void TALRadioButton::CaptionChanged() {
    AdjustSize();
    Invalidate();
}

void TALRadioButton::FontChanged() {
    AdjustSize();
    Invalidate();
}

bool TALButton::SetStoredProperty(const std::string& name, const TFormValue& value) {
    if (name != "Cancel") return TWinControl::SetStoredProperty(name, value);
    FCancel = value.AsBoolean();
    return true;
}

bool TALButton::SetStoredEvent(const std::string& name, const TEventHandler& handler) {
    if (name != "OnPaint") return TWinControl::SetStoredEvent(name, handler);
    OnPaint = std::get<TAlPaintEvent>(handler);
    return true;
}

bool TALRadioButton::SetStoredProperty(const std::string& name, const TFormValue& value) {
    if (name == "Checked")
        SetChecked(value.AsBoolean());
    else if (name == "MarkColor")
        SetMarkColor(StoredColor(value));
    else
        return TWinControl::SetStoredProperty(name, value);
    return true;
}
