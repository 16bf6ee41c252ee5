#include "tools/imagegen/Artwork.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/imagegen/Color.h"
#include "tools/imagegen/Layers.h"
#include "tools/imagegen/Lettering.h"
#include "tools/imagegen/Logo.h"
#include "tools/imagegen/Noise.h"
#include "tools/imagegen/Parallel.h"
#include "tools/imagegen/Shapes.h"

namespace imagegen {
namespace {

constexpr float kTau = 6.2831853f;

struct Ribbon {
    float centre;  // height of the ribbon's middle line, 0 top .. 1 bottom
    float width;   // half-width in picture heights
    float swing;   // amplitude of the large wave
    float phase;
    float strength;  // light it adds
};

struct SilkStyle {
    Rgb top, bottom;           // background gradient, display values
    Vec2 bloomCentre;          // in picture heights from the top-left corner
    Rgb bloom;                 // linear light added around the bloom centre
    std::vector<Rgb> palette;  // ribbon colours from left to right
    std::vector<Ribbon> ribbons;
    float exposure;
    std::uint32_t seed;
};

Rgb Sample(const std::vector<Rgb>& palette, float t) {
    t = std::clamp(t, 0.0f, 1.0f) * float(palette.size() - 1);
    const int i = std::min(int(t), int(palette.size()) - 2);
    return Mix(palette[std::size_t(i)], palette[std::size_t(i) + 1], t - float(i));
}

// Light of one ribbon at (u, v) in picture heights: broad folds of sheen, fine
// threads, and a brighter rim where the cloth turns away.
float RibbonLight(const Ribbon& r, int index, float u, float v, std::uint32_t seed) {
    const float phase = r.phase + float(index) * 1.7f;
    const float drift = 0.07f * noise::Fbm(u * 1.6f, float(index) * 3.1f + v * 0.8f, 4, seed + std::uint32_t(index));
    const float middle = r.centre + r.swing * std::sin(kTau * (0.42f * u + phase)) +
                         0.35f * r.swing * std::sin(kTau * (0.95f * u + 2.1f * phase)) + drift;
    // The cloth twists: where it turns edge-on it narrows and gathers light.
    const float turn = std::fabs(std::sin(kTau * (0.33f * u + 0.5f * phase)));
    const float halfWidth = r.width * (0.3f + 0.7f * turn);
    const float t = (v - middle) / halfWidth;
    if (std::fabs(t) > 3.5f) return 0;
    const float envelope = std::exp(-1.3f * t * t);
    const float fold =
        0.5f + 0.5f * std::sin(kTau * (1.3f * t + 1.5f * u + 0.7f * noise::Fbm(u * 2.0f, t * 0.6f, 3, seed + 40U)));
    const float threadRidge = 0.5f + 0.5f * std::cos(kTau * (6.0f * t + 0.4f * std::sin(5.0f * u + phase)));
    const float threadLight = 0.5f + 0.5f * noise::Fbm(u * 3.0f, t * 1.5f + float(index), 3, seed + 77U);
    const float threads = std::pow(threadRidge, 12.0f) * threadLight;
    const float rim = std::exp(-std::pow((std::fabs(t) - 1.05f) / 0.16f, 2.0f));
    const float gather = 1.0f + 0.8f * (1.0f - turn);
    return r.strength * gather * envelope * (0.16f + 1.0f * fold * fold * fold + 0.3f * threads + 0.45f * rim);
}

// The backdrop in linear light, not yet tone-mapped.
FloatImage RenderSilkLight(int width, int height, const SilkStyle& style) {
    FloatImage light(width, height);
    const float scale = 1.0f / float(height);
    const float aspect = float(width) * scale;
    ForEachRow(height, [&](int y) {
        for (int x = 0; x < width; ++x) {
            const float u = (float(x) + 0.5f) * scale, v = (float(y) + 0.5f) * scale;
            Rgb c = SrgbToLinear(Mix(style.top, style.bottom, v));
            const Vec2 fromBloom = Vec2{u, v} - style.bloomCentre;
            c = c + style.bloom * std::exp(-Dot(fromBloom, fromBloom) / 0.12f);
            const float haze = std::max(0.0f, noise::Warped(u * 1.6f, v * 1.6f, 5, style.seed + 90U, 1.4f));
            c = c + SrgbToLinear(Sample(style.palette, 1.0f - v)) * (0.12f * haze * haze);
            for (std::size_t i = 0; i < style.ribbons.size(); ++i) {
                const float l = RibbonLight(style.ribbons[i], int(i), u, v, style.seed);
                if (l > 0) c = c + SrgbToLinear(Sample(style.palette, u / aspect * 0.85f + 0.12f * float(i))) * l;
            }
            light.At(x, y) = c;
        }
    });
    return light;
}

// Soft discs of out-of-focus light, brighter towards their rims.
void AddBokeh(FloatImage& light, const std::vector<Rgb>& palette, int count, std::uint32_t seed) {
    const float h = float(light.height);
    for (int i = 0; i < count; ++i) {
        const float cx = noise::Random01(i, 0, seed) * float(light.width);
        const float cy = (0.15f + 0.75f * noise::Random01(i, 1, seed)) * h;
        const float radius = h * (0.008f + 0.045f * std::pow(noise::Random01(i, 2, seed), 2.0f));
        const float strength = 0.04f + 0.16f * noise::Random01(i, 3, seed);
        const Rgb colour = SrgbToLinear(Sample(palette, noise::Random01(i, 4, seed))) * strength;
        const int x0 = std::max(0, int(cx - radius - 2)), x1 = std::min(light.width, int(cx + radius + 3));
        const int y0 = std::max(0, int(cy - radius - 2)), y1 = std::min(light.height, int(cy + radius + 3));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const float d = Length(Vec2{float(x) + 0.5f - cx, float(y) + 0.5f - cy});
                const float rimLift = 0.55f + 0.45f * noise::Smoothstep(0.6f * radius, radius, d);
                light.At(x, y) = light.At(x, y) + colour * (rimLift * Coverage(d - radius));
            }
    }
}

// Small four-pointed glints with a halo, where the ribbons catch the light.
void AddGlints(FloatImage& light, int count, std::uint32_t seed) {
    const Rgb warm = SrgbToLinear(Hex(0xFFF1D6));
    for (int i = 0; i < count; ++i) {
        const Vec2 c = {noise::Random01(i, 0, seed) * float(light.width),
                        (0.2f + 0.7f * noise::Random01(i, 1, seed)) * float(light.height)};
        const float outer = 5.0f + 12.0f * noise::Random01(i, 2, seed);
        const float strength = 0.6f + 1.4f * noise::Random01(i, 3, seed);
        const std::vector<Vec2> star = StarVertices(c, 4, outer, outer * 0.12f);
        const int reach = int(outer * 2.5f);
        for (int y = std::max(0, int(c.y) - reach); y < std::min(light.height, int(c.y) + reach); ++y)
            for (int x = std::max(0, int(c.x) - reach); x < std::min(light.width, int(c.x) + reach); ++x) {
                const Vec2 p = {float(x) + 0.5f, float(y) + 0.5f};
                const float halo = std::exp(-Length(p - c) / (outer * 0.35f)) * 0.35f;
                light.At(x, y) = light.At(x, y) + warm * (strength * (Coverage(SdPolygon(p, star)) + halo));
            }
    }
}

// Filmic shoulder, vignette and a faint grain, back to display values.
FloatImage Develop(const FloatImage& light, float exposure, float vignette, std::uint32_t seed) {
    FloatImage out(light.width, light.height);
    const Vec2 centre = {float(light.width) / 2, float(light.height) / 2};
    const float reach = Length(centre);
    for (int y = 0; y < light.height; ++y)
        for (int x = 0; x < light.width; ++x) {
            const float r = Length(Vec2{float(x), float(y)} - centre) / reach;
            const float lens = 1.0f - vignette * noise::Smoothstep(0.35f, 1.1f, r);
            const Rgb l = light.At(x, y) * (exposure * lens);
            const Rgb mapped = {1 - std::exp(-l.r), 1 - std::exp(-l.g), 1 - std::exp(-l.b)};
            const float grain = (noise::Random01(x, y, seed) - 0.5f) * 0.014f;
            const Rgb d = LinearToSrgb(mapped);
            out.At(x, y) = {d.r + grain, d.g + grain, d.b + grain};
        }
    return out;
}

// The mark with a soft shadow beneath it.
void PlaceMark(FloatImage& picture, int left, int top, int size) {
    const RgbaImage mark = RenderLogoMark(size);
    const int margin = size / 5;
    const AlphaMask shadow = Blurred(Padded(mark.alpha, margin), float(size) * 0.06f);
    Fill(picture, shadow, left - margin, top - margin + size / 20, Hex(0x000010), 0.55f);
    Composite(picture, mark, left, top);
}

// Lettering with a soft dark halo that keeps it legible over bright silk.
void PlaceText(FloatImage& picture, std::string_view text, const TextStyle& style, float left, float top, Rgb colour,
               float opacity) {
    const int margin = int(style.capHeight * 0.5f) + 2;
    const AlphaMask ink = RenderText(text, style, margin);
    const int x = int(std::lround(left)) - margin, y = int(std::lround(top)) - margin;
    Fill(picture, Blurred(ink, style.stroke * 1.2f), x, y + int(style.stroke * 0.4f), Hex(0x00061A), 0.5f * opacity);
    Fill(picture, ink, x, y, colour, opacity);
}

const std::vector<Rgb> kDuskPalette = {Hex(0x1FC8D8), Hex(0x4A7CF0), Hex(0x9B5CF0), Hex(0xF06AA8), Hex(0xFFB35C)};
const std::vector<Rgb> kDialogPalette = {Hex(0x3FE0E6), Hex(0x3FA2F5), Hex(0x6E8CFF), Hex(0xA6C8FF)};

}  // namespace

FloatImage RenderCompositeArtwork(int width, int height) {
    const SilkStyle style = {Hex(0x070A24),
                             Hex(0x1A0C35),
                             {1.05f, 0.42f},
                             {0.11f, 0.05f, 0.09f},
                             kDuskPalette,
                             // centre, half-width, swing, phase, strength
                             {{0.34f, 0.070f, 0.09f, 0.05f, 0.55f},
                              {0.52f, 0.105f, 0.12f, 0.31f, 0.85f},
                              {0.63f, 0.060f, 0.10f, 0.62f, 0.50f},
                              {0.80f, 0.090f, 0.08f, 0.83f, 0.40f}},
                             1.5f,
                             0x11A0U};
    FloatImage light = RenderSilkLight(width, height, style);
    AddBokeh(light, kDuskPalette, 48, 0xB0CEU);
    AddGlints(light, 14, 0x617U);
    FloatImage picture = Develop(light, style.exposure, 0.45f, 0x6A1U);

    const int markSize = height * 3 / 20;
    const int left = height / 18, top = height / 20;
    PlaceMark(picture, left, top, markSize);
    const TextStyle word = {markSize * 0.30f, markSize * 0.055f, markSize * 0.075f};
    const float textLeft = float(left + markSize) + markSize * 0.22f;
    PlaceText(picture, "ZENTROVA", word, textLeft, float(top) + markSize * 0.24f, Hex(0xFFFFFF), 1.0f);
    const TextStyle line = {markSize * 0.095f, markSize * 0.02f, markSize * 0.06f};
    PlaceText(picture, "VERIDANE 01", line, textLeft, float(top) + markSize * 0.66f, Hex(0xBEEBFF), 0.9f);
    return picture;
}

FloatImage RenderBanner(int width, int height) {
    const SilkStyle style = {
        Hex(0x06224F),
        Hex(0x00427F),
        {0.55f, 0.1f},
        {0.02f, 0.06f, 0.12f},
        kDialogPalette,
        // centre, half-width, swing, phase, strength
        {{0.38f, 0.10f, 0.10f, 0.12f, 0.35f}, {0.62f, 0.12f, 0.12f, 0.47f, 0.55f}, {0.85f, 0.08f, 0.07f, 0.71f, 0.30f}},
        1.4f,
        0xBA77U};
    FloatImage picture = Develop(RenderSilkLight(width, height, style), style.exposure, 0.25f, 0xBA78U);

    // The dialog's page control covers the lowest rows; the content sits above them.
    const int visible = height * 137 / 150;
    const int markSize = visible * 62 / 100;
    const int left = height / 6, top = (visible - markSize) / 2;
    PlaceMark(picture, left, top, markSize);
    const float textLeft = float(left + markSize) + markSize * 0.26f;
    const TextStyle word = {markSize * 0.36f, markSize * 0.062f, markSize * 0.085f};
    PlaceText(picture, "ZENTROVA", word, textLeft, float(top) + markSize * 0.16f, Hex(0xFFFFFF), 1.0f);
    const TextStyle line = {markSize * 0.12f, markSize * 0.024f, markSize * 0.055f};
    PlaceText(picture, "VERIDANE 01 SCREEN SAVER", line, textLeft, float(top) + markSize * 0.70f, Hex(0xBEEBFF), 0.92f);
    return picture;
}

}  // namespace imagegen
