#include "tools/imagegen/Shapes.h"

namespace imagegen {

float SdSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 pa = p - a, ba = b - a;
    const float lengthSquared = Dot(ba, ba);
    const float t = lengthSquared > 0 ? std::clamp(Dot(pa, ba) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    return Length(pa - ba * t);
}

float SdRoundedBox(Vec2 p, Vec2 centre, Vec2 halfSize, float radius) {
    const Vec2 q = {std::fabs(p.x - centre.x) - halfSize.x + radius, std::fabs(p.y - centre.y) - halfSize.y + radius};
    const Vec2 outside = {std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
    return Length(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float SdPolygon(Vec2 p, const std::vector<Vec2>& v) {
    // Distance to the nearest edge; the sign from the even-odd crossing rule.
    float nearest = Dot(p - v[0], p - v[0]);
    bool inside = false;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        const Vec2 e = v[j] - v[i], w = p - v[i];
        const Vec2 b = w - e * std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
        nearest = std::min(nearest, Dot(b, b));
        const bool above = p.y >= v[i].y, belowNext = p.y < v[j].y;
        const bool crossesRight = e.x * w.y > e.y * w.x;
        if ((above && belowNext && crossesRight) || (!above && !belowNext && !crossesRight)) inside = !inside;
    }
    return (inside ? -1.0f : 1.0f) * std::sqrt(nearest);
}

std::vector<Vec2> StarVertices(Vec2 centre, int points, float outer, float inner) {
    std::vector<Vec2> v;
    for (int i = 0; i < 2 * points; ++i) {
        const float angle = 3.14159265f * float(i) / float(points);
        const float r = i % 2 == 0 ? outer : inner;
        v.push_back({centre.x + r * std::sin(angle), centre.y - r * std::cos(angle)});
    }
    return v;
}

}  // namespace imagegen
