#pragma once
// JPEG pictures, decoded with libjpeg at full size and its default settings.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Bitmap.h"

class TResourceStream;

// libjpeg rejected the data: "JPEG error #<libjpeg's message code>".
class EJPEG : public EInvalidGraphic { using EInvalidGraphic::EInvalidGraphic; };

// Decodes a whole JPEG stream into a 24-bit bitmap of the picture's size; on
// a palette display (Display.h) in libjpeg's 236 quantized colours. At
// pf32bit the same colours come in 4-byte pixels with a fourth byte of 0, as
// the canvas widens a 24-bit picture: one pass fewer when it goes into a frame.
void DecodeJpeg(const std::uint8_t* data, std::size_t size, TBitmap& target,
                TPixelFormat format = pf24bit);

// A JPEG picture held compressed until it is assigned to a bitmap; each
// assignment decodes afresh.
class TJPEGImage {
public:
    // Takes a copy of the bytes from the stream's position to its end.
    void LoadFromStream(TResourceStream& stream);
    void AssignTo(TBitmap& target, TPixelFormat format = pf24bit) const {
        DecodeJpeg(FData.data(), FData.size(), target, format);
    }

private:
    std::vector<std::uint8_t> FData;
};
