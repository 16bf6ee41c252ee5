#include "platform/win32/Canvas.h"

#include "platform/Bitmap.h"
#include "platform/win32/Bitmap.h"
#include "platform/win32/Handles.h"

namespace {

[[noreturn]] void OutOfResources() { throw EOutOfResources("Out of system resources"); }

std::string FontSubstitute(const char* face) {
    win32::RegKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes",
                 KEY_QUERY_VALUE) != ERROR_SUCCESS)
        return {};
    char value[LF_FACESIZE] = {};
    DWORD size = sizeof value - 1;  // leaves room for a terminator the value may lack
    DWORD type = 0;
    const LONG status = key.QueryValue(face, &type, value, &size);
    return status == ERROR_SUCCESS && type == REG_SZ ? std::string(value) : std::string();
}

}  // namespace

const std::string& DefaultFontFace() {
    static const std::string face = [] {
        const std::string substitute = FontSubstitute("MS Shell Dlg 2");
        return substitute.empty() ? std::string("MS Sans Serif") : substitute;
    }();
    return face;
}

int ScreenPixelsPerInch() {
    static const int pixelsPerInch = [] {
        const win32::WindowDC screen(nullptr);
        if (!screen) OutOfResources();
        return GetDeviceCaps(screen.Handle(), LOGPIXELSY);
    }();
    return pixelsPerInch;
}

GdiFont::GdiFont(const TFont& font) {
    LOGFONTA description{};
    // Negative: the character height without the internal leading.
    description.lfHeight = font.Height != 0 ? font.Height : -vd::MulDiv(font.Size, ScreenPixelsPerInch(), 72);
    description.lfWeight = (font.Style & fsBold) ? FW_BOLD : FW_NORMAL;
    description.lfItalic = (font.Style & fsItalic) ? TRUE : FALSE;
    description.lfUnderline = (font.Style & fsUnderline) ? TRUE : FALSE;
    description.lfCharSet = DEFAULT_CHARSET;
    description.lfOutPrecision = OUT_DEFAULT_PRECIS;
    description.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    description.lfQuality = DEFAULT_QUALITY;
    description.lfPitchAndFamily = DEFAULT_PITCH;
    const std::string& face = font.Name.empty() ? DefaultFontFace() : font.Name;
    lstrcpynA(description.lfFaceName, face.c_str(), LF_FACESIZE);
    Attach(CreateFontIndirectA(&description));
    if (!*this) OutOfResources();
}

namespace {

// Draws with draw(dc) into the bitmap's DIB section in the font's face and
// colour, then flushes GDI's batch: the pixels are read by plain loops next.
template <class Draw>
void DrawIntoBitmap(TBitmap& target, const TFont& font, Draw draw) {
    // A DC of our own for each call, so that any thread may draw text.
    const win32::MemoryDC dc;
    if (!dc) OutOfResources();
    const GdiFont gdiFont(font);
    {
        // The section is refused while another DC holds it; drawing on
        // regardless would put the text into the DC's stand-in bitmap.
        const win32::Selection bitmap(dc.Handle(), DibHandle(target));
        const win32::Selection selectedFont(dc.Handle(), gdiFont.Handle());
        if (!bitmap.Selected() || !selectedFont.Selected()) OutOfResources();
        SetTextColor(dc.Handle(), font.Color);
        draw(dc.Handle());
    }
    GdiFlush();
}

UINT DrawTextFlags(TTextFormat format) {
    UINT flags = DT_NOCLIP;
    if (format & tfCenter) flags |= DT_CENTER;
    if (format & tfVCenter) flags |= DT_VCENTER | DT_SINGLELINE;
    if (format & tfSingleLine) flags |= DT_SINGLELINE;
    if (!(format & tfPrefix)) flags |= DT_NOPREFIX;
    return flags;
}

}  // namespace

void RenderText(TBitmap& target, int x, int y, const std::string& text, const TFont& font, const TBrush& brush) {
    if (target.Empty() || text.empty()) return;
    DrawIntoBitmap(target, font, [&](HDC dc) {
        if (brush.Style() == bsClear) {
            SetBkMode(dc, TRANSPARENT);
        } else {
            SetBkMode(dc, OPAQUE);
            SetBkColor(dc, brush.Color());
        }
        TextOutA(dc, x, y, text.data(), int(text.size()));
    });
}

void RenderTextRect(TBitmap& target, const TRect& rect, const std::string& text, const TFont& font,
                    TTextFormat format) {
    if (target.Empty() || text.empty()) return;
    DrawIntoBitmap(target, font, [&](HDC dc) {
        SetBkMode(dc, TRANSPARENT);
        RECT box{rect.Left, rect.Top, rect.Right, rect.Bottom};
        IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
        DrawTextA(dc, text.data(), int(text.size()), &box, DrawTextFlags(format));
    });
}

TSize MeasureText(const std::string& text, const TFont& font, TTextFormat format) {
    const win32::MemoryDC dc;
    if (!dc) OutOfResources();
    const GdiFont gdiFont(font);
    const win32::Selection selectedFont(dc.Handle(), gdiFont.Handle());
    if (!selectedFont.Selected()) OutOfResources();
    RECT box{0, 0, 0, 0};
    DrawTextA(dc.Handle(), text.data(), int(text.size()), &box, DrawTextFlags(format) | DT_CALCRECT | DT_SINGLELINE);
    return {int(box.right - box.left), int(box.bottom - box.top)};
}
