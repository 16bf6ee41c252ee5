#pragma once
// JPEG pictures, decoded with libjpeg at full size and its default settings.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Bitmap.h"

class TResourceStream;

// libjpeg rejected the data: "JPEG error #<libjpeg's message code>".
class EJPEG : public EInvalidGraphic {
    using EInvalidGraphic::EInvalidGraphic;
};

// Where a decoder puts the picture's rows, which it writes a few at a time,
// top first: it asks for at most kJpegStripRows rows past the last one done.
constexpr int kJpegStripRows = 4;
class JpegRows {
public:
    virtual ~JpegRows() = default;
    // Once, with the picture's size, before any row.
    virtual void Start(int width, int height) = 0;
    // Memory for row y (0 is the top row): width pixels of the decode's format.
    virtual std::uint8_t* Row(int y) = 0;
    // Rows [from, to) hold their pixels now.
    virtual void Done(int from, int to) = 0;
};

// Decodes a whole JPEG stream into 24-bit rows (blue, green, red) of the
// picture's size; on a palette display (Display.h) in libjpeg's 236 quantized
// colours. At pf32bit the same colours come in 4-byte pixels with a fourth
// byte of 0, as the canvas widens a 24-bit picture: one pass fewer when they
// go into a frame.
void DecodeJpeg(const std::uint8_t* data, std::size_t size, JpegRows& rows, TPixelFormat format = pf24bit);
// The same into a bitmap of the picture's size.
void DecodeJpeg(const std::uint8_t* data, std::size_t size, TBitmap& target, TPixelFormat format = pf24bit);

// A JPEG picture held compressed until it is assigned to a bitmap or drawn;
// each of these decodes afresh.
class TJPEGImage {
public:
    // Takes a copy of the bytes from the stream's position to its end.
    void LoadFromStream(TResourceStream& stream);
    // The picture's size, from its header; EJPEG as a decode would raise it.
    int Width() const;
    int Height() const;
    void AssignTo(TBitmap& target, TPixelFormat format = pf24bit) const {
        DecodeJpeg(FData.data(), FData.size(), target, format);
    }
    void DecodeTo(JpegRows& rows, TPixelFormat format) const { DecodeJpeg(FData.data(), FData.size(), rows, format); }

private:
    struct Size {
        int Width, Height;
    };
    Size ReadSize() const;

    std::vector<std::uint8_t> FData;
};
