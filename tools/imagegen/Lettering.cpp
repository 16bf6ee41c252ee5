#include "tools/imagegen/Lettering.h"

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/imagegen/Shapes.h"

namespace imagegen {
namespace {

using Stroke = std::vector<Vec2>;

// Coordinates in cap heights, y downwards: 0 on the cap line, 1 on the baseline.
struct Glyph {
    float width;
    std::vector<Stroke> strokes;
};

// Points along an elliptical arc; angles in degrees, 90 pointing down.
Stroke Arc(Vec2 centre, float rx, float ry, float fromDegrees, float toDegrees) {
    constexpr int kStepsPerTurn = 96;
    const int steps = std::max(2, int(std::fabs(toDegrees - fromDegrees) / 360.0f * kStepsPerTurn));
    Stroke points;
    for (int i = 0; i <= steps; ++i) {
        const float a = (fromDegrees + (toDegrees - fromDegrees) * float(i) / float(steps)) * 3.14159265f / 180.0f;
        points.push_back({centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)});
    }
    return points;
}

Stroke Join(Stroke a, const Stroke& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::map<char, Glyph>& Glyphs() {
    static const std::map<char, Glyph> glyphs = {
        {' ', {0.30f, {}}},
        {'.', {0.00f, {{{0, 1}, {0, 1}}}}},
        {'0', {0.60f, {Arc({0.30f, 0.5f}, 0.30f, 0.5f, 0, 360)}}},
        {'1', {0.24f, {{{0, 0.2f}, {0.24f, 0}, {0.24f, 1}}}}},
        {'A', {0.76f, {{{0, 1}, {0.38f, 0}, {0.76f, 1}}, {{0.14f, 0.64f}, {0.62f, 0.64f}}}}},
        {'C', {0.90f, {Arc({0.5f, 0.5f}, 0.5f, 0.5f, 40, 320)}}},
        {'D', {0.75f, {Join(Join({{0, 1}, {0, 0}, {0.25f, 0}}, Arc({0.25f, 0.5f}, 0.5f, 0.5f, -90, 90)), {{0, 1}})}}},
        {'E', {0.56f, {{{0.56f, 0}, {0, 0}, {0, 1}, {0.56f, 1}}, {{0, 0.5f}, {0.48f, 0.5f}}}}},
        {'I', {0.00f, {{{0, 0}, {0, 1}}}}},
        {'M', {0.82f, {{{0, 1}, {0, 0}, {0.41f, 0.72f}, {0.82f, 0}, {0.82f, 1}}}}},
        {'N', {0.70f, {{{0, 1}, {0, 0}, {0.70f, 1}, {0.70f, 0}}}}},
        {'O', {1.00f, {Arc({0.5f, 0.5f}, 0.5f, 0.5f, 0, 360)}}},
        {'R',
         {0.62f,
          {Join(Join({{0, 1}, {0, 0}, {0.32f, 0}}, Arc({0.32f, 0.27f}, 0.27f, 0.27f, -90, 90)), {{0, 0.54f}}),
           {{0.30f, 0.54f}, {0.62f, 1}}}}},
        {'S',
         {0.60f, {Join(Arc({0.30f, 0.25f}, 0.28f, 0.25f, -20, -270), Arc({0.30f, 0.75f}, 0.30f, 0.25f, -90, 160))}}},
        {'T', {0.64f, {{{0, 0}, {0.64f, 0}}, {{0.32f, 0}, {0.32f, 1}}}}},
        {'V', {0.74f, {{{0, 0}, {0.37f, 1}, {0.74f, 0}}}}},
        {'W', {1.04f, {{{0, 0}, {0.26f, 1}, {0.52f, 0.1f}, {0.78f, 1}, {1.04f, 0}}}}},
        {'Z', {0.62f, {{{0, 0}, {0.62f, 0}, {0, 1}, {0.62f, 1}}}}},
    };
    return glyphs;
}

const Glyph& GlyphFor(char c) {
    const auto found = Glyphs().find(c);
    if (found == Glyphs().end()) throw std::invalid_argument(std::string("no glyph for '") + c + "'");
    return found->second;
}

// Left edge of each glyph's frame, from the start of the ink.
std::vector<float> GlyphPositions(std::string_view text, const TextStyle& style) {
    std::vector<float> positions;
    float x = 0;
    for (char c : text) {
        positions.push_back(x);
        x += GlyphFor(c).width * style.capHeight + style.stroke + style.tracking;
    }
    return positions;
}

void StampGlyph(AlphaMask& mask, const Glyph& glyph, Vec2 origin, const TextStyle& style) {
    const float half = style.stroke / 2;
    const int x0 = std::max(0, int(std::floor(origin.x - half - 1)));
    const int x1 = std::min(mask.width, int(std::ceil(origin.x + glyph.width * style.capHeight + half + 1)));
    const int y0 = std::max(0, int(std::floor(origin.y - half - 1)));
    const int y1 = std::min(mask.height, int(std::ceil(origin.y + style.capHeight + half + 1)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Vec2 p = {float(x) + 0.5f, float(y) + 0.5f};
            float nearest = 1e9f;
            for (const Stroke& stroke : glyph.strokes)
                for (std::size_t i = 0; i + 1 < stroke.size(); ++i)
                    nearest = std::min(nearest, SdSegment(p, origin + stroke[i] * style.capHeight,
                                                          origin + stroke[i + 1] * style.capHeight));
            mask.At(x, y) = std::max(mask.At(x, y), Coverage(nearest - half));
        }
}

}  // namespace

float TextWidth(std::string_view text, const TextStyle& style) {
    if (text.empty()) return 0;
    return GlyphPositions(text, style).back() + GlyphFor(text.back()).width * style.capHeight + style.stroke;
}

AlphaMask RenderText(std::string_view text, const TextStyle& style, int margin) {
    const int width = int(std::ceil(TextWidth(text, style))) + 2 * margin;
    const int height = int(std::ceil(style.capHeight + style.stroke)) + 2 * margin;
    AlphaMask mask(width, height);
    const std::vector<float> positions = GlyphPositions(text, style);
    const float inkStart = float(margin) + style.stroke / 2;
    for (std::size_t i = 0; i < text.size(); ++i)
        StampGlyph(mask, GlyphFor(text[i]), {inkStart + positions[i], inkStart}, style);
    return mask;
}

}  // namespace imagegen
