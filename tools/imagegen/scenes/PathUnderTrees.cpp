// Looking out from the deep shade of old trees: a dirt track, dappled with
// sun flecks, runs out of the shade and across a sunlit meadow towards a
// green hill with a wood on its shoulder. The crowns overhead and the trunks
// at the sides frame the view, dark against the bright day beyond.
#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <vector>

#include "tools/imagegen/Noise.h"
#include "tools/imagegen/Scenes.h"
#include "tools/imagegen/scenes/LandFlora.h"

using namespace skywater;

namespace {

constexpr float kEyeHeight = 1.65f;

// The track: two ruts with grass between, curving gently to the right.
float TrackCentre(float z) { return 0.15f * z * 0.02f * z / (1 + 0.004f * z) + 0.6f * std::sin(z / 23); }
float FromTrack(float x, float z) { return x - TrackCentre(z); }

float Hill(float x, float z, float footprint) {
    const float rise = 85 * noise::Smoothstep(180, 650, z + 0.3f * x) - 25 * noise::Smoothstep(700, 1200, z);
    const float swells = FilteredFbm(x / 120, z / 120, footprint / 120, 5, 51) * 4;
    // The track is worn a little into the ground.
    const float worn = -0.08f * noise::Smoothstep(1.4f, 0.6f, std::fabs(FromTrack(x, z))) * noise::Smoothstep(250, 150, z);
    return rise + swells + worn;
}

// A wood on the hill's left shoulder.
float WoodCover(float x, float z) {
    if (z < 300) return 0;
    return 0.5f + (-(x + 0.25f * z) + 60 + 80 * FilteredFbm(z / 200, 0.3f, 0, 3, 55)) / 40;
}

float Land(float x, float z, float footprint) { return Hill(x, z, footprint); }

// The old trees we stand under, and a few along the track beyond.
std::vector<land::Tree> Trees(float groundAtEye) {
    struct Spot {
        float x, z, height, radius, crownBase;
    };
    const Spot spots[] = {{-3.6f, 5.0f, 17, 9, 2.6f}, {4.2f, 7.5f, 16, 8.5f, 2.8f}, {-5.5f, 15, 15, 7.5f, 3.0f},
                          {6.5f, 17, 14, 7, 3.2f}};
    std::vector<land::Tree> trees;
    trees.reserve(std::size(spots));
    std::uint32_t seed = 700;
    for (const Spot& s : spots) {
        land::TreeShape shape;
        shape.height = s.height;
        shape.crownBase = s.crownBase;
        shape.crownRadius = s.radius;
        shape.trunkRadius = 0.22f + 0.012f * s.height;
        shape.attractors = s.z < 10 ? 1600 : 1000;
        shape.leafDensity = 2.2f;
        shape.lean = (s.x < 0 ? 1.0f : -1.0f) * 1.5f;  // leaning over the track
        shape.leafAlbedo = Swatch(0.20f, 0.29f, 0.09f);
        shape.leafVariation = Swatch(0.32f, 0.38f, 0.12f);
        shape.barkAlbedo = Swatch(0.30f, 0.28f, 0.26f);
        trees.emplace_back(shape, Vec3{s.x, Hill(s.x, s.z, 0.01f) - groundAtEye - 0.1f, s.z}, seed++);
    }
    return trees;
}

// Last year's leaves on the track under the trees, mostly in the ruts where
// the grass does not hide them.
void StrewLeaves(const Camera& cam, const land::Lighting& light, const land::HeightField& field,
                 const std::function<float(Vec3)>& sunShare, land::Flora& flora) {
    for (int i = 0; i < 1400; ++i) {
        const float z = 2.5f + 22 * noise::Random01(i, 0, 65);
        const float side = noise::Random01(i, 4, 65) < 0.5f ? -0.75f : 0.75f;
        const float x = TrackCentre(z) + side + (noise::Random01(i, 1, 65) - 0.5f) * 0.6f;
        const Vec3 at{x, field(x, z, 0.01f) + 0.01f, z};
        land::Projection seen;
        if (!land::Project(cam, at, seen)) continue;
        const Rgb albedo = Mix(Swatch(0.36f, 0.28f, 0.19f), Swatch(0.52f, 0.43f, 0.27f), noise::Random01(i, 2, 65));
        land::Splat leaf;
        leaf.x = seen.x;
        leaf.y = seen.y;
        leaf.radiusX = 0.035f * seen.scale;
        leaf.radiusY = leaf.radiusX * 0.3f;  // lying flat, seen at a slant
        leaf.angle = noise::Random01(i, 3, 65) * 3.14159f;
        leaf.colour = light.Matte(albedo, {0, 1, 0}, sunShare(at), 0.6f);
        leaf.distance = seen.distance;
        leaf.pointed = true;
        flora.AddSplat(leaf);
    }
}

// The wood on the hill's shoulder and a few trees alone on the slope.
void PlantHill(const Camera& cam, const land::Lighting& light, const land::HeightField& field, land::Flora& flora) {
    const auto seen = [&](Rgb radiance, Vec3 at) { return land::SeenThroughAir(*light.air, land::Eye(cam), radiance, at); };
    land::Grove grove;
    grove.seed = 57;
    for (const land::DistantTree& tree : grove.Plant(cam, 280, 900, WoodCover, field)) tree.Emit(cam, light, seen, flora);
    const float loners[][3] = {{70, 420, 13}, {-40, 560, 11}, {150, 640, 15}, {95, 470, 9}};
    for (const auto& t : loners) {
        land::DistantTree tree;
        tree.base = {t[0], field(t[0], t[1], 0.1f), t[1]};
        tree.height = t[2];
        tree.crownRadius = t[2] * 0.38f;
        tree.seed = std::uint32_t(t[1]);
        tree.Emit(cam, light, seen, flora);
    }
}

}  // namespace

FloatImage RenderPathUnderTrees(int width, int height) {
    AtmosphereParams ap;
    ap.sunElevationDeg = 44;
    ap.sunAzimuthDeg = 150;  // high behind the trees, lighting the meadow ahead
    ap.haze = 2.0f;
    ap.eyeAltitude = 300;
    const Atmosphere air(ap);
    const land::Lighting light(air);
    const float groundAtEye = Hill(0, 0, 0.01f);
    const auto field = [&](float x, float z, float fp) { return Land(x, z, fp) - groundAtEye; };
    const Camera cam(width, height, 60, 0.56f, kEyeHeight);
    const std::vector<land::Tree> trees = Trees(groundAtEye);
    const std::vector<land::TreeShadow> shadows = land::ShadowsOf(trees, light.toSun);
    const std::function<float(Vec3)> sunShare = [&](Vec3 p) {
        float share = land::SunShare(shadows, p);
        // Sun flecks: small gaps in the crowns let through spots of full sun,
        // the fewer the denser the shade.
        if (share < 0.95f) {
            const float fleck = noise::Smoothstep(0.3f, 0.42f, FilteredFbm(p.x / 0.5f, p.z / 0.5f, 0, 3, 59));
            share = share + (1 - share) * fleck * std::min(1.0f, share * 6 + 0.15f);
        }
        return share;
    };

    land::Meadow meadow;
    meadow.lush = Swatch(0.26f, 0.42f, 0.12f);
    meadow.dry = Swatch(0.46f, 0.47f, 0.24f);
    meadow.dark = Swatch(0.15f, 0.30f, 0.08f);
    meadow.dryness = 0.2f;
    meadow.seed = 19;
    const CumulusField clouds(ScatterCumulus(land::FairWeatherCumulus(10, ap.eyeAltitude, 717)), air, ap.eyeAltitude);

    land::Shot shot;
    shot.land = field;
    shot.trace.farDepth = 3000;
    shot.trace.stepRatio = 0.014f;
    shot.sky = [&](Vec3 dir) { return land::SkyWithCumulus(dir, air, clouds); };
    shot.shade = [&](const land::TerrainPoint& p) {
        const float x = p.position.x, z = p.position.z;
        const float fp = p.footprint * p.stretch;
        Rgb albedo = meadow.Albedo(x, z, fp) * 0.8f;
        // Bare earth in the ruts, grass between them and along the sides.
        const float across = std::fabs(FromTrack(x, z));
        const float rut = noise::Smoothstep(0.25f, 0.1f, std::fabs(across - 0.75f)) * noise::Smoothstep(260, 120, z);
        const float earth = FilteredFbm(x / 0.25f, z / 0.25f, fp / 0.25f, 3, 61);
        albedo = Mix(albedo, Swatch(0.46f, 0.38f, 0.29f) * (1 + 0.25f * earth), rut);
        // The floor of the wood: litter in the trees' shade.
        const float wood = noise::Smoothstep(0.4f, 0.6f, WoodCover(x, z));
        albedo = Mix(albedo, Swatch(0.16f, 0.17f, 0.09f), wood);
        Rgb radiance = light.Matte(albedo, p.normal, z < 40 ? sunShare(p.position) : 1 - 0.8f * wood, 0.8f - 0.4f * wood);
        // Under the crowns little of the sky gets through either.
        if (z < 30) radiance = radiance * (0.45f + 0.55f * noise::Smoothstep(8, 26, z));
        return air.ThroughAir(radiance, p.view, p.distance);
    };
    shot.plant = [&](land::Flora& flora) {
        for (const land::Tree& tree : trees) tree.Emit(cam, light, flora);
        PlantHill(cam, light, field, flora);
        StrewLeaves(cam, light, field, sunShare, flora);
        land::GrassSowing sowing;
        sowing.farDepth = 24;
        sowing.seed = 63;
        sowing.cover = [](float x, float z) {  // bare ruts, a thin strip of grass between them
            const float across = std::fabs(FromTrack(x, z));
            return 1 - 0.92f * noise::Smoothstep(0.3f, 0.12f, std::fabs(across - 0.75f)) -
                   0.5f * noise::Smoothstep(0.5f, 0.2f, across);
        };
        land::SowGrass(cam, light, field, meadow, sowing, sunShare, flora);
    };
    shot.film.exposure = 4.0f;
    shot.film.glare = 0.03f;
    shot.film.vignette = 0.3f;
    return land::Expose(cam, shot);
}
