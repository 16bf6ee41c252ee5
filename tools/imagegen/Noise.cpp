#include "tools/imagegen/Noise.h"

#include <cmath>

namespace noise {
namespace {

std::uint32_t Mix32(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// One of 16 unit gradient directions in the plane.
float Dot2(std::uint32_t h, float x, float y) {
    const float angle = float(h & 15U) * (6.2831853f / 16.0f);
    return std::cos(angle) * x + std::sin(angle) * y;
}

}  // namespace

std::uint32_t Hash(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    return Mix32(std::uint32_t(x) * 0x8da6b343U ^ std::uint32_t(y) * 0xd8163841U ^ Mix32(seed));
}

float Random01(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    return float(Hash(x, y, seed) >> 8) * (1.0f / 16777216.0f);
}

float Gradient(float x, float y, std::uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y);
    const auto ix = std::int32_t(fx), iy = std::int32_t(fy);
    const float dx = x - fx, dy = y - fy;
    const float u = Fade(dx), v = Fade(dy);
    const float n00 = Dot2(Hash(ix, iy, seed), dx, dy);
    const float n10 = Dot2(Hash(ix + 1, iy, seed), dx - 1, dy);
    const float n01 = Dot2(Hash(ix, iy + 1, seed), dx, dy - 1);
    const float n11 = Dot2(Hash(ix + 1, iy + 1, seed), dx - 1, dy - 1);
    return 1.41421356f * Lerp(Lerp(n00, n10, u), Lerp(n01, n11, u), v);
}

float Fbm(float x, float y, int octaves, std::uint32_t seed, float gain, float lacunarity) {
    float sum = 0, amplitude = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * Gradient(x, y, seed + std::uint32_t(i) * 101U);
        norm += amplitude;
        amplitude *= gain;
        x *= lacunarity;
        y *= lacunarity;
    }
    return sum / norm;
}

float Warped(float x, float y, int octaves, std::uint32_t seed, float warp) {
    const float qx = Fbm(x + 1.7f, y + 9.2f, 4, seed + 7U);
    const float qy = Fbm(x + 8.3f, y + 2.8f, 4, seed + 13U);
    return Fbm(x + warp * qx, y + warp * qy, octaves, seed);
}

}  // namespace noise
