// Compiled with -msse2, and called only when the CPU has SSE2. It calls no
// inline function or template of a header outside this folder, so that no
// SSE2 copy of one can stand in for the plain copy the rest of the program links.
#include <emmintrin.h>

#include <cstring>

#include "platform/pixel/BlendVectors.h"

namespace pixel {
namespace {

struct Sse2 {
    using Vector = __m128i;
    static constexpr std::size_t Pixels = 4;
    static Vector Load(const std::uint8_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
    static void Store(std::uint8_t* p, Vector v) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    }
    static Vector Set16(int value) { return _mm_set1_epi16(short(value)); }
    static Vector Set32(int value) { return _mm_set1_epi32(value); }
    static Vector And(Vector a, Vector b) { return _mm_and_si128(a, b); }
    static Vector AndNot(Vector a, Vector b) { return _mm_andnot_si128(a, b); }
    static Vector Or(Vector a, Vector b) { return _mm_or_si128(a, b); }
    static Vector Add16(Vector a, Vector b) { return _mm_add_epi16(a, b); }
    static Vector Mul16(Vector a, Vector b) { return _mm_mullo_epi16(a, b); }
    static Vector Shift8(Vector a) { return _mm_srli_epi16(a, 8); }
};

__m128i LoadPixel(const std::uint8_t* p) {
    int pixel;
    std::memcpy(&pixel, p, 4);
    return _mm_cvtsi32_si128(pixel);
}

}  // namespace

// Four pixels gathered into one 16-byte store: the row's stores, not its
// loads, are what a stretch into a frame beyond the cache waits on.
void GatherRowSse2(const std::uint8_t* source, const std::size_t* offsets, std::uint8_t* target,
                   std::size_t count) {
    const std::size_t vectors = count / 4;
    for (std::size_t i = 0; i < vectors; ++i, offsets += 4, target += 16) {
        const __m128i low = _mm_unpacklo_epi32(LoadPixel(source + offsets[0]), LoadPixel(source + offsets[1]));
        const __m128i high = _mm_unpacklo_epi32(LoadPixel(source + offsets[2]), LoadPixel(source + offsets[3]));
        Sse2::Store(target, _mm_unpacklo_epi64(low, high));
    }
    GatherRowReference4To4(source, offsets, target, count % 4);
}

void FillRowSse2(std::uint8_t* target, const std::uint8_t* pixel, std::size_t count) {
    int value;
    std::memcpy(&value, pixel, 4);
    const __m128i four = _mm_set1_epi32(value);
    const std::size_t vectors = count / 4;
    for (std::size_t i = 0; i < vectors; ++i, target += 16) Sse2::Store(target, four);
    FillRowReference4(target, pixel, count % 4);
}

void BlendRowSse2(std::uint8_t* out, const std::uint8_t* current, const std::uint8_t* next,
                  std::size_t count, int f) {
    BlendVectors<Sse2>(out, current, next, count, f);
}

}  // namespace pixel
