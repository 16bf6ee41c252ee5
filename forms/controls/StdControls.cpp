#include "forms/controls/StdControls.h"

#include "forms/controls/Drawing.h"
#include "platform/Desktop.h"

void TImage::Paint(TBitmap& surface) { FPicture.Draw(surface, 0, 0); }

void TLabel::SetTransparent(bool transparent) {
    FTransparent = transparent;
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
    canvas.Font.Color = SystemColour(TSystemColour::BtnShadow);
    canvas.TextRect(Rect(kShift, kShift, Width() + kShift, Height() + kShift), Caption(), format);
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

void TTransShape::Paint(TBitmap& surface) { MixSelectionFrame(surface, kOutline); }

void TGroupBox::Paint(TBitmap& surface) {
    TCanvas& canvas = surface.Canvas();
    UseFont(surface);
    const TSize text = canvas.TextExtent(Caption(), tfPrefix);
    // An etched frame through the middle of the caption's line.
    const int top = text.cy / 2;
    canvas.Brush.SetColor(SystemColour(TSystemColour::BtnShadow));
    canvas.FrameRect(Rect(0, top, Width() - 1, Height() - 1));
    canvas.Brush.SetColor(SystemColour(TSystemColour::BtnHighlight));
    canvas.FrameRect(Rect(1, top + 1, Width(), Height()));
    if (Caption().empty()) return;
    const TRect captionRect = Rect(8, 0, 8 + text.cx, text.cy);
    canvas.Brush.SetColor(Color());
    canvas.FillRect(captionRect);
    UseFont(surface);
    canvas.TextRect(captionRect, Caption(), tfSingleLine | tfPrefix);
}
