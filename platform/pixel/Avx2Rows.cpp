// Compiled with -mavx2, and called only when the CPU and the system support
// AVX2. Like Sse2Rows.cpp it calls no inline function or template of a header
// outside this folder.
#include <immintrin.h>

#include "platform/pixel/BlendVectors.h"

namespace pixel {
namespace {

struct Avx2 {
    using Vector = __m256i;
    static constexpr std::size_t Pixels = 8;
    static Vector Load(const std::uint8_t* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    static void Store(std::uint8_t* p, Vector v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
    }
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

void BlendRowAvx2(std::uint8_t* out, const std::uint8_t* current, const std::uint8_t* next,
                  std::size_t count, int f) {
    BlendVectors<Avx2>(out, current, next, count, f);
}

}  // namespace pixel
