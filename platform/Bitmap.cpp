#include "platform/Bitmap.h"

#include <algorithm>
#include <cstring>

#include "platform/pixel/Dispatch.h"

TBitmap::TBitmap() : FCanvas(*this) {}

TBitmap::~TBitmap() = default;

std::uint8_t* TBitmap::RowAddress(int row) const {
    if (!FStorage || row < 0 || row >= FHeight) throw EInvalidGraphic("Scan line index out of range");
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

void TBitmap::CopyOrWhiten(TBitmap& next) const {
    const pixel::RowSet& rows = pixel::Rows();
    const int bytes = BytesPerPixel(next.FPixelFormat);
    const pixel::CopyRow copy = rows.CopyFor(BytesPerPixel(FPixelFormat), bytes);
    const pixel::FillRow fill = rows.FillFor(bytes);
    const std::uint8_t white[4] = {255, 255, 255, 0};
    const std::size_t kept = std::size_t(std::min(FWidth, next.FWidth));
    for (int y = 0; y < next.FHeight; ++y) {
        std::uint8_t* out = next.ScanLine(y);
        const std::size_t copied = y < FHeight ? kept : 0;
        if (copied > 0) copy(ScanLine(y), out, copied);
        fill(out + copied * bytes, white, std::size_t(next.FWidth) - copied);
    }
}

void TBitmap::Reshape(int width, int height, TPixelFormat format) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (HasShape(width, height, format)) return;
    TBitmap next;
    next.Allocate(width, height, format);
    if (next.FStorage) CopyOrWhiten(next);
    FStorage = std::move(next.FStorage);
    FWidth = width;
    FHeight = height;
    FPixelFormat = format;
}

void TBitmap::Assign(const TBitmap& source) {
    if (&source == this) return;
    Allocate(source.FWidth, source.FHeight, source.FPixelFormat);
    if (FStorage) std::memcpy(FStorage->Bits(), source.FStorage->Bits(), Stride() * std::size_t(FHeight));
}
