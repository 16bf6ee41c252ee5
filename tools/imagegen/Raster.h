#pragma once
// Floating-point pictures of the artwork generator. Channels are display
// (sRGB-encoded) values in 0..1; quantisation to 8 bits happens once, with
// dithering, when a picture is written.
#include <algorithm>
#include <cstddef>
#include <vector>

struct Rgb {
    float r = 0, g = 0, b = 0;
};
inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator-(Rgb a, Rgb b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline Rgb operator*(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Rgb Mix(Rgb a, Rgb b, float t) { return a + (b - a) * t; }

struct FloatImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // row-major, top row first

    FloatImage() = default;
    FloatImage(int w, int h, Rgb fill = {}) : width(w), height(h), pixels(std::size_t(w) * h, fill) {}
    Rgb& At(int x, int y) { return pixels[std::size_t(y) * width + x]; }
    const Rgb& At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};
