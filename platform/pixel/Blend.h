#pragma once
// The cross-fade's blend over raw 32-bit pixel memory (blue, green, red and a
// fourth byte without colour). Each colour byte d moves toward s by f / 256:
// d + floor((s - d) * f / 256). Every kernel the CPU can run gives the same bytes.
#include <cstddef>
#include <cstdint>

// Moves count 4-byte pixels of dst toward src by factor f (0..256); fourth bytes of dst kept.
void BlendPixels(std::uint8_t* dst, const std::uint8_t* src, std::size_t count, int f);

// Fused frame: work := current moved toward next by f; fourth bytes from current.
// Byte-identical to copying current into work and then BlendPixels(work, next, count, f).
void BlendPixelsInto(std::uint8_t* work, const std::uint8_t* current, const std::uint8_t* next, std::size_t count,
                     int f);

// The blend factor of a percentage: MulDiv(256, percent, 100).
int BlendFactor(int percent);
