// A high valley of small fields seen from a hillside in the morning: strips
// of maize, ploughed soil, fodder and stubble with hedgerows between them
// run towards two snow-capped volcanoes, a cone and a long jagged ridge,
// standing blue in the haze thirty kilometres away.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "tools/imagegen/Noise.h"
#include "tools/imagegen/Scenes.h"
#include "tools/imagegen/scenes/LandFlora.h"

using namespace skywater;

namespace {

constexpr float kEyeHeight = 1.7f;
constexpr float kHillHeight = 75;  // of our hillside above the valley floor
constexpr float kFloorAltitude = 2200;
constexpr float kSnowLine = 2350;  // above the valley floor
constexpr float kTreeLine = 1750;

struct Peak {
    land::Volcano shape;
    float x, z;
};

std::vector<Peak> Peaks() {
    std::vector<Peak> peaks;
    land::Volcano cone;  // the tall, regular cone
    cone.height = 3200;
    cone.baseRadius = 15000;
    cone.craterRadius = 420;
    cone.craterDepth = 120;
    cone.seed = 5;
    peaks.push_back({cone, 7000, 31000});
    // The ridge: an old, worn massif drawn out along the skyline.
    land::Volcano ridge;
    ridge.height = 2750;
    ridge.baseRadius = 9000;
    ridge.craterRadius = 0;
    ridge.gullies = 1.3f;
    ridge.ridgeLength = 9000;
    ridge.ruggedness = 2.2f;
    ridge.seed = 12;
    peaks.push_back({ridge, -12500, 35000});
    return peaks;
}

const std::vector<Peak>& AllPeaks() {
    static const std::vector<Peak> peaks = Peaks();
    return peaks;
}

// Our own hillside: it falls away from the camera's feet to the valley floor.
float Hillside(float x, float z, float footprint) {
    if (z + 0.35f * x > 800) return 0;  // well beyond its foot
    static const float wanderAtEye = FilteredFbm(0, 1.7f, 0, 3, 77);
    const float edge = z + 0.35f * x + 25 * (FilteredFbm(x / 300, 1.7f, footprint / 300, 3, 77) - wanderAtEye);
    // A short brow, then a long concave fall to the fields.
    const float fall = Clamp01((edge - 9) / 420);
    const float drop = 1 - (1 - fall) * (1 - fall);
    const float knolls = edge < 500 ? FilteredFbm(x / 40, z / 40, footprint / 40, 5, 79) * 2.5f * noise::Smoothstep(10, 80, edge) *
                                          (1 - noise::Smoothstep(200, 500, edge))
                                    : 0;
    return kHillHeight * (1 - drop) + knolls;
}

bool OnHillside(float x, float z) { return z + 0.35f * x < 440; }

// The valley floor rises gently towards the mountains' feet.
float Floor(float x, float z, float footprint) {
    const float bajada = 380 * noise::Smoothstep(4000, 22000, z);
    const float swells = FilteredFbm(x / 900, z / 900, footprint / 900, 5, 71) * 14;
    const float hills = z > 3000 ? FilteredFbm(x / 5000, z / 5000, footprint / 5000, 4, 73) * 90 * noise::Smoothstep(3000, 9000, z) : 0;
    return bajada + swells + std::max(hills, 0.0f) + Hillside(x, z, footprint);
}

// Which mountain rises highest over a point, and by how much.
struct Mountain {
    const Peak* peak = nullptr;
    float height = 0;
};
Mountain MountainAt(float x, float z, float footprint) {
    Mountain best;
    for (const Peak& p : AllPeaks()) {
        const float h = p.shape.Height(x - p.x, z - p.z, footprint);
        if (h > best.height) best = {&p, h};
    }
    return best;
}

float Land(float x, float z, float footprint) {
    return Floor(x, z, footprint) + MountainAt(x, z, footprint).height;
}

const land::Farmland& Fields() {
    static const land::Farmland farmland = [] {
        land::Farmland f;
        f.angle = 1.2f;
        f.seed = 62;
        return f;
    }();
    return farmland;
}

// Radiance of a mountainside: snow over rock and scree, alpine grass,
// then the forest belt.
Rgb Mountainside(land::TerrainPoint p, const Mountain& m, const land::Lighting& light) {
    p.normal = m.peak->shape.Normal(p.position.x - m.peak->x, p.position.z - m.peak->z, p.footprint);
    const Vec3 local{p.position.x - m.peak->x, p.position.y, p.position.z - m.peak->z};
    const float y = p.position.y;
    const float wobble = FilteredFbm(p.position.x / 700, p.position.z / 700, p.footprint / 700, 4, 75);
    const float forest = noise::Smoothstep(kTreeLine + 80, kTreeLine - 80, y + wobble * 250);
    const float grass = noise::Smoothstep(kTreeLine + 600, kTreeLine + 200, y + wobble * 200);
    Rgb ground = Mix(Swatch(0.36f, 0.33f, 0.31f), Swatch(0.52f, 0.46f, 0.33f), grass);
    ground = Mix(ground, Swatch(0.12f, 0.17f, 0.10f), forest);
    const float snow = m.peak->shape.Snow(local, p.normal, kSnowLine, p.footprint);
    const Rgb albedo = Mix(ground, Swatch(0.92f, 0.93f, 0.95f), snow);
    return light.Matte(albedo, p.normal, 1, 1);
}

// The hillside's bunch grass grows in tufts with bare soil between them;
// from afar the tufts merge into their mean share.
float TuftShare(float x, float z, float footprint) {
    constexpr float kTuft = 0.4f, kMean = 0.55f;
    const float resolved = 1 - noise::Smoothstep(0.1f, 0.3f, footprint / kTuft);
    if (resolved <= 0) return kMean;
    const float tufts = noise::Smoothstep(-0.15f, 0.15f, FilteredFbm(x / kTuft, z / kTuft, 0, 3, 93) + 0.05f);
    return Lerp(kMean, tufts, resolved);
}

constexpr float kHedgeHeight = 7;

// Is a point of the fields in the shadow of a hedgerow on its sunward side?
float HedgeShadow(Vec3 p, const land::Lighting& light) {
    const float flat = std::sqrt(light.toSun.x * light.toSun.x + light.toSun.z * light.toSun.z);
    const float reach = kHedgeHeight * flat / std::max(light.toSun.y, 0.05f);
    float shadow = 1;
    for (int i = 1; i <= 4; ++i) {
        const float d = reach * float(i) / 4;
        const Vec3 q = p + Vec3{light.toSun.x / flat * d, 0, light.toSun.z / flat * d};
        shadow = std::min(shadow, 1 - 0.85f * noise::Smoothstep(0.4f, 0.8f, Fields().At(q.x, q.z).hedge));
    }
    return shadow;
}

Rgb Valley(const land::TerrainPoint& p, const land::Lighting& light, const land::Meadow& pasture) {
    if (OnHillside(p.position.x, p.position.z)) {
        const float fp = p.footprint * std::sqrt(p.stretch);
        const Rgb grass = pasture.Albedo(p.position.x, p.position.z, fp) * 0.85f;
        const float pebbles = FilteredFbm(p.position.x / 0.08f, p.position.z / 0.08f, fp / 0.08f, 3, 95);
        const Rgb soil = Swatch(0.50f, 0.42f, 0.34f) * (1 + 0.3f * pebbles);
        return light.Matte(Mix(soil, grass, TuftShare(p.position.x, p.position.z, fp)), p.normal, 1, 0.85f);
    }
    const land::Farmland::Plot plot = Fields().At(p.position.x, p.position.z);
    Rgb albedo = Fields().Albedo(plot, p.footprint * std::min(p.stretch, 8.0f));
    // Under the hedgerows: dark leaf litter and shade.
    albedo = Mix(albedo, Swatch(0.12f, 0.15f, 0.08f), plot.hedge);
    const float shadow = p.distance < 6000 ? HedgeShadow(p.position, light) : 1;
    return light.Matte(albedo, p.normal, shadow * (1 - 0.7f * plot.hedge), 1 - 0.5f * plot.hedge);
}

// Trees along the hedgerows and a few alone in the fields, out to a few kilometres.
std::vector<land::DistantTree> FieldTrees(const Camera& cam, const land::HeightField& field) {
    std::vector<land::DistantTree> trees;
    const float spacing = 7;
    for (int j = 0; j * spacing < 3600; ++j) {
        const float z0 = 200 + float(j) * spacing;
        const float halfWidth = z0 * 0.5f * float(cam.width) / cam.focal + 20;
        for (int i = 0; float(i) * spacing < 2 * halfWidth; ++i) {
            const float x = -halfWidth + (float(i) + noise::Random01(i, j, 501)) * spacing;
            const float z = z0 + noise::Random01(i, j, 502) * spacing;
            if (OnHillside(x, z)) continue;
            const land::Farmland::Plot plot = Fields().At(x, z);
            const float pick = noise::Random01(i, j, 503);
            const bool inHedge = plot.hedge > 0.7f && pick < 0.75f;
            const bool alone = pick > 0.9993f;
            if (!inHedge && !alone) continue;
            land::DistantTree t;
            t.base = {x, field(x, z, 0.5f), z};
            t.height = 6 + 7 * noise::Random01(i, j, 504) + (alone ? 4 : 0);
            t.crownRadius = t.height * (0.28f + 0.15f * noise::Random01(i, j, 505));
            t.foliage = Mix(Swatch(0.22f, 0.30f, 0.12f), Swatch(0.33f, 0.36f, 0.16f), noise::Random01(i, j, 506));
            t.seed = std::uint32_t(j * 7919 + i);
            trees.push_back(t);
        }
    }
    return trees;
}

}  // namespace

FloatImage RenderValleyBelowVolcanoes(int width, int height) {
    AtmosphereParams ap;
    ap.sunElevationDeg = 32;
    ap.sunAzimuthDeg = 58;
    ap.haze = 6.0f;
    ap.eyeAltitude = kFloorAltitude + kHillHeight;
    const Atmosphere air(ap);
    const land::Lighting light(air, kFloorAltitude);
    const Camera cam(width, height, 50, 0.42f, kEyeHeight);
    const float floorAtEye = Floor(0, 0, 0.1f);
    const auto field = [&](float x, float z, float fp) { return Land(x, z, fp) - floorAtEye; };

    land::GroundHaze haze;
    haze.density = 4.5e-5f;
    haze.thickness = 700;
    haze.floorY = Floor(0, 0, 0.1f) - Hillside(0, 0, 0.1f) - floorAtEye;
    const Vec3 eye = land::Eye(cam);
    const auto seen = [&](Rgb radiance, Vec3 at) { return haze.Seen(air, eye, radiance, at); };

    land::Meadow pasture;
    pasture.lush = Swatch(0.36f, 0.42f, 0.20f);
    pasture.dry = Swatch(0.60f, 0.53f, 0.36f);
    pasture.dark = Swatch(0.26f, 0.30f, 0.15f);
    pasture.dryness = 0.3f;
    pasture.seed = 33;
    pasture.bladeHeight = 0.14f;
    CloudLayerParams cirrus;  // thin streaks high over the mountains
    cirrus.altitude = 9000;
    cirrus.thickness = 300;
    cirrus.scale = 6000;
    cirrus.coverage = 0.12f;
    cirrus.density = 0.0025f;
    cirrus.stretch = 5;
    cirrus.windAzimuthDeg = 110;
    cirrus.softness = 0.5f;
    cirrus.detail = 0.6f;
    cirrus.seed = 808;
    const std::vector<CloudLayer> clouds{CloudLayer(cirrus, air)};

    land::Shot shot;
    shot.land = field;
    shot.trace.nearDepth = 4;
    shot.trace.farDepth = 60000;
    shot.trace.stepRatio = 0.012f;
    shot.trace.detailToStep = true;
    shot.sky = [&](Vec3 dir) { return SkyWithClouds(dir, air, clouds, ap.eyeAltitude, 1 / cam.focal); };
    shot.shade = [&](const land::TerrainPoint& p) {
        const Mountain m = MountainAt(p.position.x, p.position.z, p.footprint);
        return seen(m.height > 60 ? Mountainside(p, m, light) : Valley(p, light, pasture), p.position);
    };
    shot.plant = [&](land::Flora& flora) {
        for (const land::DistantTree& tree : FieldTrees(cam, field)) tree.Emit(cam, light, seen, flora);
        land::GrassSowing sowing;
        sowing.farDepth = 22;
        sowing.seed = 41;
        sowing.cover = [](float x, float z) { return TuftShare(x, z, 0); };
        land::SowGrass(cam, light, field, pasture, sowing, [](Vec3) { return 1.0f; }, flora);
    };
    shot.film.exposure = 4.0f;
    shot.film.glare = 0.03f;
    shot.film.vignette = 0.2f;
    return land::Expose(cam, shot);
}
