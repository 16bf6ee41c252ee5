// Compiled with -msse2, and called only when the CPU has SSE2. It calls no
// inline function or template of a header, so that no SSE2 copy of one can
// stand in for the plain copy that the rest of the program links.
#include <emmintrin.h>

#include "platform/pixel/Rows.h"

namespace pixel {

// (d * (256 - f) + s * f) >> 8 equals d + floor((s - d) * f / 256) for f in
// 0..256, and both products and their sum fit in unsigned 16-bit lanes (at
// most 255 * 256). Each pixel splits into the lanes of bytes 0 and 2 and the
// lanes of bytes 1 and 3; the fourth byte's lane weighs current by 256 and
// next by 0, which gives back the byte of current.
void BlendRowSse2(std::uint8_t* out, const std::uint8_t* current, const std::uint8_t* next,
                  std::size_t count, int f) {
    const __m128i evenBytes = _mm_set1_epi32(0x00FF00FF);
    const __m128i currentWeightEven = _mm_set1_epi16(short(256 - f));
    const __m128i nextWeightEven = _mm_set1_epi16(short(f));
    const __m128i currentWeightOdd = _mm_set1_epi32((256 - f) | 256 << 16);
    const __m128i nextWeightOdd = _mm_set1_epi32(f);
    const std::size_t vectors = count / 4;
    for (std::size_t i = 0; i < vectors; ++i) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(current) + i);
        const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(next) + i);
        const __m128i even = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(c, evenBytes), currentWeightEven),
                                           _mm_mullo_epi16(_mm_and_si128(n, evenBytes), nextWeightEven));
        const __m128i odd = _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(c, 8), currentWeightOdd),
                                          _mm_mullo_epi16(_mm_srli_epi16(n, 8), nextWeightOdd));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out) + i,
                         _mm_or_si128(_mm_srli_epi16(even, 8), _mm_andnot_si128(evenBytes, odd)));
    }
    const std::size_t done = vectors * 4 * 4;
    BlendRowReference(out + done, current + done, next + done, count % 4, f);
}

}  // namespace pixel
