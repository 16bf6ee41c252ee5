#include "forms/controls/Controls.h"

#include <algorithm>
#include <utility>

#include "forms/controls/Form.h"
#include "forms/controls/StoredValues.h"

int TDesignLength::Rescale(int current, const TScaleChange& change) {
    if (current != FScaled) FDesign = vd::MulDiv(current, change.Design, change.From);
    FScaled = vd::MulDiv(FDesign, change.To, change.Design);
    return FScaled;
}

const TForm* TControl::ParentForm() const {
    const TControl* control = this;
    while (control->FParent) control = control->FParent;
    return dynamic_cast<const TForm*>(control);
}

TForm* TControl::ParentForm() { return const_cast<TForm*>(std::as_const(*this).ParentForm()); }

int TControl::PixelsPerInch() const {
    const TForm* form = ParentForm();
    return form ? form->PixelsPerInch() : kDefaultPixelsPerInch;
}

int TControl::Scaled(int designLength) const {
    const TForm* form = ParentForm();
    if (!form || form->DesignPixelsPerInch() == 0 || form->DesignPixelsPerInch() == form->PixelsPerInch())
        return designLength;
    return vd::MulDiv(designLength, form->PixelsPerInch(), form->DesignPixelsPerInch());
}

void TControl::ChangeScale(const TScaleChange& change) {
    const int bounds[4] = {Left(), Top(), Width(), Height()};
    int scaled[4];
    for (int i = 0; i < 4; ++i) scaled[i] = FDesignBounds[i].Rescale(bounds[i], change);
    SetBounds(scaled[0], scaled[1], scaled[2], scaled[3]);
    if (!FParentFont) FFont.Height = FDesignFontHeight.Rescale(FFont.Height, change);
    FontChanged();
}

void TControl::SetBounds(int left, int top, int width, int height) {
    const TRect bounds = Rect(left, top, left + width, top + height);
    if (bounds == FBounds) return;
    if (!IsWindowed() && FParent) FParent->Invalidate();
    FBounds = bounds;
    BoundsChanged();
    Invalidate();
}

void TControl::SetVisible(bool visible) {
    if (visible == FVisible) return;
    FVisible = visible;
    VisibleChanged();
    if (!IsWindowed() && FParent) FParent->Invalidate();
}

bool TControl::Showing() const {
    for (const TControl* control = this; control; control = control->FParent)
        if (!control->FVisible) return false;
    return true;
}

void TControl::SetEnabled(bool enabled) {
    if (enabled == FEnabled) return;
    FEnabled = enabled;
    EnabledChanged();
    Invalidate();
}

void TControl::SetCaption(const std::string& caption) {
    if (caption == FCaption) return;
    FCaption = caption;
    CaptionChanged();
    CaptionToWindow();
}

TColor TControl::Color() const { return FParentColor && FParent ? FParent->Color() : FColor; }

void TControl::SetColor(TColor color) {
    if (!FParentColor && color == FColor) return;
    FColor = color;
    FParentColor = false;
    Invalidate();
}

const TFont& TControl::Font() const { return FParentFont && FParent ? FParent->Font() : FFont; }

void TControl::SetFont(const TFont& font) {
    FFont = font;
    FParentFont = false;
    FontChanged();
}

void TControl::SetFontColor(TColor color) {
    if (!FParentFont && color == FFont.Color) return;
    TFont font = Font();
    font.Color = color;
    SetFont(font);
}

bool TControl::ReadText(const std::string& property, std::string& text) const {
    if (property != "Caption") return false;
    text = FCaption;
    return true;
}

void TControl::WriteText(const std::string& property, const std::string& text) {
    if (property == "Caption") SetCaption(text);
}

bool TControl::SetStoredProperty(const std::string& name, const TFormValue& value) {
    using V = const TFormValue&;
    static const TStoredSetters<TControl> setters{
        {"Left", [](TControl& c, V v) { c.SetLeft(int(v.AsInteger())); }},
        {"Top", [](TControl& c, V v) { c.SetTop(int(v.AsInteger())); }},
        {"Width", [](TControl& c, V v) { c.SetBounds(c.Left(), c.Top(), int(v.AsInteger()), c.Height()); }},
        {"Height", [](TControl& c, V v) { c.SetBounds(c.Left(), c.Top(), c.Width(), int(v.AsInteger())); }},
        {"Caption", [](TControl& c, V v) { c.SetCaption(StoredText(v)); }},
        {"Color", [](TControl& c, V v) { c.SetColor(StoredColor(v)); }},
        {"ParentColor", [](TControl& c, V v) { c.FParentColor = v.AsBoolean(); }},
        {"ParentFont", [](TControl& c, V v) { c.FParentFont = v.AsBoolean(); }},
        {"Enabled", [](TControl& c, V v) { c.SetEnabled(v.AsBoolean()); }},
        {"Visible", [](TControl& c, V v) { c.SetVisible(v.AsBoolean()); }},
        {"Cursor",
         [](TControl& c, V v) { c.SetCursor(v.AsIdent() == "crHandPoint" ? TCursor::HandPoint : TCursor::Default); }},
    };
    if (setters.Apply(*this, name, value)) return true;
    if (name.rfind("Font.", 0) == 0) {
        TFont font = Font();
        if (!ApplyFontProperty(font, name.substr(5), value)) return false;
        SetFont(font);
        return true;
    }
    return TComponent::SetStoredProperty(name, value);
}

bool TControl::SetStoredEvent(const std::string& name, const TEventHandler& handler) {
    if (name != "OnClick") return TComponent::SetStoredEvent(name, handler);
    OnClick = std::get<TNotifyEvent>(handler);
    return true;
}

void TControl::UseFont(TBitmap& surface) const {
    surface.Canvas().Font = Font();
    surface.Canvas().Brush.SetStyle(bsClear);
}

// A click is a press and a release of the left button over the same control.
void TControl::MouseDown(TMouseButton button, TShiftState, int, int) {
    if (button == TMouseButton::mbLeft) FClicking = true;
}

void TControl::MouseUp(TMouseButton button, TShiftState, int x, int y) {
    if (button != TMouseButton::mbLeft || !FClicking) return;
    FClicking = false;
    if (ContainsPoint(x, y)) Click();
}

void TControl::Click() {
    if (OnClick) OnClick(*this);
}

void TGraphicControl::Invalidate() {
    if (Parent()) Parent()->Invalidate();
}

TWinControl::~TWinControl() {
    // Children (and their windows) go before this window.
    while (!FControls.empty()) FControls.pop_back();
    FWindow = nullptr;
    FOwnWindow.reset();
}

void TWinControl::SetWindow(std::unique_ptr<TControlWindow> window) {
    FOwnWindow = std::move(window);
    FWindow = FOwnWindow.get();
}

void TWinControl::AttachWindow(TControlWindow* window) {
    FOwnWindow.reset();
    FWindow = window;
}

void TWinControl::Adopt(std::unique_ptr<TControl> child) {
    child->FParent = this;
    FControls.push_back(std::move(child));
    Invalidate();
}

bool TWinControl::CanFocus() const {
    if (!Showing()) return false;
    for (const TControl* control = this; control; control = control->Parent())
        if (!control->Enabled()) return false;
    return true;
}

bool TWinControl::Focused() {
    TForm* form = ParentForm();
    return form && form->ActiveControl() == this;
}

void TWinControl::SetFocus() {
    if (FWindow)
        FWindow->SetFocus();
    else if (TForm* form = ParentForm())
        form->FocusControl(this);
}

void TWinControl::PaintWindow(TBitmap& surface) {
    TCanvas& canvas = surface.Canvas();
    canvas.Brush.SetColor(Color());
    canvas.FillRect(Rect(0, 0, surface.Width(), surface.Height()));
    Paint(surface);
    const TRect client = ClientRect();
    for (const auto& child : FControls) {
        if (child->IsWindowed() || !child->Visible() || child->Width() <= 0 || child->Height() <= 0) continue;
        const int x = client.Left + child->Left();
        const int y = client.Top + child->Top();
        // The child draws over a copy of what lies beneath it.
        TBitmap part;
        part.SetPixelFormat(surface.PixelFormat());
        part.SetSize(child->Width(), child->Height());
        part.Canvas().Draw(-x, -y, surface);
        child->Paint(part);
        canvas.Draw(x, y, part);
    }
}

void TWinControl::ChangeScale(const TScaleChange& change) {
    TControl::ChangeScale(change);
    for (const auto& child : FControls) child->ChangeScale(change);
}

void TWinControl::Invalidate() {
    if (FWindow) FWindow->Invalidate();
}

void TWinControl::Repaint() {
    if (!FWindow) return;
    FWindow->Invalidate();
    FWindow->Update();
}

void TWinControl::BoundsChanged() {
    if (FWindow) FWindow->BoundsChanged();
}

void TWinControl::CaptionToWindow() {
    if (FWindow) FWindow->TextChanged();
}

void TWinControl::VisibleChanged() {
    if (FWindow) FWindow->VisibleChanged();
}

void TWinControl::EnabledChanged() {
    if (FWindow) FWindow->EnabledChanged();
}

TPoint TWinControl::ToChild(const TControl& child, int x, int y) const {
    const TRect client = ClientRect();
    return {x - client.Left - child.Left(), y - client.Top - child.Top()};
}

TControl* TWinControl::ControlAtPos(int x, int y) const {
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        const TControl& child = **it;
        if (child.IsWindowed() || !child.Visible() || !child.Enabled()) continue;
        const TPoint p = ToChild(child, x, y);
        if (child.ContainsPoint(p.X, p.Y)) return it->get();
    }
    return nullptr;
}

void TWinControl::WindowMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TControl* target = ControlAtPos(x, y);
    FMouseTarget = target;
    if (!target) {
        MouseDown(button, shift, x, y);
        return;
    }
    const TPoint p = ToChild(*target, x, y);
    target->MouseDown(button, shift, p.X, p.Y);
}

void TWinControl::WindowMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TControl* target = FMouseTarget;
    FMouseTarget = nullptr;
    if (!target) {
        MouseUp(button, shift, x, y);
        return;
    }
    const TPoint p = ToChild(*target, x, y);
    target->MouseUp(button, shift, p.X, p.Y);
}

void TWinControl::WindowMouseMove(TShiftState shift, int x, int y) {
    TControl* control = ControlAtPos(x, y);
    if (!control) MouseMove(shift, x, y);
    TControl* hover = control ? control : this;
    if (hover == FHover) return;
    if (FHover) FHover->MouseLeave();
    FHover = hover;
    hover->MouseEnter();
}

void TWinControl::WindowMouseLeave() {
    if (FHover) FHover->MouseLeave();
    FHover = nullptr;
}

TCursor TWinControl::CursorAt(int x, int y) {
    const TControl* control = ControlAtPos(x, y);
    return control ? control->Cursor() : Cursor();
}

bool TWinControl::SetStoredProperty(const std::string& name, const TFormValue& value) {
    if (name != "TabStop") return TControl::SetStoredProperty(name, value);
    FTabStop = value.AsBoolean();
    return true;
}
