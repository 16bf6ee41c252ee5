// A green meadow climbing a hillside in mid-morning light, seen from its
// foot: a few broad-leaved trees stand along the field's upper edge in front
// of a wood that crowns the hill, under a summer sky.
#include <cmath>
#include <iterator>
#include <vector>

#include "tools/imagegen/Noise.h"
#include "tools/imagegen/Scenes.h"
#include "tools/imagegen/scenes/LandFlora.h"

using namespace skywater;

namespace {

constexpr float kEyeHeight = 1.6f;

// The hillside rises towards a rounded crest that runs obliquely across the
// view (nearer on the right), with far hills beyond it.
float Along(float x, float z) { return z + 0.5f * x; }

// Concave foot, so that the whole slope shows, rounding over into a crest.
float Profile(float u) {
    if (u <= 0) return 0;
    if (u <= 0.8f) return u * u;
    const float v = std::min(u, 1.3f) - 0.8f;
    return 0.64f + 1.6f * v - 1.6f * v * v - 0.15f * noise::Smoothstep(1.3f, 2.5f, u);
}

float Hillside(float x, float z, float footprint) {
    const float along = Along(x, z);
    const float hill = 75 * Profile((along + 30) / 320);
    const float far = z > 900 ? noise::Smoothstep(900, 2500, z) * (60 + 70 * FilteredFbm(x / 1800, z / 1800, footprint / 1800, 5, 87)) : 0;
    const float swells = FilteredFbm(x / 140, z / 140, footprint / 140, 5, 81) * 5;
    return hill + far + swells;
}

// A wood comes down over the crest at the right; the far hills are wooded in patches.
float WoodCover(float x, float z) {
    const float along = Along(x, z);
    const float edge = 190 - 0.25f * along + 30 * FilteredFbm(z / 120, 0.5f, 0, 3, 85);
    const float nearWood = along > 150 ? 0.5f + (x - edge) / 25 : 0;
    const float farWoods = z > 900 ? FilteredFbm(x / 300, z / 300, 0, 4, 89) * 1.4f + 0.45f : 0;
    return std::max(nearWood, farWoods);
}

float Land(float x, float z, float footprint) { return Hillside(x, z, footprint); }

// Trees along the upper edge of the field, in front of the wood.
std::vector<land::Tree> EdgeTrees(float groundAtEye) {
    struct Spot {
        float x, along, height, radius;
    };
    // x, distance up the slope (Along), height, crown radius
    const Spot spots[] = {{38, 178, 16, 8},  {70, 196, 13, 6},      {98, 172, 18, 9},
                          {-62, 128, 12, 6.5f}, {-175, 215, 10, 5}, {10, 232, 11, 5.5f}};
    std::vector<land::Tree> trees;
    trees.reserve(std::size(spots));
    std::uint32_t seed = 300;
    for (const Spot& s : spots) {
        const float z = s.along - 0.5f * s.x;
        land::TreeShape shape;
        shape.height = s.height;
        shape.crownBase = s.height * 0.25f;
        shape.crownRadius = s.radius;
        shape.trunkRadius = s.height * 0.025f;
        shape.attractors = 700;
        shape.leafDensity = 2.0f;
        shape.lean = (noise::Random01(int(seed), 1, 5) - 0.5f) * 2;
        trees.emplace_back(shape, Vec3{s.x, Hillside(s.x, z, 0.05f) - groundAtEye - 0.1f, z}, seed++);
    }
    return trees;
}

}  // namespace

FloatImage RenderFieldOnSlope(int width, int height) {
    AtmosphereParams ap;
    ap.sunElevationDeg = 38;
    ap.sunAzimuthDeg = -105;
    ap.haze = 2.0f;
    ap.eyeAltitude = 300;
    const Atmosphere air(ap);
    const land::Lighting light(air);
    const float groundAtEye = Hillside(0, 0, 0.01f);
    const auto field = [&](float x, float z, float fp) { return Land(x, z, fp) - groundAtEye; };
    const Camera cam(width, height, 58, 0.76f, kEyeHeight);
    const std::vector<land::Tree> trees = EdgeTrees(groundAtEye);
    const std::vector<land::TreeShadow> shadows = land::ShadowsOf(trees, light.toSun);
    const auto sunShare = [&](Vec3 p) { return land::SunShare(shadows, p); };

    land::Meadow meadow;
    meadow.lush = Swatch(0.27f, 0.46f, 0.11f);
    meadow.dry = Swatch(0.46f, 0.50f, 0.20f);
    meadow.dark = Swatch(0.14f, 0.30f, 0.07f);
    meadow.dryness = 0.15f;
    meadow.patchScale = 18;
    meadow.seed = 17;
    CumulusSpread spread = land::FairWeatherCumulus(12, ap.eyeAltitude, 202);
    spread.nearZ = 3000;  // some high in the picture, over the crest
    const CumulusField clouds(ScatterCumulus(spread), air, ap.eyeAltitude);

    land::Shot shot;
    shot.land = field;
    shot.trace.farDepth = 5000;
    shot.trace.stepRatio = 0.014f;
    shot.sky = [&](Vec3 dir) { return land::SkyWithCumulus(dir, air, clouds); };
    shot.shade = [&](const land::TerrainPoint& p) {
        const float x = p.position.x, z = p.position.z;
        // Between the blades the sward is in its own shade; under the wood, leaf litter.
        const float wood = noise::Smoothstep(0.4f, 0.6f, WoodCover(x, z));
        const Rgb albedo = Mix(meadow.Albedo(x, z, p.footprint * p.stretch) * 0.8f, Swatch(0.15f, 0.16f, 0.08f), wood);
        const Rgb radiance = light.Matte(albedo, p.normal, sunShare(p.position) * (1 - 0.8f * wood), 0.8f - 0.4f * wood);
        return air.ThroughAir(radiance, p.view, p.distance);
    };
    shot.plant = [&](land::Flora& flora) {
        for (const land::Tree& tree : trees) tree.Emit(cam, light, flora);
        land::Grove grove;
        grove.spacing = 6.5f;
        grove.minHeight = 14;
        grove.maxHeight = 22;
        grove.seed = 91;
        const auto seen = [&](Rgb radiance, Vec3 at) { return land::SeenThroughAir(air, land::Eye(cam), radiance, at); };
        // The far hills' woods lie behind the crest; only the near wood is planted.
        for (const land::DistantTree& tree : grove.Plant(cam, 120, 700, WoodCover, field)) tree.Emit(cam, light, seen, flora);
        land::GrassSowing sowing;
        sowing.farDepth = 26;
        sowing.wind = {-1, 0, 0.4f};
        sowing.seed = 29;
        sowing.flowers = 0.012f;  // buttercups
        land::SowGrass(cam, light, field, meadow, sowing, sunShare, flora);
    };
    shot.film.exposure = 4.3f;
    shot.film.glare = 0.02f;
    shot.film.vignette = 0.22f;
    return land::Expose(cam, shot);
}
