#pragma once
// The exact blend on whole vectors of 4-byte pixels, written once for the
// SSE2 and AVX2 rows. Only their files include it, each compiled with its
// instruction set; all of it has internal linkage, so no copy built for one
// set can stand in for a copy elsewhere.
#include "platform/pixel/Rows.h"

namespace pixel {
namespace {

// (d * (256 - f) + s * f) >> 8 equals d + floor((s - d) * f / 256) for f in
// 0..256, and both products and their sum fit in unsigned 16-bit lanes (at
// most 255 * 256). Each pixel splits into the lanes of bytes 0 and 2 and the
// lanes of bytes 1 and 3; the fourth byte's lane weighs current by 256 and
// next by 0, which gives back the byte of current. The plain row finishes the
// pixels after the last whole vector.
//
// Set is the instruction set: a Vector type of Pixels pixels and its
// unaligned Load and Store, Set16 and Set32 (every lane), And, AndNot (not a,
// and b), Or, Add16, Mul16 (low 16 bits) and Shift8 (each 16-bit lane right by 8).
template <typename Set>
void BlendVectors(std::uint8_t* out, const std::uint8_t* current, const std::uint8_t* next, std::size_t count, int f) {
    using V = typename Set::Vector;
    const V evenBytes = Set::Set32(0x00FF00FF);
    const V currentWeightEven = Set::Set16(256 - f);
    const V nextWeightEven = Set::Set16(f);
    const V currentWeightOdd = Set::Set32((256 - f) | 256 << 16);
    const V nextWeightOdd = Set::Set32(f);
    const std::size_t vectors = count / Set::Pixels;
    for (std::size_t i = 0; i < vectors; ++i) {
        const std::size_t at = i * Set::Pixels * 4;
        const V c = Set::Load(current + at);
        const V n = Set::Load(next + at);
        const V even = Set::Add16(Set::Mul16(Set::And(c, evenBytes), currentWeightEven),
                                  Set::Mul16(Set::And(n, evenBytes), nextWeightEven));
        const V odd =
            Set::Add16(Set::Mul16(Set::Shift8(c), currentWeightOdd), Set::Mul16(Set::Shift8(n), nextWeightOdd));
        Set::Store(out + at, Set::Or(Set::Shift8(even), Set::AndNot(evenBytes, odd)));
    }
    const std::size_t done = vectors * Set::Pixels * 4;
    BlendRowReference(out + done, current + done, next + done, count % Set::Pixels, f);
}

}  // namespace
}  // namespace pixel
