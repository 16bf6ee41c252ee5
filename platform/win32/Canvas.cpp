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
    description.lfHeight = -vd::MulDiv(font.Size, ScreenPixelsPerInch(), 72);
    description.lfWeight = FW_NORMAL;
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

void RenderText(TBitmap& target, int x, int y, const std::string& text, const TFont& font,
                const TBrush& brush) {
    if (target.Empty() || text.empty()) return;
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
