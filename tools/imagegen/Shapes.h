#pragma once
// Signed distance functions of the vector shapes the artwork is drawn from:
// negative inside, positive outside, in the units of the points given. Edge
// coverage follows from the distance in pixels, which gives analytic
// anti-aliasing at any scale.
#include <algorithm>
#include <cmath>
#include <vector>

namespace imagegen {

struct Vec2 {
    float x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
inline float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float Length(Vec2 a) { return std::sqrt(Dot(a, a)); }

float SdSegment(Vec2 p, Vec2 a, Vec2 b);  // unsigned: distance to the segment
float SdRoundedBox(Vec2 p, Vec2 centre, Vec2 halfSize, float radius);
// Any simple polygon, convex or not, vertices in order.
float SdPolygon(Vec2 p, const std::vector<Vec2>& vertices);
// Star of `points` spikes, first spike straight up.
std::vector<Vec2> StarVertices(Vec2 centre, int points, float outer, float inner);

// Share of a pixel covered by a shape whose edge lies `distancePx` away.
inline float Coverage(float distancePx) { return std::clamp(0.5f - distancePx, 0.0f, 1.0f); }

}  // namespace imagegen
