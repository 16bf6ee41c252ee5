#include "platform/Bitmap.h"

#include <algorithm>
#include <cstring>

TBitmap::TBitmap() : FCanvas(*this) {}

TBitmap::~TBitmap() = default;

std::uint8_t* TBitmap::RowAddress(int row) const {
    if (!FStorage || row < 0 || row >= FHeight)
        throw EInvalidGraphic("Scan line index out of range");
    return FStorage->Bits() + std::size_t(FHeight - 1 - row) * Stride();
}

std::uint8_t* TBitmap::ScanLine(int row) { return RowAddress(row); }

const std::uint8_t* TBitmap::ScanLine(int row) const { return RowAddress(row); }

void TBitmap::Allocate(int width, int height, TPixelFormat format) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (HasShape(width, height, format)) return;
    std::unique_ptr<PixelStorage> storage;
    if (width > 0 && height > 0) {
        if (!FitsPixelMemory(width, height, format)) throw EOutOfResources("Out of system resources");
        storage = AllocatePixelStorage(width, height, format);
    }
    // Only now, so that a failed allocation leaves the bitmap as it was.
    FStorage = std::move(storage);
    FWidth = width;
    FHeight = height;
    FPixelFormat = format;
}

void TBitmap::Reshape(int width, int height, TPixelFormat format) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (HasShape(width, height, format)) return;
    TBitmap next;
    next.Allocate(width, height, format);
    next.Canvas().FillRect(Rect(0, 0, width, height));  // a new canvas's brush is solid white
    if (FStorage) next.Canvas().Draw(0, 0, *this);
    FStorage = std::move(next.FStorage);
    FWidth = width;
    FHeight = height;
    FPixelFormat = format;
}

void TBitmap::Assign(const TBitmap& source) {
    if (&source == this) return;
    Allocate(source.FWidth, source.FHeight, source.FPixelFormat);
    if (FStorage)
        std::memcpy(FStorage->Bits(), source.FStorage->Bits(), Stride() * std::size_t(FHeight));
}
