// Compiled with -mavx2, and called only when the CPU and the system support
// AVX2. Like Sse2Rows.cpp it calls no inline function
// or template of a header.
#include <immintrin.h>

#include "platform/pixel/Rows.h"

namespace pixel {

// The scheme of BlendRowSse2 on 8 pixels at a time.
void BlendRowAvx2(std::uint8_t* out, const std::uint8_t* current, const std::uint8_t* next,
                  std::size_t count, int f) {
    const __m256i evenBytes = _mm256_set1_epi32(0x00FF00FF);
    const __m256i currentWeightEven = _mm256_set1_epi16(short(256 - f));
    const __m256i nextWeightEven = _mm256_set1_epi16(short(f));
    const __m256i currentWeightOdd = _mm256_set1_epi32((256 - f) | 256 << 16);
    const __m256i nextWeightOdd = _mm256_set1_epi32(f);
    const std::size_t vectors = count / 8;
    for (std::size_t i = 0; i < vectors; ++i) {
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(current) + i);
        const __m256i n = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(next) + i);
        const __m256i even =
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(c, evenBytes), currentWeightEven),
                             _mm256_mullo_epi16(_mm256_and_si256(n, evenBytes), nextWeightEven));
        const __m256i odd =
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(c, 8), currentWeightOdd),
                             _mm256_mullo_epi16(_mm256_srli_epi16(n, 8), nextWeightOdd));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out) + i,
                            _mm256_or_si256(_mm256_srli_epi16(even, 8), _mm256_andnot_si256(evenBytes, odd)));
    }
    const std::size_t done = vectors * 8 * 4;
    BlendRowReference(out + done, current + done, next + done, count % 8, f);
}

}  // namespace pixel
