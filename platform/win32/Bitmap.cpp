#include "platform/win32/Bitmap.h"

#include "platform/win32/Handles.h"

namespace {

class DibPixelStorage : public PixelStorage {
public:
    DibPixelStorage(int width, int height, TPixelFormat format) {
        const BITMAPINFO info = DibInfo(width, height, format);
        void* bits = nullptr;
        FSection.Attach(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        if (!FSection || !bits) throw EOutOfResources("Out of system resources");
        FBits = static_cast<std::uint8_t*>(bits);
    }

    std::uint8_t* Bits() override { return FBits; }
    HBITMAP Handle() const { return FSection.Handle(); }

private:
    win32::GdiObject<HBITMAP> FSection;
    std::uint8_t* FBits = nullptr;
};

}  // namespace

BITMAPINFO DibInfo(int width, int height, TPixelFormat format) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // positive: bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = WORD(8 * BytesPerPixel(format));
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

std::unique_ptr<PixelStorage> AllocatePixelStorage(int width, int height, TPixelFormat format) {
    return std::make_unique<DibPixelStorage>(width, height, format);
}

HBITMAP DibHandle(const TBitmap& bitmap) {
    // Every storage of this build comes from AllocatePixelStorage above.
    const auto* storage = static_cast<const DibPixelStorage*>(bitmap.Storage());
    return storage ? storage->Handle() : nullptr;
}
