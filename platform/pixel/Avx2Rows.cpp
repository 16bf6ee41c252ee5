// Compiled with -mavx2, and called only when the CPU and the system support
// AVX2. Like Sse2Rows.cpp it calls no inline function or template of a header
// outside this folder.
#include <immintrin.h>

#include <cstdint>

#include "platform/pixel/BlendVectors.h"

namespace pixel {
namespace {

struct Avx2 {
    using Vector = __m256i;
    static constexpr std::size_t Pixels = 8;
    static Vector Load(const std::uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void Store(std::uint8_t* p, Vector v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static Vector Set16(int value) { return _mm256_set1_epi16(short(value)); }
    static Vector Set32(int value) { return _mm256_set1_epi32(value); }
    static Vector And(Vector a, Vector b) { return _mm256_and_si256(a, b); }
    static Vector AndNot(Vector a, Vector b) { return _mm256_andnot_si256(a, b); }
    static Vector Or(Vector a, Vector b) { return _mm256_or_si256(a, b); }
    static Vector Add16(Vector a, Vector b) { return _mm256_add_epi16(a, b); }
    static Vector Mul16(Vector a, Vector b) { return _mm256_mullo_epi16(a, b); }
    static Vector Shift8(Vector a) { return _mm256_srli_epi16(a, 8); }
};

}  // namespace

// A group's eight pixels are one load of the eight source pixels from its
// First and one permutation by its lanes. On 16-byte boundaries (where a
// frame's rows start) the stores go around the caches, as the SSE2 rows'.
void StretchRowAvx2(const std::uint8_t* source, const ColumnGroup* groups, std::uint8_t* target, std::size_t count) {
    const std::size_t whole = count / 8;
    const auto group = [source, groups](std::size_t g) {
        const __m256i pixels =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + std::size_t(groups[g].First) * 4));
        const __m256i lanes = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(groups[g].Lanes)));
        return _mm256_permutevar8x32_epi32(pixels, lanes);
    };
    if (reinterpret_cast<std::uintptr_t>(target) % 16 == 0) {
        for (std::size_t g = 0; g < whole; ++g) {
            const __m256i pixels = group(g);
            __m128i* out = reinterpret_cast<__m128i*>(target + g * 32);
            _mm_stream_si128(out, _mm256_castsi256_si128(pixels));
            _mm_stream_si128(out + 1, _mm256_extracti128_si256(pixels, 1));
        }
        _mm_sfence();
    } else {
        for (std::size_t g = 0; g < whole; ++g) Avx2::Store(target + g * 32, group(g));
    }
    StretchRowReference(source, groups + whole, target + whole * 32, count % 8);
}

void BlendRowAvx2(std::uint8_t* out, const std::uint8_t* current, const std::uint8_t* next, std::size_t count, int f) {
    BlendVectors<Avx2>(out, current, next, count, f);
}

}  // namespace pixel
