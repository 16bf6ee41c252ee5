#pragma once
// A device-independent raster: the pixel memory that the drawing operations
// walk directly. Rows are stored bottom-up in the DIB layout, so the same
// memory can back a DIB section on Windows.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Canvas.h"
#include "platform/Exceptions.h"

class TJPEGImage;
class TResourceStream;

class EInvalidGraphic : public Exception {
    using Exception::Exception;
};
class EOutOfResources : public Exception {
    using Exception::Exception;
};

// pf24bit: blue, green, red; rows padded to 4 bytes.
// pf32bit: blue, green, red and a byte without colour; rows without gaps.
enum TPixelFormat { pf24bit, pf32bit };

inline int BytesPerPixel(TPixelFormat format) { return format == pf32bit ? 4 : 3; }

// The most pixel memory one bitmap has: every 32-bit size field of a DIB and
// of a BMP file holds it with the headers, and a 32-bit process has no more.
constexpr std::uint64_t kMaxPixelBytes = 0x7FFFFFFF;

// Whether rows of that shape fit in kMaxPixelBytes; computed in 64 bits, so
// that no width or height overflows it. Width and height are not negative.
inline bool FitsPixelMemory(int width, int height, TPixelFormat format) {
    const std::uint64_t stride = (std::uint64_t(width) * std::uint64_t(BytesPerPixel(format)) + 3) & ~std::uint64_t(3);
    return stride * std::uint64_t(height) <= kMaxPixelBytes;
}

// Bytes of one row, padded to 4; exact for every shape that FitsPixelMemory.
inline std::size_t RowStride(int width, TPixelFormat format) {
    return (std::size_t(width) * BytesPerPixel(format) + 3) & ~std::size_t(3);
}

// Where a bitmap's pixel memory lives: a DIB section on Windows (so that GDI
// can draw into it), a heap block natively. It starts zero-filled, so row
// padding, which no drawing touches, is written to files as zeros.
class PixelStorage {
public:
    virtual ~PixelStorage() = default;
    // Start of the pixel memory (the bottom row), RowStride * height bytes.
    virtual std::uint8_t* Bits() = 0;
};

// Bound by the platform layer (platform/win32 or platform/memory). Width and
// height are positive and FitsPixelMemory; memory that the system refuses
// raises EOutOfResources.
std::unique_ptr<PixelStorage> AllocatePixelStorage(int width, int height, TPixelFormat format);

class TBitmap {
public:
    // Empty (no pixels), at 32 bits a pixel like a device bitmap on a
    // true-colour display.
    TBitmap();
    ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool Empty() const { return !FStorage; }
    TPixelFormat PixelFormat() const { return FPixelFormat; }
    std::size_t Stride() const { return RowStride(FWidth, FPixelFormat); }

    // Resizing keeps the pixels that still fit (anchored top-left); new
    // pixels are white. Changing the format converts the pixels.
    void SetWidth(int width) { Reshape(width, FHeight, FPixelFormat); }
    void SetHeight(int height) { Reshape(FWidth, height, FPixelFormat); }
    void SetSize(int width, int height) { Reshape(width, height, FPixelFormat); }
    void SetPixelFormat(TPixelFormat format) { Reshape(FWidth, FHeight, format); }

    // Row 0 is the top row; row Height - 1 is the start of the pixel memory.
    std::uint8_t* ScanLine(int row);
    const std::uint8_t* ScanLine(int row) const;

    // Fresh pixel memory for a decoder that writes every pixel: the old
    // pixels are not kept. Same size and format keep the memory as it is. A
    // shape beyond FitsPixelMemory, or memory the system refuses, raises
    // EOutOfResources "Out of system resources" and leaves the bitmap as it was.
    void Allocate(int width, int height, TPixelFormat format);

    // Deep copy of size, format and pixels.
    void Assign(const TBitmap& source);
    // Decodes the JPEG image into this bitmap (24 bits, the picture's size);
    // defined with the JPEG codec.
    void Assign(const TJPEGImage& source);

    TCanvas& Canvas() { return FCanvas; }

    // BMP file (defined with the BMP codec); raises EFCreateError when the
    // file cannot be created.
    void SaveToFile(const std::string& path) const;
    // BMP data from the stream's position on; EInvalidGraphic when it is not a BMP we read.
    void LoadFromStream(TResourceStream& stream);

    // The platform layer's view of the pixel memory (null while empty).
    PixelStorage* Storage() const { return FStorage.get(); }

private:
    void Reshape(int width, int height, TPixelFormat format);
    // Fills next, freshly allocated: the pixels of this bitmap that fit
    // (top-left), converted to next's format, and white elsewhere.
    void CopyOrWhiten(TBitmap& next) const;
    bool HasShape(int width, int height, TPixelFormat format) const {
        return width == FWidth && height == FHeight && format == FPixelFormat;
    }
    std::uint8_t* RowAddress(int row) const;

    int FWidth = 0;
    int FHeight = 0;
    TPixelFormat FPixelFormat = pf32bit;
    std::unique_ptr<PixelStorage> FStorage;
    TCanvas FCanvas;
};
