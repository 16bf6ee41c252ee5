#pragma once
// The simple controls of the dialog: picture, labels, filled rectangle,
// selection frame and group box.
#include "forms/controls/Controls.h"
#include "forms/controls/Picture.h"

class TImage : public TGraphicControl {
public:
    TPicture& Picture() { return FPicture; }
    // After the picture has been changed.
    void PictureChanged() { Invalidate(); }
    bool SetStoredProperty(const std::string& name, const TFormValue& value) override;

    void Paint(TBitmap& surface) override;

private:
    TPicture FPicture;
};

enum class TTextLayout { Top, Center };

class TLabel : public TGraphicControl {
public:
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool transparent);
    // Sized to its one line of text whenever that changes, unless switched off.
    void SetAutoSize(bool autoSize);
    void Loaded() override { AdjustSize(); }
    void SetLayout(TTextLayout layout);
    bool SetStoredProperty(const std::string& name, const TFormValue& value) override;

    void Paint(TBitmap& surface) override;

protected:
    void CaptionChanged() override;
    void FontChanged() override;

private:
    void AdjustSize();

    bool FTransparent = false;
    bool FAutoSize = true;
    TTextLayout FLayout = TTextLayout::Top;
};

// A raised caption: once in the system's button-shadow colour one pixel
// right and down, then in its own colour at its place; centred, transparent.
class TLabel3D : public TGraphicControl {
public:
    int Shift() const { return FShift; }
    bool SetStoredProperty(const std::string& name, const TFormValue& value) override;
    void Paint(TBitmap& surface) override;

private:
    int FShift = 1;
};

// A solid rectangle without outline.
class TShape : public TGraphicControl {
public:
    TColor BrushColor() const { return FBrushColor; }
    void SetBrushColor(TColor color);
    bool SetStoredProperty(const std::string& name, const TFormValue& value) override;

    void Paint(TBitmap& surface) override;

private:
    TColor FBrushColor = clWhite;
};

// The selection frame: a black band along the edges and a white inside,
// mixed half and half with what lies beneath.
class TTransShape : public TGraphicControl {
public:
    static constexpr int kOutline = 7;
    void Paint(TBitmap& surface) override;
};

// A frame with its caption at the top-left.
class TGroupBox : public TWinControl {
public:
    void Paint(TBitmap& surface) override;
};
