#pragma once
// Deterministic coherent noise for the artwork: gradient noise from an integer
// hash (no tables, no global state, same values on every machine), and its
// fractal sums. All results lie roughly in -1..1 unless said otherwise.
#include <cstdint>

namespace noise {

std::uint32_t Hash(std::int32_t x, std::int32_t y, std::uint32_t seed);
// Uniform in [0, 1) from a hash: per-pixel grain, scattered highlights.
float Random01(std::int32_t x, std::int32_t y, std::uint32_t seed);

float Gradient(float x, float y, std::uint32_t seed);

// Sum of octaves, each at twice the frequency and `gain` times the amplitude.
float Fbm(float x, float y, int octaves, std::uint32_t seed, float gain = 0.5f, float lacunarity = 2.0f);
// Fbm with its domain displaced by another fbm: marbled haze.
float Warped(float x, float y, int octaves, std::uint32_t seed, float warp = 1.0f);

inline float Smoothstep(float a, float b, float x) {
    float t = (x - a) / (b - a);
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return t * t * (3 - 2 * t);
}

}  // namespace noise
