// Compiled with -msse2, and called only when the CPU has SSE2. It calls no
// inline function or template of a header outside this folder, so that no
// SSE2 copy of one can stand in for the plain copy the rest of the program links.
#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "platform/pixel/BlendVectors.h"

namespace pixel {
namespace {

struct Sse2 {
    using Vector = __m128i;
    static constexpr std::size_t Pixels = 4;
    static Vector Load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void Store(std::uint8_t* p, Vector v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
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

// Writes count 4-byte pixels, four at a time from vector(i) (pixels i to
// i + 3), the rest by finish(first pixel, count). A frame is larger than the
// caches and is not read back soon, so where the target can be 16-byte
// aligned the stores go around the caches (no line is read in only to be
// overwritten), fenced before the row returns so that other threads see
// them in order with everything after; at other addresses they are plain
// unaligned stores.
template <typename Vector, typename Finish>
void WritePixels(std::uint8_t* target, std::size_t count, Vector vector, Finish finish) {
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(target);
    if (address % 4 != 0) {
        const std::size_t vectors = count / 4;
        for (std::size_t i = 0; i < vectors; ++i) Sse2::Store(target + i * 16, vector(i * 4));
        finish(vectors * 4, count % 4);
        return;
    }
    std::size_t head = (16 - address % 16) % 16 / 4;
    if (head > count) head = count;
    finish(0, head);
    const std::size_t vectors = (count - head) / 4;
    for (std::size_t i = 0; i < vectors; ++i)
        _mm_stream_si128(reinterpret_cast<__m128i*>(target + (head + i * 4) * 4), vector(head + i * 4));
    _mm_sfence();
    finish(head + vectors * 4, (count - head) % 4);
}

}  // namespace

void CopyRowSse2(const std::uint8_t* source, std::uint8_t* target, std::size_t count) {
    WritePixels(
        target, count, [source](std::size_t i) { return Sse2::Load(source + i * 4); },
        [&](std::size_t first, std::size_t n) { CopyRowReference4To4(source + first * 4, target + first * 4, n); });
}

// Four pixels gathered into one 16-byte store: the row's stores, not its
// loads, are what a stretch into a frame waits on.
void GatherRowSse2(const std::uint8_t* source, const std::size_t* offsets, std::uint8_t* target, std::size_t count) {
    WritePixels(
        target, count,
        [source, offsets](std::size_t i) {
            const __m128i low = _mm_unpacklo_epi32(LoadPixel(source + offsets[i]), LoadPixel(source + offsets[i + 1]));
            const __m128i high =
                _mm_unpacklo_epi32(LoadPixel(source + offsets[i + 2]), LoadPixel(source + offsets[i + 3]));
            return _mm_unpacklo_epi64(low, high);
        },
        [&](std::size_t first, std::size_t n) {
            GatherRowReference4To4(source, offsets + first, target + first * 4, n);
        });
}

// The gather's loads, their places read from the column groups.
void StretchRowSse2(const std::uint8_t* source, const ColumnGroup* groups, std::uint8_t* target, std::size_t count) {
    const auto pixel = [source, groups](std::size_t i) {
        const ColumnGroup& group = groups[i / 8];
        return LoadPixel(source + (std::size_t(group.First) + group.Lanes[i % 8]) * 4);
    };
    WritePixels(
        target, count,
        [pixel](std::size_t i) {
            const __m128i low = _mm_unpacklo_epi32(pixel(i), pixel(i + 1));
            const __m128i high = _mm_unpacklo_epi32(pixel(i + 2), pixel(i + 3));
            return _mm_unpacklo_epi64(low, high);
        },
        [&](std::size_t first, std::size_t n) {
            for (std::size_t i = first; i < first + n; ++i) {
                const int value = _mm_cvtsi128_si32(pixel(i));
                std::memcpy(target + i * 4, &value, 4);
            }
        });
}

void FillRowSse2(std::uint8_t* target, const std::uint8_t* pixel, std::size_t count) {
    int value;
    std::memcpy(&value, pixel, 4);
    const __m128i four = _mm_set1_epi32(value);
    WritePixels(
        target, count, [four](std::size_t) { return four; },
        [&](std::size_t first, std::size_t n) { FillRowReference4(target + first * 4, pixel, n); });
}

void BlendRowSse2(std::uint8_t* out, const std::uint8_t* current, const std::uint8_t* next, std::size_t count, int f) {
    BlendVectors<Sse2>(out, current, next, count, f);
}

}  // namespace pixel
