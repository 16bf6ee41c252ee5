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
        const std::uint32_t pixel = std::uint32_t(source[0]) | std::uint32_t(source[1]) << 8 |
                                    std::uint32_t(source[2]) << 16;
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
void GatherPixels(const std::uint8_t* source, const std::size_t* offsets, std::uint8_t* target,
                  std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, target += TargetBytes)
        MovePixel<SourceBytes, TargetBytes>(source + offsets[i], target);
}

template <int Bytes>
void FillPixels(std::uint8_t* target, const std::uint8_t* pixel, std::size_t count) {
    std::uint8_t value[Bytes];
    std::memcpy(value, pixel, Bytes);
    for (std::size_t i = 0; i < count; ++i, target += Bytes) std::memcpy(target, value, Bytes);
}

// d + floor((s - d) * f / 256): the product is a signed int, and >> on a
// negative int is an arithmetic shift in GCC and Clang, so it rounds down.
inline std::uint8_t Toward(int d, int s, int f) { return std::uint8_t(d + (((s - d) * f) >> 8)); }

}  // namespace

// Unrolled over the three colour bytes; the pixel is read whole before it is
// written, so out may be current.
void BlendRowReference(std::uint8_t* out, const std::uint8_t* current, const std::uint8_t* next,
                       std::size_t count, int f) {
    for (std::size_t i = 0; i < count; ++i, out += 4, current += 4, next += 4) {
        const int red = current[2], green = current[1], blue = current[0];
        const std::uint8_t fourth = current[3];
        out[2] = Toward(red, next[2], f);
        out[1] = Toward(green, next[1], f);
        out[0] = Toward(blue, next[0], f);
        out[3] = fourth;
    }
}

const RowSet kReferenceRows = {
    {{CopyPixels<3, 3>, CopyPixels<3, 4>}, {CopyPixels<4, 3>, CopyPixels<4, 4>}},
    {{GatherPixels<3, 3>, GatherPixels<3, 4>}, {GatherPixels<4, 3>, GatherPixels<4, 4>}},
    {FillPixels<3>, FillPixels<4>},
    BlendRowReference,
};

}  // namespace pixel
