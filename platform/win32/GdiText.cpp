#include "platform/win32/GdiText.h"

#include "platform/Bitmap.h"
#include "platform/win32/DibStorage.h"

namespace {

std::string FontSubstitute(const char* face) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes",
                      0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return {};
    char value[LF_FACESIZE] = {};
    DWORD size = sizeof value - 1;  // leaves room for a terminator the value may lack
    DWORD type = 0;
    const LONG status = RegQueryValueExA(key, face, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_SZ ? std::string(value) : std::string();
}

// A memory DC with one object selected into it for its lifetime.
class MemoryDC {
public:
    MemoryDC() : FHandle(CreateCompatibleDC(nullptr)) {
        if (!FHandle) throw EOutOfResources("Out of system resources");
    }
    ~MemoryDC() { DeleteDC(FHandle); }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    HDC Handle() const { return FHandle; }

private:
    HDC FHandle;
};

class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : FDC(dc), FPrevious(SelectObject(dc, object)) {}
    ~Selection() { SelectObject(FDC, FPrevious); }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    HDC FDC;
    HGDIOBJ FPrevious;
};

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
        HDC screen = GetDC(nullptr);
        const int value = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        return value;
    }();
    return pixelsPerInch;
}

GdiFont::GdiFont(const TFont& font) {
    LOGFONTA description{};
    // Negative: the character height without the internal leading.
    description.lfHeight = font.Height != 0 ? font.Height : -MulDiv(font.Size, ScreenPixelsPerInch(), 72);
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
    FHandle = CreateFontIndirectA(&description);
    if (!FHandle) throw EOutOfResources("Out of system resources");
}

void RenderText(TBitmap& target, int x, int y, const std::string& text, const TFont& font,
                const TBrush& brush) {
    if (target.Empty() || text.empty()) return;
    // A DC of our own for each call, so that any thread may draw text.
    MemoryDC dc;
    GdiFont gdiFont(font);
    {
        Selection bitmap(dc.Handle(), DibHandle(target));
        Selection selectedFont(dc.Handle(), gdiFont.Handle());
        SetTextColor(dc.Handle(), font.Color);
        if (brush.Style() == bsClear) {
            SetBkMode(dc.Handle(), TRANSPARENT);
        } else {
            SetBkMode(dc.Handle(), OPAQUE);
            SetBkColor(dc.Handle(), brush.Color());
        }
        TextOutA(dc.Handle(), x, y, text.data(), int(text.size()));
    }
    // The pixels are read by plain loops next: nothing may stay in GDI's batch.
    GdiFlush();
}

namespace {

UINT DrawTextFlags(TTextFormat format) {
    UINT flags = DT_NOCLIP;
    if (format & tfCenter) flags |= DT_CENTER;
    if (format & tfVCenter) flags |= DT_VCENTER | DT_SINGLELINE;
    if (format & tfSingleLine) flags |= DT_SINGLELINE;
    if (!(format & tfPrefix)) flags |= DT_NOPREFIX;
    return flags;
}

}  // namespace

void RenderTextRect(TBitmap& target, const TRect& rect, const std::string& text, const TFont& font,
                    TTextFormat format) {
    if (target.Empty() || text.empty()) return;
    MemoryDC dc;
    GdiFont gdiFont(font);
    {
        Selection bitmap(dc.Handle(), DibHandle(target));
        Selection selectedFont(dc.Handle(), gdiFont.Handle());
        SetTextColor(dc.Handle(), font.Color);
        SetBkMode(dc.Handle(), TRANSPARENT);
        RECT box{rect.Left, rect.Top, rect.Right, rect.Bottom};
        IntersectClipRect(dc.Handle(), box.left, box.top, box.right, box.bottom);
        DrawTextA(dc.Handle(), text.data(), int(text.size()), &box, DrawTextFlags(format));
    }
    GdiFlush();
}

TSize MeasureText(const std::string& text, const TFont& font, TTextFormat format) {
    MemoryDC dc;
    GdiFont gdiFont(font);
    Selection selectedFont(dc.Handle(), gdiFont.Handle());
    RECT box{0, 0, 0, 0};
    DrawTextA(dc.Handle(), text.data(), int(text.size()), &box,
              DrawTextFlags(format) | DT_CALCRECT | DT_SINGLELINE);
    return {int(box.right - box.left), int(box.bottom - box.top)};
}
