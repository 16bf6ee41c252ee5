#pragma once
// Text onto bitmaps with GDI, drawn into the bitmap's DIB section.
#include <windows.h>

#include <string>

#include "platform/Canvas.h"

// The face of a font without a name: the system's substitute for
// "MS Shell Dlg 2", else "MS Sans Serif".
const std::string& DefaultFontFace();

// LOGPIXELSY of the screen, read once.
int ScreenPixelsPerInch();

// The GDI font of a TFont: its Height in pixels, or without one a character
// height of MulDiv(Size, ScreenPixelsPerInch(), 72); its styles.
class GdiFont {
public:
    explicit GdiFont(const TFont& font);
    ~GdiFont() { DeleteObject(FHandle); }
    GdiFont(const GdiFont&) = delete;
    GdiFont& operator=(const GdiFont&) = delete;
    HFONT Handle() const { return FHandle; }

private:
    HFONT FHandle;
};
