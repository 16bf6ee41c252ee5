#include <cstring>

#include "platform/pixel/Rows.h"

namespace pixel {
namespace {

// A 32-bit target takes one 4-byte store (half the time of four byte stores).
template <int SourceBytes, int TargetBytes>
inline void MovePixel(const std::uint8_t* source, std::uint8_t* target) {
    if constexpr (SourceBytes == 4 && TargetBytes == 4) {
        std::memcpy(target, source, 4);
    } else if constexpr (TargetBytes == 4) {
        const std::uint32_t pixel =
            std::uint32_t(source[0]) | std::uint32_t(source[1]) << 8 | std::uint32_t(source[2]) << 16;
        std::memcpy(target, &pixel, 4);
    } else {
        target[0] = source[0];
        target[1] = source[1];
        target[2] = source[2];
    }
}

template <int SourceBytes, int TargetBytes>
void CopyPixels(const std::uint8_t* source, std::uint8_t* target, std::size_t count) {
    if constexpr (SourceBytes == TargetBytes) {
        std::memcpy(target, source, count * TargetBytes);
    } else {
        for (std::size_t i = 0; i < count; ++i, source += SourceBytes, target += TargetBytes)
            MovePixel<SourceBytes, TargetBytes>(source, target);
    }
}

template <int SourceBytes, int TargetBytes>
void GatherPixels(const std::uint8_t* source, const std::size_t* offsets, std::uint8_t* target, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, target += TargetBytes)
        MovePixel<SourceBytes, TargetBytes>(source + offsets[i], target);
}

template <int Bytes>
void FillPixels(std::uint8_t* target, const std::uint8_t* pixel, std::size_t count) {
    std::uint8_t value[Bytes];
    std::memcpy(value, pixel, Bytes);
    for (std::size_t i = 0; i < count; ++i, target += Bytes) std::memcpy(target, value, Bytes);
}

}  // namespace

void CopyRowReference4To4(const std::uint8_t* source, std::uint8_t* target, std::size_t count) {
    CopyPixels<4, 4>(source, target, count);
}

void GatherRowReference4To4(const std::uint8_t* source, const std::size_t* offsets, std::uint8_t* target,
                            std::size_t count) {
    GatherPixels<4, 4>(source, offsets, target, count);
}

void FillRowReference4(std::uint8_t* target, const std::uint8_t* pixel, std::size_t count) {
    FillPixels<4>(target, pixel, count);
}

void StretchRowReference(const std::uint8_t* source, const ColumnGroup* groups, std::uint8_t* target,
                         std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, target += 4) {
        const ColumnGroup& group = groups[i / 8];
        std::memcpy(target, source + (std::size_t(group.First) + group.Lanes[i % 8]) * 4, 4);
    }
}

// Pixels as little-endian 32-bit words (x86). d + floor((s - d) * f / 256)
// equals (d * (256 - f) + s * f) >> 8 for f in 0..256, and each product fits
// in 16 bits (at most 255 * 256). So one 32-bit multiply weighs blue and red
// at once (bytes 0 and 2, 16 bits apart) and another weighs green; the fourth
// byte is taken from current unchanged. The pixel is read whole before it is
// written, so out may be current.
void BlendRowReference(std::uint8_t* out, const std::uint8_t* current, const std::uint8_t* next, std::size_t count,
                       int f) {
    const std::uint32_t currentWeight = std::uint32_t(256 - f), nextWeight = std::uint32_t(f);
    for (std::size_t i = 0; i < count; ++i, out += 4, current += 4, next += 4) {
        std::uint32_t c, n;
        std::memcpy(&c, current, 4);
        std::memcpy(&n, next, 4);
        const std::uint32_t blueRed =
            ((c & 0x00FF00FFu) * currentWeight + (n & 0x00FF00FFu) * nextWeight) >> 8 & 0x00FF00FFu;
        const std::uint32_t green =
            ((c & 0x0000FF00u) * currentWeight + (n & 0x0000FF00u) * nextWeight) >> 8 & 0x0000FF00u;
        const std::uint32_t pixel = (c & 0xFF000000u) | blueRed | green;
        std::memcpy(out, &pixel, 4);
    }
}

const RowSet kReferenceRows = {
    {{CopyPixels<3, 3>, CopyPixels<3, 4>}, {CopyPixels<4, 3>, CopyRowReference4To4}},
    {{GatherPixels<3, 3>, GatherPixels<3, 4>}, {GatherPixels<4, 3>, GatherRowReference4To4}},
    {FillPixels<3>, FillRowReference4},
    StretchRowReference,
    BlendRowReference,
};

}  // namespace pixel
