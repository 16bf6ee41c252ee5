#pragma once
// The drawing surface of a bitmap: fills, 1:1 and stretched copies (clipped
// here, done by the row functions of platform/pixel), and text through the
// platform's renderer.
#include <cstdint>
#include <string>

#include "platform/Geometry.h"

class TBitmap;
class TJPEGImage;

// 0x00BBGGRR: red in the low byte.
using TColor = std::uint32_t;
constexpr TColor RgbColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return TColor(r) | TColor(g) << 8 | TColor(b) << 16;
}
constexpr TColor clBlack = RgbColor(0, 0, 0);
constexpr TColor clWhite = RgbColor(255, 255, 255);
constexpr TColor clGray = RgbColor(128, 128, 128);
constexpr TColor clYellow = RgbColor(255, 255, 0);

struct TSize {
    int cx = 0;
    int cy = 0;
};

enum TBrushStyle { bsSolid, bsClear };

class TBrush {
public:
    TColor Color() const { return FColor; }
    // Like the VCL brush, choosing a colour makes a clear brush solid again.
    void SetColor(TColor color) {
        FColor = color;
        if (FStyle == bsClear) FStyle = bsSolid;
    }
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle style) { FStyle = style; }

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
};

// Font styles, combined as bits.
using TFontStyles = unsigned;
constexpr TFontStyles fsBold = 1;
constexpr TFontStyles fsItalic = 2;
constexpr TFontStyles fsUnderline = 4;

// An empty Name means the system's default interface face (what
// "MS Shell Dlg 2" maps to, else "MS Sans Serif").
struct TFont {
    TColor Color = clBlack;
    int Size = 8;  // points: a character height of MulDiv(Size, pixels per inch, 72)
    // Pixels, when not 0, in place of Size: negative is the character height,
    // positive the cell height.
    int Height = 0;
    TFontStyles Style = 0;
    std::string Name;
};

// How TextRect places text in its rectangle, combined as bits.
using TTextFormat = unsigned;
constexpr TTextFormat tfLeft = 0;
constexpr TTextFormat tfCenter = 1;   // horizontally
constexpr TTextFormat tfVCenter = 2;  // vertically; single line only
constexpr TTextFormat tfSingleLine = 4;
constexpr TTextFormat tfPrefix = 8;  // "&x" underlines x, "&&" is one "&"

// Renders and measures text in the bitmap's pixels: GDI on Windows. The
// native build binds a recording test double (platform/memory/Canvas.h), as
// it has no font renderer.
void RenderText(TBitmap& target, int x, int y, const std::string& text, const TFont& font, const TBrush& brush);
void RenderTextRect(TBitmap& target, const TRect& rect, const std::string& text, const TFont& font, TTextFormat format);
TSize MeasureText(const std::string& text, const TFont& font, TTextFormat format);

class TCanvas {
public:
    explicit TCanvas(TBitmap& owner) : FOwner(owner) {}
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TBrush Brush;
    TFont Font;

    // The brush colour over the rectangle, right and bottom excluded; a clear
    // brush fills nothing.
    void FillRect(const TRect& rect);
    // 1:1 copy with the source's top-left at (x, y), clipped to this bitmap.
    void Draw(int x, int y, const TBitmap& source);
    // The whole source scaled into rect by dropping or repeating whole rows
    // and columns (nearest neighbour), clipped to this bitmap; on a palette
    // display by averaging (HalftoneStretch). An empty or inverted rectangle
    // draws nothing.
    void StretchDraw(const TRect& rect, const TBitmap& source);
    // The same for a JPEG picture, with the pixels of decoding it into a
    // bitmap of this one's pixel format and drawing that bitmap, but decoded
    // a few rows at a time straight into this bitmap's rows, or into a small
    // strip that is drawn from as it fills: no picture-sized bitmap between.
    // Decoding errors are raised as the decode raises them. Defined with the
    // JPEG codec, so that a program that draws no JPEG links no decoder.
    void Draw(int x, int y, const TJPEGImage& picture);
    void StretchDraw(const TRect& rect, const TJPEGImage& picture);
    // Text in Font with its top-left at (x, y); a clear brush leaves the
    // background as it was, a solid one fills the text's cell. The text calls
    // are inline, so that a program that draws no text links no text binding.
    void TextOut(int x, int y, const std::string& text) { RenderText(FOwner, x, y, text, Font, Brush); }
    // Text in Font, transparent, placed in rect by format and clipped to it.
    void TextRect(const TRect& rect, const std::string& text, TTextFormat format) {
        RenderTextRect(FOwner, rect, text, Font, format);
    }
    // The cell that text in Font takes on one line (prefix characters removed
    // when format has tfPrefix).
    TSize TextExtent(const std::string& text, TTextFormat format = tfLeft) const {
        return MeasureText(text, Font, format);
    }
    // A 1-pixel frame in the brush colour along the inside of rect.
    void FrameRect(const TRect& rect);

private:
    TBitmap& FOwner;
};
