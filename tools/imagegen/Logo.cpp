#include "tools/imagegen/Logo.h"

#include <cmath>
#include <vector>

#include "tools/imagegen/Color.h"
#include "tools/imagegen/Shapes.h"

namespace imagegen {
namespace {

// All geometry in units of the mark's size, y downwards.
const std::vector<Vec2> kLetterZ = {{0.26f, 0.30f}, {0.70f, 0.30f}, {0.70f, 0.41f}, {0.43f, 0.63f}, {0.70f, 0.63f},
                                    {0.70f, 0.74f}, {0.26f, 0.74f}, {0.26f, 0.63f}, {0.53f, 0.41f}, {0.26f, 0.41f}};
constexpr Vec2 kTileCentre = {0.5f, 0.5f};
constexpr Vec2 kTileHalf = {0.46f, 0.46f};
constexpr float kTileCorner = 0.21f;
constexpr Vec2 kSparkCentre = {0.79f, 0.21f};
constexpr float kSparkOuter = 0.125f, kSparkInner = 0.026f;
constexpr Vec2 kShadowOffset = {0.012f, 0.028f};

constexpr Rgb kTealTop = Hex(0x19D3C5), kAzure = Hex(0x1E86E3), kIndigo = Hex(0x3437B8);
constexpr Rgb kLetterTop = Hex(0xFFFFFF), kLetterBottom = Hex(0xD9ECFF);
constexpr Rgb kShadow = Hex(0x0B1446);
constexpr Rgb kSparkGold = Hex(0xFFD15C), kSparkCore = Hex(0xFFFBEA);

// "Over" with straight alpha.
void PaintOver(RgbaImage& layer, int x, int y, Rgb colour, float coverage) {
    if (coverage <= 0) return;
    float& a = layer.alpha.At(x, y);
    Rgb& c = layer.color.At(x, y);
    const float out = coverage + a * (1 - coverage);
    c = (colour * coverage + c * (a * (1 - coverage))) * (1.0f / out);
    a = out;
}

Rgb TileColour(Vec2 p) {
    const float t = std::clamp(p.x * 0.45f + p.y * 0.75f - 0.1f, 0.0f, 1.0f);
    Rgb base = t < 0.5f ? Mix(kTealTop, kAzure, t * 2) : Mix(kAzure, kIndigo, t * 2 - 1);
    // A soft light falling from the upper left.
    const float light = std::exp(-Dot(p - Vec2{0.28f, 0.18f}, p - Vec2{0.28f, 0.18f}) / 0.08f);
    return Mix(base, Hex(0xFFFFFF), 0.22f * light);
}

}  // namespace

RgbaImage RenderLogoMark(int size) {
    RgbaImage mark(size, size);
    const float px = 1.0f / float(size);  // one pixel in mark units
    const std::vector<Vec2> spark = StarVertices(kSparkCentre, 4, kSparkOuter, kSparkInner);
    std::vector<Vec2> shadow = kLetterZ;
    for (Vec2& v : shadow) v = v + kShadowOffset;

    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Vec2 p = {(float(x) + 0.5f) * px, (float(y) + 0.5f) * px};
            const float tile = SdRoundedBox(p, kTileCentre, kTileHalf, kTileCorner);
            const float tileCover = Coverage(tile / px);
            PaintOver(mark, x, y, TileColour(p), tileCover);
            // Thin bright rim along the top edge, fading down the sides.
            const float rim = std::clamp(1.0f - std::fabs(tile / px + 1.0f), 0.0f, 1.0f) * (1 - p.y) * tileCover;
            PaintOver(mark, x, y, Hex(0xBFF6FF), 0.45f * rim);

            const float shadowSoftness = std::max(0.035f, 1.5f * px);
            PaintOver(mark, x, y, kShadow, 0.45f * tileCover * Coverage(SdPolygon(p, shadow) / shadowSoftness));
            PaintOver(mark, x, y, Mix(kLetterTop, kLetterBottom, std::clamp((p.y - 0.3f) / 0.44f, 0.0f, 1.0f)),
                      Coverage(SdPolygon(p, kLetterZ) / px));

            const float sparkDistance = SdPolygon(p, spark);
            const float glow = std::exp(-std::max(sparkDistance, 0.0f) / 0.035f) * 0.55f;
            PaintOver(mark, x, y, kSparkGold, glow);
            const Rgb sparkColour =
                Mix(kSparkCore, kSparkGold, std::clamp(Length(p - kSparkCentre) / kSparkOuter, 0.0f, 1.0f));
            PaintOver(mark, x, y, sparkColour, Coverage(sparkDistance / px));
        }
    return mark;
}

}  // namespace imagegen
