#pragma once
// The digest of a decoded picture, written by the native build's jpegdigest
// and recomputed by the Windows tests: both decoders must give the same bytes.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/Bitmap.h"

// FNV-1a 64 over the pixel bytes of every row, top row first, row padding left out.
inline std::uint64_t DecodedDigest(const TBitmap& bitmap) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    const std::size_t rowBytes = std::size_t(bitmap.Width()) * BytesPerPixel(bitmap.PixelFormat());
    for (int y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t* row = bitmap.ScanLine(y);
        for (std::size_t i = 0; i < rowBytes; ++i) hash = (hash ^ row[i]) * 0x100000001B3ull;
    }
    return hash;
}

// "<name> <width> <height> <digest in 16 hex digits>", one line of the digest file.
inline std::string DigestLine(const std::string& name, const TBitmap& bitmap) {
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(DecodedDigest(bitmap)));
    return name + " " + std::to_string(bitmap.Width()) + " " + std::to_string(bitmap.Height()) + " " + digest;
}
