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

// One of the 12 cube-edge directions.
float Dot3(std::uint32_t h, float x, float y, float z) {
    switch (h % 12U) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        case 3: return -x - y;
        case 4: return x + z;
        case 5: return -x + z;
        case 6: return x - z;
        case 7: return -x - z;
        case 8: return y + z;
        case 9: return -y + z;
        case 10: return y - z;
        default: return -y - z;
    }
}

}  // namespace

std::uint32_t Hash(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    return Mix32(std::uint32_t(x) * 0x8da6b343U ^ std::uint32_t(y) * 0xd8163841U ^ Mix32(seed));
}

std::uint32_t Hash(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t seed) {
    return Mix32(Hash(x, y, seed) ^ std::uint32_t(z) * 0xcb1ab31fU);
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

float Gradient(float x, float y, float z, std::uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    const auto ix = std::int32_t(fx), iy = std::int32_t(fy), iz = std::int32_t(fz);
    const float dx = x - fx, dy = y - fy, dz = z - fz;
    const float u = Fade(dx), v = Fade(dy), w = Fade(dz);
    auto corner = [&](int cx, int cy, int cz) {
        return Dot3(Hash(ix + cx, iy + cy, iz + cz, seed), dx - cx, dy - cy, dz - cz);
    };
    const float x00 = Lerp(corner(0, 0, 0), corner(1, 0, 0), u);
    const float x10 = Lerp(corner(0, 1, 0), corner(1, 1, 0), u);
    const float x01 = Lerp(corner(0, 0, 1), corner(1, 0, 1), u);
    const float x11 = Lerp(corner(0, 1, 1), corner(1, 1, 1), u);
    return Lerp(Lerp(x00, x10, v), Lerp(x01, x11, v), w);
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

float Fbm(float x, float y, float z, int octaves, std::uint32_t seed, float gain) {
    float sum = 0, amplitude = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * Gradient(x, y, z, seed + std::uint32_t(i) * 101U);
        norm += amplitude;
        amplitude *= gain;
        x *= 2;
        y *= 2;
        z *= 2;
    }
    return sum / norm;
}

float Ridged(float x, float y, int octaves, std::uint32_t seed, float gain) {
    float sum = 0, amplitude = 1, norm = 0, weight = 1;
    for (int i = 0; i < octaves; ++i) {
        float n = 1 - std::fabs(Gradient(x, y, seed + std::uint32_t(i) * 101U));
        n *= n * weight;
        weight = n < 1 ? n : 1;
        sum += amplitude * n;
        norm += amplitude;
        amplitude *= gain;
        x *= 2;
        y *= 2;
    }
    return sum / norm;
}

float Warped(float x, float y, int octaves, std::uint32_t seed, float warp) {
    const float qx = Fbm(x + 1.7f, y + 9.2f, 4, seed + 7U);
    const float qy = Fbm(x + 8.3f, y + 2.8f, 4, seed + 13U);
    return Fbm(x + warp * qx, y + warp * qy, octaves, seed);
}

}  // namespace noise
