#include "forms/controls/StdControls.h"

#include "forms/controls/Drawing.h"
#include "forms/controls/StoredValues.h"
#include "platform/Desktop.h"

void TImage::Paint(TBitmap& surface) {
    const TBitmap& picture = FPicture.Bitmap();
    FPicture.Draw(surface, 0, 0, Scaled(picture.Width()), Scaled(picture.Height()));
}

void TLabel::SetTransparent(bool transparent) {
    FTransparent = transparent;
    Invalidate();
}

void TLabel::SetAutoSize(bool autoSize) {
    FAutoSize = autoSize;
    AdjustSize();
}

void TLabel::AdjustSize() {
    if (!FAutoSize || Caption().empty()) return;
    TBitmap measure;
    measure.Canvas().Font = Font();
    const TSize text = measure.Canvas().TextExtent(Caption(), tfPrefix);
    SetBounds(Left(), Top(), text.cx, text.cy);
}

void TLabel::CaptionChanged() {
    AdjustSize();
    Invalidate();
}

void TLabel::FontChanged() {
    AdjustSize();
    Invalidate();
}

void TLabel::SetLayout(TTextLayout layout) {
    FLayout = layout;
    Invalidate();
}

void TLabel::Paint(TBitmap& surface) {
    TCanvas& canvas = surface.Canvas();
    if (!FTransparent) {
        canvas.Brush.SetColor(Color());
        canvas.FillRect(Rect(0, 0, Width(), Height()));
    }
    UseFont(surface);
    TTextFormat format = tfSingleLine | tfPrefix;
    if (FLayout == TTextLayout::Center) format |= tfVCenter;
    canvas.TextRect(Rect(0, 0, Width(), Height()), Caption(), format);
}

void TLabel3D::Paint(TBitmap& surface) {
    TCanvas& canvas = surface.Canvas();
    UseFont(surface);
    const TTextFormat format = tfCenter | tfSingleLine | tfPrefix;
    const int shift = Scaled(FShift);
    canvas.Font.Color = SystemColour(kColorBtnShadow);
    canvas.TextRect(Rect(shift, shift, Width() + shift, Height() + shift), Caption(), format);
    canvas.Font.Color = Font().Color;
    canvas.TextRect(Rect(0, 0, Width(), Height()), Caption(), format);
}

void TShape::SetBrushColor(TColor color) {
    FBrushColor = color;
    Invalidate();
}

void TShape::Paint(TBitmap& surface) {
    surface.Canvas().Brush.SetColor(FBrushColor);
    surface.Canvas().FillRect(Rect(0, 0, Width(), Height()));
}

void TTransShape::Paint(TBitmap& surface) { MixSelectionFrame(surface, Scaled(kOutline)); }

void TGroupBox::Paint(TBitmap& surface) {
    TCanvas& canvas = surface.Canvas();
    UseFont(surface);
    const TSize text = canvas.TextExtent(Caption(), tfPrefix);
    // An etched frame through the middle of the caption's line.
    const int top = text.cy / 2;
    const int line = Scaled(1);
    canvas.Brush.SetColor(SystemColour(kColorBtnShadow));
    FrameRect(canvas, Rect(0, top, Width() - line, Height() - line), line);
    canvas.Brush.SetColor(SystemColour(kColorBtnHighlight));
    FrameRect(canvas, Rect(line, top + line, Width(), Height()), line);
    if (Caption().empty()) return;
    const int indent = Scaled(8);
    const TRect captionRect = Rect(indent, 0, indent + text.cx, text.cy);
    canvas.Brush.SetColor(Color());
    canvas.FillRect(captionRect);
    UseFont(surface);
    canvas.TextRect(captionRect, Caption(), tfSingleLine | tfPrefix);
}

bool TImage::SetStoredProperty(const std::string& name, const TFormValue& value) {
    if (name != "Picture.Data") return TGraphicControl::SetStoredProperty(name, value);
    FPicture.LoadFromData(value.Bytes);
    PictureChanged();
    return true;
}

bool TLabel::SetStoredProperty(const std::string& name, const TFormValue& value) {
    if (name == "Transparent")
        SetTransparent(value.AsBoolean());
    else if (name == "AutoSize")
        SetAutoSize(value.AsBoolean());
    else if (name == "Layout")
        SetLayout(value.AsIdent() == "tlCenter" ? TTextLayout::Center : TTextLayout::Top);
    else
        return TGraphicControl::SetStoredProperty(name, value);
    return true;
}

// Centred and raised are the only alignment and style the schema admits.
bool TLabel3D::SetStoredProperty(const std::string& name, const TFormValue& value) {
    if (name == "Shift")
        FShift = int(value.AsInteger());
    else if (name != "Alignment" && name != "Style3D")
        return TGraphicControl::SetStoredProperty(name, value);
    return true;
}

// An outline is never drawn: the schema admits no pen but psClear.
bool TShape::SetStoredProperty(const std::string& name, const TFormValue& value) {
    if (name == "Brush.Color")
        SetBrushColor(StoredColor(value));
    else if (name != "Pen.Style")
        return TGraphicControl::SetStoredProperty(name, value);
    return true;
}
