#pragma once
// Text onto bitmaps with GDI, drawn into the bitmap's DIB section.
#include <string>

#include "platform/Canvas.h"
#include "platform/win32/Handles.h"

// The face of a font without a name: the system's substitute for
// "MS Shell Dlg 2", else "MS Sans Serif".
const std::string& DefaultFontFace();

// LOGPIXELSY of the screen, read once.
int ScreenPixelsPerInch();

// The GDI font of a TFont: its Height in pixels, or without one a character
// height of MulDiv(Size, ScreenPixelsPerInch(), 72); its styles.
class GdiFont : public win32::GdiObject<HFONT> {
public:
    explicit GdiFont(const TFont& font);
};
