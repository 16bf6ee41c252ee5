#pragma once
// Row functions: the inner loops of the drawing surface and the blend, each
// over one run of pixels. Pixels are 3 bytes (blue, green, red) or 4 (the
// same and a fourth byte without colour). The plain rows run on any CPU; a
// SIMD row does the whole vectors and leaves the rest of the run to the plain
// row. Dispatch.h picks the rows for the CPU at hand.
#include <cstddef>
#include <cstdint>

namespace pixel {

// count pixels from source to target, converted between their byte sizes. A
// 32-bit target takes the fourth byte of a 32-bit source, else 0.
using CopyRow = void (*)(const std::uint8_t* source, std::uint8_t* target, std::size_t count);
// target pixel i := the source pixel at byte offset offsets[i]; converted as CopyRow does.
using GatherRow = void (*)(const std::uint8_t* source, const std::size_t* offsets, std::uint8_t* target,
                           std::size_t count);
// A stretch's columns for eight consecutive target pixels of 4 bytes, all
// within eight source pixels: target pixel k of the group := source pixel
// First + Lanes[k]. A row's groups follow each other; the last may be partial.
struct ColumnGroup {
    std::uint32_t First;
    std::uint8_t Lanes[8];
};
// count 4-byte target pixels from 4-byte source pixels by the column groups.
using StretchRow = void (*)(const std::uint8_t* source, const ColumnGroup* groups, std::uint8_t* target,
                            std::size_t count);
// count target pixels := the first bytes of pixel (blue, green, red, fourth).
using FillRow = void (*)(std::uint8_t* target, const std::uint8_t* pixel, std::size_t count);
// count 4-byte pixels: each colour byte of out := d + floor((s - d) * f / 256)
// with d from current and s from next, f in 0..256; the fourth byte from
// current. out is current itself or memory that overlaps neither input.
using BlendRow = void (*)(std::uint8_t* out, const std::uint8_t* current, const std::uint8_t* next, std::size_t count,
                          int f);

// One function for each pixel size: index [source bytes - 3][target bytes - 3],
// or [bytes - 3].
struct RowSet {
    CopyRow Copy[2][2];
    GatherRow Gather[2][2];
    FillRow Fill[2];
    StretchRow Stretch;  // 4-byte pixels only
    BlendRow Blend;

    CopyRow CopyFor(int sourceBytes, int targetBytes) const { return Copy[sourceBytes - 3][targetBytes - 3]; }
    GatherRow GatherFor(int sourceBytes, int targetBytes) const { return Gather[sourceBytes - 3][targetBytes - 3]; }
    FillRow FillFor(int bytes) const { return Fill[bytes - 3]; }
};

// The plain rows, in portable C++; by name those that vector rows exist for.
extern const RowSet kReferenceRows;
void CopyRowReference4To4(const std::uint8_t* source, std::uint8_t* target, std::size_t count);
void GatherRowReference4To4(const std::uint8_t* source, const std::size_t* offsets, std::uint8_t* target,
                            std::size_t count);
void FillRowReference4(std::uint8_t* target, const std::uint8_t* pixel, std::size_t count);
void StretchRowReference(const std::uint8_t* source, const ColumnGroup* groups, std::uint8_t* target,
                         std::size_t count);
void BlendRowReference(std::uint8_t* out, const std::uint8_t* current, const std::uint8_t* next, std::size_t count,
                       int f);

// Only for a CPU with the instruction set in the name (compiled with it).
void CopyRowSse2(const std::uint8_t* source, std::uint8_t* target, std::size_t count);
void GatherRowSse2(const std::uint8_t* source, const std::size_t* offsets, std::uint8_t* target, std::size_t count);
void FillRowSse2(std::uint8_t* target, const std::uint8_t* pixel, std::size_t count);
void StretchRowSse2(const std::uint8_t* source, const ColumnGroup* groups, std::uint8_t* target, std::size_t count);
void StretchRowAvx2(const std::uint8_t* source, const ColumnGroup* groups, std::uint8_t* target, std::size_t count);
void BlendRowSse2(std::uint8_t* out, const std::uint8_t* current, const std::uint8_t* next, std::size_t count, int f);
void BlendRowAvx2(std::uint8_t* out, const std::uint8_t* current, const std::uint8_t* next, std::size_t count, int f);

}  // namespace pixel
