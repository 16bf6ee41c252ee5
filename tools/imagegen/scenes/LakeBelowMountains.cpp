// A mountain lake on a still afternoon: a pebble shore at our feet, clear
// shallows turning green then dark, the far shore wooded, and above it a range
// of rock and snow that the water mirrors, a few cumulus over the peaks.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/imagegen/Noise.h"
#include "tools/imagegen/Scenes.h"
#include "tools/imagegen/scenes/LandFlora.h"
#include "tools/imagegen/scenes/SkyWater.h"

using namespace skywater;

namespace {

constexpr float kEyeHeight = 1.7f;
constexpr float kLakeAltitude = 900;
constexpr float kSnowLine = 1650;  // above the lake

float ShoreZ(float x) { return 7.5f + 2.2f * FilteredFbm(x / 9, 0.5f, 0, 3, 61) - 0.05f * x; }
float FarShoreZ(float x) { return 2300 + 700 * FilteredFbm(x / 2600, 4.5f, 0, 3, 62) + 0.12f * x; }

const land::Woodland& Forest() {
    static const land::Woodland forest = [] {
        land::Woodland w;
        w.crownSize = 6;
        w.canopyHeight = 22;  // spruce
        w.foliage = Swatch(0.17f, 0.22f, 0.13f);
        w.foliageVariation = Swatch(0.26f, 0.31f, 0.17f);
        w.seed = 79;
        return w;
    }();
    return forest;
}
// Where the spruce grows: the lower slopes of the far shore, thinning upwards.
float ForestCover(float x, float z, float ground, float farShore) {
    if (ground > 780 || z < farShore + 10) return 0;  // above any tree line, or on the beach
    const float treeLine = 520 + 180 * FilteredFbm(x / 400, z / 400, 0, 3, 67);
    return noise::Smoothstep(treeLine + 60, treeLine - 60, ground) * (0.55f + 0.45f * FilteredFbm(x / 150, z / 150, 0, 2, 76)) *
           noise::Smoothstep(farShore + 10, farShore + 60, z);
}

// Rounded stones of many sizes packed on the shore: a height bump and a
// tint per stone, from the nearest jittered cell centre.
struct Pebble {
    float height = 0;
    float tint = 0;
    float dx = 0, dz = 0;  // slope of the stone's surface
};
Pebble Pebbles(float x, float z, float footprint) {
    Pebble out;
    constexpr float kCell = 0.075f;
    const float fade = 1 - noise::Smoothstep(0.2f * kCell, 0.6f * kCell, footprint);
    if (fade <= 0) return out;
    const float gx = x / kCell, gz = z / kCell;
    const int cx = int(std::floor(gx)), cz = int(std::floor(gz));
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            const int kx = cx + i, kz = cz + j;
            // one hash per stone, its bytes giving place, size, shape and tint
            const std::uint32_t h = noise::Hash(kx, kz, 71);
            auto byte = [h](int i) { return float((h >> (8 * i)) & 255U) * (1.0f / 255); };
            const float ox = float(kx) + 0.5f + 0.6f * (byte(0) - 0.5f);
            const float oz = float(kz) + 0.5f + 0.6f * (byte(1) - 0.5f);
            const float radius = 0.45f + 0.4f * byte(2);
            const float stretch = 0.7f + 0.6f * byte(3);
            const float dx = (gx - ox) * stretch, dz = (gz - oz) / stretch;
            const float d2 = (dx * dx + dz * dz) / (radius * radius);
            if (d2 >= 1) continue;
            const float root = std::sqrt(1 - d2);
            const float dome = radius * kCell * 0.55f * root;
            if (dome > out.height) {
                out.height = dome;
                out.tint = noise::Random01(kx, kz, 75);  // only for the stone on top
                // d(dome)/dx through d2; the stones are flattish, their flanks steep at the rim
                const float k = -0.55f / (radius * std::max(root, 0.15f));
                out.dx = k * dx * stretch;
                out.dz = k * dz / stretch;
            }
        }
    out.height *= fade;
    out.dx *= fade;
    out.dz *= fade;
    return out;
}

float Mountains(float x, float z, float footprint) {
    const float mask = noise::Smoothstep(3000, 9000, z);
    if (mask <= 0) return 0;
    const float s = 6500;
    const float r = FilteredRidged(x / s + 3.3f, z / s, footprint / s, 9, 81, 0.52f);
    const float massif = 0.55f + 0.45f * FilteredFbm(x / 14000, z / 14000 + 2, footprint / 14000, 2, 83);
    return mask * massif * 3600 * r * r;
}

float Land(float x, float z, float footprint) {
    // Each part is only worked out where it can be seen.
    if (z < 80) {
        const float shore = ShoreZ(x);
        // the lake bed shelves away from the shore; the same stones lie under the shallows
        float h = -std::min((z - shore) * 0.11f, 22.0f) + 0.3f * FilteredFbm(x / 3, z / 3, footprint / 3, 4, 63);
        if (z < shore + 3) {
            const float beach =
                0.05f + (shore - z) * 0.06f + 0.04f * FilteredFbm(x / 1.5f, z / 1.5f, footprint / 1.5f, 3, 65);
            h = std::max(h, beach);
        }
        return h + Pebbles(x, z, footprint).height;
    }
    const float far = FarShoreZ(x);
    if (z < far - 300) return -22;
    // rising out of the water towards the far shore, then hills, then the range
    const float hills = 60 * FilteredFbm(x / 900, z / 900, footprint / 900, 4, 64) * noise::Smoothstep(far, far + 600, z);
    const float h = std::max(-22.0f, (z - far) * 0.09f + hills + Mountains(x, z, footprint));
    if (h <= 0) return h;
    const float cover = ForestCover(x, z, h, far);
    return cover > 0.45f ? h + Forest().At(x, z, cover, footprint).height : h;
}

std::vector<CumulusParams> PeakClouds() {
    CumulusSpread spread;
    spread.count = 6;
    spread.nearZ = 14000;
    spread.farZ = 23000;
    spread.across = 0.55f;
    spread.baseAltitude = kLakeAltitude + 3300;
    spread.baseJitter = 200;
    spread.minWidth = 1400;
    spread.maxWidth = 3200;
    spread.minHeight = 500;
    spread.maxHeight = 1400;
    spread.seed = 505;
    return ScatterCumulus(spread);
}

struct Materials {
    Rgb stoneLight = Swatch(0.62f, 0.58f, 0.52f);
    Rgb stoneDark = Swatch(0.30f, 0.29f, 0.28f);
    Rgb stoneWarm = Swatch(0.55f, 0.45f, 0.36f);
    Rgb meadow = Swatch(0.42f, 0.44f, 0.30f);
    Rgb rock = Swatch(0.50f, 0.48f, 0.46f);
    Rgb rockDark = Swatch(0.30f, 0.29f, 0.29f);
    Rgb snow = Swatch(0.92f, 0.93f, 0.95f);
};

// Albedo of the stony shore at a point above the water.
Rgb ShoreAlbedo(const Materials& m, Vec3 p, const Pebble& pb, float footprint) {
    const Rgb stone = pb.tint < 0.5f ? Mix(m.stoneDark, m.stoneLight, pb.tint * 2)
                                     : Mix(m.stoneLight, m.stoneWarm, (pb.tint - 0.5f) * 2);
    const float grain = 0.85f + 0.3f * FilteredFbm(p.x * 40, p.z * 40, footprint * 40, 3, 66);
    // the gaps between stones lie in shade and grit
    const float gap = noise::Smoothstep(0.0f, 0.012f, pb.height);
    const Rgb c = Mix(m.stoneDark * 0.5f, stone * grain, 0.35f + 0.65f * gap);
    const float wet = noise::Smoothstep(0.06f, 0.01f, p.y);  // near the water line
    return c * (1 - 0.45f * wet);
}

// Albedo of the far shore and the mountains.
Rgb LandAlbedo(const Materials& m, Vec3 p, Vec3 n, float footprint) {
    const float steep = 1 - n.y;
    Rgb c = Mix(m.meadow, m.rock, noise::Smoothstep(0.25f, 0.5f, steep + 0.15f * noise::Smoothstep(900, 1500, p.y)));
    const float strata = FilteredFbm(p.x / 60, p.y / 25, footprint / 40, 4, 69);
    c = Mix(c, m.rockDark, Clamp01(0.5f + strata) * noise::Smoothstep(0.3f, 0.6f, steep));
    const float ground = p.y;  // the canopy's few metres make no difference to where it grows
    const float cover = ForestCover(p.x, p.z, ground, FarShoreZ(p.x));
    if (cover > 0.45f) {
        const land::Woodland::Crowns crowns = Forest().At(p.x, p.z, cover, footprint);
        c = Mix(c, Forest().Albedo(crowns.tint), noise::Smoothstep(0.45f, 0.55f, cover));
    }
    const float snowLine = kSnowLine + 250 * FilteredFbm(p.x / 700, p.z / 700, footprint / 700, 4, 70);
    const float snow = noise::Smoothstep(snowLine - 80, snowLine + 120, p.y + 400 * (n.y - 0.7f)) *
                       noise::Smoothstep(0.2f, 0.5f, n.y);
    return Mix(c, m.snow, snow);
}

// Light leaving the land above the water: the stony shore with each stone's
// relief, the wooded far shore and the mountains, in sun and shadow.
Rgb ShadeLand(const land::TerrainPoint& pt, const land::Lighting& light, const SunShadow& shadow) {
    const Materials materials;
    const Vec3 p = pt.position;
    const float footprint = pt.footprint * pt.stretch;
    Vec3 n = pt.normal;
    float occlusion = 0.55f + 0.45f * n.y;
    if (p.z < 80) {  // the stones' own relief, finer than the land's samples
        const Pebble pb = Pebbles(p.x, p.z, footprint);
        n = Normalize(n + Vec3{-pb.dx, 0, -pb.dz});
        occlusion *= 0.55f + 0.45f * noise::Smoothstep(0.0f, 0.02f, pb.height);
        return light.Matte(ShoreAlbedo(materials, p, pb, footprint), n, 1, occlusion);
    }
    if (p.z > 3500) {
        // The tracer's normals are coarse along the view and fine across it,
        // which draws curtains on the mountains' bare slopes: take an even one.
        n = land::DetailNormal(Land, p.x, p.z, std::max(pt.footprint * 2, 0.5f));
        occlusion = 0.55f + 0.45f * n.y;
    }
    const float sun = p.z > 1500 ? shadow.At(p) : 1.0f;
    return light.Matte(LandAlbedo(materials, p, n, footprint), n, sun, occlusion);
}

// The lake bed seen through the water: the light goes down to it and back up.
Rgb ShadeBed(const land::TerrainPoint& pt, const land::Lighting& light, const SunShadow& shadow) {
    const Materials materials;
    const Rgb waterTint{0.30f, 0.55f, 0.45f};  // what a metre of lake water lets through
    const Vec3 p = pt.position;
    const Pebble pb = Pebbles(p.x, p.z, pt.footprint);
    const Rgb bed = Mix(materials.stoneDark, materials.stoneWarm, pb.tint) * 0.8f;
    const float path = -p.y * (1 / std::max(-pt.view.y, 0.05f) + 1 / std::max(light.toSun.y, 0.1f));
    const Rgb through{std::pow(waterTint.r, path), std::pow(waterTint.g, path), std::pow(waterTint.b, path)};
    const float sun = p.z > 1500 ? shadow.At(p) : 1.0f;
    return light.Matte(bed, {0, 1, 0}, sun, 0.6f) * through;
}

// The lake over the pixels where the land lies under water: ripples from a
// faint breeze, the mirror image of the frame, and the bed in the shallows.
void PaintLake(HdrFrame& frame, const land::TerrainView& view, const Camera& cam, const Atmosphere& air,
               const std::function<Rgb(Vec3)>& sky) {
    const Mirror mirror(frame, cam, 10, sky);
    WaveParams wp;
    wp.wavelength = 1.6f;
    wp.octaves = 6;
    wp.steepness = 0.012f;
    wp.stretch = 3;
    wp.windAzimuthDeg = 20;
    wp.microRoughness = 0.0004f;
    wp.seed = 93;
    const WaveField ripples(wp);
    const Rgb body = Swatch(0.02f, 0.05f, 0.045f);
    const Rgb daylight = air.SkyAmbient({0, 1, 0});
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            if (view.CoverageAt(x, y) < 1 || view.At(x, y).position.y >= 0) continue;
            const Vec3 d = cam.Ray(float(x) + 0.5f, float(y) + 0.5f);
            const float t = kEyeHeight / -d.y;
            const Vec3 at = d * t;
            const WaveField::Slope s = ripples.At(at.x, at.z, cam.Footprint(t) / std::max(-d.y, 0.01f));
            const Vec3 n = WaterNormal(s);
            const Vec3 r = Reflect(d, n);
            const float lookX = 0.5f * float(frame.width) + r.x / r.z * cam.focal;
            const float lookY = cam.horizonRow + r.y / r.z * cam.focal;
            const float f = WaterFresnel(d, n);
            const Rgb reflected = mirror.Look(lookX, lookY, Clamp01(std::sqrt(s.variance) * 25));
            // deep water shows its own colour, shallow water the bed below
            const float deep = noise::Smoothstep(0.5f, 6.0f, -view.At(x, y).position.y);
            const Rgb below = Mix(frame.At(x, y), body * Luminance(daylight), deep);
            const Rgb surface = reflected * f + below * (1 - f) + SunGlitter(d, s, air);
            frame.At(x, y) = air.ThroughAir(surface, d, t);
            frame.DepthAt(x, y) = t;
        }
}

}  // namespace

FloatImage RenderLakeBelowMountains(int width, int height) {
    AtmosphereParams ap;
    ap.sunElevationDeg = 34;
    ap.sunAzimuthDeg = 62;
    ap.haze = 2.0f;
    ap.eyeAltitude = kLakeAltitude + kEyeHeight;
    const Atmosphere air(ap);
    const land::Lighting light(air);
    const Camera cam(width, height, 58, 0.5f, kEyeHeight);
    const CumulusField clouds(PeakClouds(), air, ap.eyeAltitude);
    const auto sky = [&](Vec3 d) {
        Rgb c = air.Sky(d) + air.SunDisc(d);
        const CloudLayer::Sample s = clouds.Trace(d);
        return s.alpha > 0 ? c * (1 - s.alpha) + s.radiance * s.alpha : c;
    };
    const SunShadow shadow([](float x, float z) { return Land(x, z, 60); }, -14000, 1500, 14000, 26000, 60,
                           air.SunDirection());

    HdrFrame frame(width, height);
    land::TraceOptions trace;
    trace.nearDepth = 1.5f;
    trace.farDepth = 30000;
    trace.stepRatio = 0.009f;
    const land::TerrainView view = land::TraceTerrain(cam, Land, trace);
    land::PaintSky(frame, view, [&](float x, float y) { return sky(cam.Ray(x, y)); });

    land::PaintTerrain(frame, view, [&](const land::TerrainPoint& pt) {
        return air.ThroughAir(pt.position.y >= 0 ? ShadeLand(pt, light, shadow) : ShadeBed(pt, light, shadow), pt.view,
                              pt.distance);
    });

    PaintLake(frame, view, cam, air, sky);
    FilmParams film;
    film.exposure = 2.6f;
    film.glare = 0.02f;
    film.vignette = 0.28f;
    return Develop(frame, film);
}
