#pragma once
// sRGB transfer curve: the pictures hold display values, light is mixed linearly.
#include <cmath>

#include "tools/imagegen/Raster.h"

namespace imagegen {

inline float SrgbToLinear(float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); }

inline float LinearToSrgb(float v) {
    if (v <= 0.0f) return 0.0f;
    return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

inline Rgb SrgbToLinear(Rgb c) { return {SrgbToLinear(c.r), SrgbToLinear(c.g), SrgbToLinear(c.b)}; }
inline Rgb LinearToSrgb(Rgb c) { return {LinearToSrgb(c.r), LinearToSrgb(c.g), LinearToSrgb(c.b)}; }

// Display colour from 0xRRGGBB, the way designers write it.
constexpr Rgb Hex(unsigned rgb) {
    return {float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f, float(rgb & 0xFF) / 255.0f};
}

}  // namespace imagegen
