#pragma once
// The BMP codec of TBitmap: uncompressed Windows bitmap files of 24 or 32 bits
// a pixel with a BITMAPINFOHEADER.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Exceptions.h"

class TBitmap;
class TResourceStream;

class EFCreateError : public EStreamError {
    using EStreamError::EStreamError;
};

constexpr std::size_t kBmpFileHeaderSize = 14;
constexpr std::size_t kBmpInfoHeaderSize = 40;
constexpr std::size_t kBmpHeadersSize = kBmpFileHeaderSize + kBmpInfoHeaderSize;

// The file header and BITMAPINFOHEADER that precede the bitmap's rows:
// bottom-up, uncompressed, the bitmap's own depth, no colour table.
std::array<std::uint8_t, kBmpHeadersSize> BmpHeaders(const TBitmap& bitmap);

// Creates or overwrites the file. A file that cannot be created raises
// EFCreateError "Cannot create file "<path>". <reason>" (the path in the
// system's ANSI code page); a failed write EStreamError "Stream write error".
void SaveBmpFile(const TBitmap& bitmap, const std::u16string& path);
// The same for a path in the system's ANSI code page.
void SaveBmpFile(const TBitmap& bitmap, const std::string& path);

// Reads a 24- or 32-bit uncompressed BMP from the stream's position into the
// bitmap and moves the stream past its rows. Anything else raises
// EInvalidGraphic "Bitmap image is not valid". The padding bytes of the rows
// may hold any value.
void ReadBmp(TResourceStream& stream, TBitmap& bitmap);
