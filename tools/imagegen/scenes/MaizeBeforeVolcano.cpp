// Standing in a furrow of a harvested maize field in the dry season: rows of
// dead, straw-coloured stalks with drooping leaves lead away towards a
// snow-capped volcano, lit from the side by the afternoon sun.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "tools/imagegen/Noise.h"
#include "tools/imagegen/Scenes.h"
#include "tools/imagegen/scenes/LandFlora.h"

using namespace skywater;

namespace {

// Renders a maize field with a volcano behind it from one height function, Land, which adds
// rolling ground, the cone and a rough crop roof. Stalks are drawn one by one only near the
// camera; farther off the crop is part of the terrain itself. RenderMaizeBeforeVolcano shifts all
// heights so that the ground under the eye is y = 0, and the shading code measures from that
// level. Each terrain hit is then coloured as mountainside or field floor and veiled in haze,
// while SowMaize adds the stalks as flora.
constexpr float kEyeHeight = 1.6f;
constexpr float kFieldAltitude = 2400;
constexpr float kRowSpacing = 0.8f;
constexpr float kPlantSpacing = 0.3f;
constexpr float kCropHeight = 1.95f;
constexpr float kNearField = 36;   // stalks drawn one by one up to here
constexpr float kFieldEnd = 700;   // the field's far edge
constexpr float kSnowLine = 1850;  // above the field

// Built once, on the first call, and shared by the height, normal and snow lookups, so that shape
// and shading agree.
const land::Volcano& Cone() {
    static const land::Volcano cone = [] {
        land::Volcano v;
        v.height = 3250;
        v.baseRadius = 14000;
        v.craterRadius = 400;
        v.craterDepth = 120;
        v.seed = 9;
        return v;
    }();
    return cone;
}
// The centre lies about 15570 from the eye, so a base radius of 14000 leaves the camera outside
// the cone.
constexpr float kConeX = 1500, kConeZ = 15500;

// Each distance test cuts in where its Smoothstep is still zero, so skipping the noise nearer the
// eye leaves no seam. Up to z = 60 only the clods remain.
float Ground(float x, float z, float footprint) {
    const float swells = z > 60 ? FilteredFbm(x / 600, z / 600, footprint / 600, 5, 21) * 6 * noise::Smoothstep(60, 400, z) : 0;
    const float foothills = z > 4000 ? std::max(0.0f, FilteredFbm(x / 2500, z / 2500, footprint / 2500, 5, 23)) * 260 *
                                           noise::Smoothstep(5000, 9000, z)
                                     : 0;
    const float clods = FilteredFbm(x / 0.3f, z / 0.3f, footprint / 0.3f, 3, 25) * 0.03f;
    return swells + foothills + clods;
}

// Beyond the stalks drawn one by one, the crop is a rough roof of dry leaves.
float Canopy(float x, float z, float footprint) {
    // The roof starts to rise 2 short of kNearField and is full 3 beyond it, while the last single
    // stalks stand at about z = 38. The two overlap, which hides the change from one to the other.
    if (z < kNearField - 2 || z > kFieldEnd + 5) return 0;
    const float rise = noise::Smoothstep(kNearField - 2, kNearField + 3, z) * noise::Smoothstep(kFieldEnd + 5, kFieldEnd - 5, z);
    const float tufts = FilteredFbm(x / 0.7f, z / 0.7f, footprint / 0.7f, 4, 27) * 0.25f;
    return rise * (kCropHeight - 0.2f + tufts);
}

float Land(float x, float z, float footprint) {
    return Ground(x, z, footprint) + Cone().Height(x - kConeX, z - kConeZ, footprint) + Canopy(x, z, footprint);
}

// Sunlight reaching into the crop: less the deeper below the tops, dappled.
float CropShade(Vec3 p, const land::Lighting& light) {
    // Depth is measured from y = 0, not from the local ground. With toSun.y at 0.56, a point at y
    // = 0 has a path of about 3.5 and keeps about 0.46 of the sun before dappling. The floor of
    // 0.1 stops a low sun from making the path endless.
    const float below = std::max(0.0f, kCropHeight - p.y);
    const float path = below / std::max(light.toSun.y, 0.1f);
    const float dapple = 0.55f + 0.45f * FilteredFbm(p.x / 0.35f + p.y, p.z / 0.35f - p.y, 0, 3, 29);
    return std::exp(-0.22f * path) * (below > 0.05f ? dapple : 1.0f);
}

// The point is taken by value because its normal is replaced by the cone's own, leaving out the
// foothills and clods.
Rgb Mountainside(land::TerrainPoint p, const land::Lighting& light) {
    p.normal = Cone().Normal(p.position.x - kConeX, p.position.z - kConeZ, p.footprint);
    const Vec3 local{p.position.x - kConeX, p.position.y, p.position.z - kConeZ};
    const float wobble = FilteredFbm(p.position.x / 700, p.position.z / 700, p.footprint / 700, 4, 31);
    // The edges run from high to low, so forest is full below 1450 and gone above 1650. The noise
    // shifts that height, which keeps the tree line from being a level contour.
    const float forest = noise::Smoothstep(1650, 1450, p.position.y + wobble * 250);
    const float grass = noise::Smoothstep(2300, 1900, p.position.y + wobble * 200);
    Rgb ground = Mix(Swatch(0.35f, 0.32f, 0.30f), Swatch(0.50f, 0.45f, 0.33f), grass);
    // The forest is patchy: clearings, older and younger stands.
    const float stands = FilteredFbm(p.position.x / 90, p.position.z / 90, p.footprint / 90, 4, 37);
    ground = Mix(ground, Swatch(0.13f, 0.17f, 0.10f) * (1 + 0.35f * stands), forest);
    const float snow = Cone().Snow(local, p.normal, kSnowLine, p.footprint);
    return light.Matte(Mix(ground, Swatch(0.92f, 0.93f, 0.95f), snow), p.normal, 1, 1);
}

Rgb FieldFloor(const land::TerrainPoint& p, const land::Lighting& light) {
    const float x = p.position.x, z = p.position.z;
    // Capping the stretch at 6 keeps grazing views from filtering the ground detail away entirely.
    const float fp = p.footprint * std::min(p.stretch, 6.0f);
    // The same height that shaped the terrain picks the material, so the low start of the ramp
    // still counts as soil.
    if (Canopy(x, z, fp) > 0.5f) {
        // The crop's roof: straw and grey leaves with dark gaps between the plants.
        const float gaps = FilteredFbm(x / 0.25f, z / 0.6f, fp / 0.25f, 3, 33);
        const Rgb straw = Mix(Swatch(0.62f, 0.53f, 0.38f), Swatch(0.45f, 0.39f, 0.31f), Clamp01(0.5f + gaps));
        return light.Matte(straw, p.normal, 0.75f, 0.8f);
    }
    // Dry soil of the furrows, with fallen leaves.
    const float litter = FilteredFbm(x / 0.2f, z / 0.2f, fp / 0.2f, 4, 35);
    const Rgb soil = Mix(Swatch(0.42f, 0.35f, 0.28f), Swatch(0.58f, 0.50f, 0.37f), Clamp01(0.4f + litter));
    return light.Matte(soil, p.normal, CropShade(p.position, light), 0.55f);
}

// The stalks, row by row; the camera stands in a furrow between two rows.
void SowMaize(const Camera& cam, const land::Lighting& light, const land::HeightField& field, land::Flora& flora) {
    const Vec3 eye = land::Eye(cam);
    const auto shade = [&](Vec3 p) { return CropShade(p, light); };
    const auto open = [&](Vec3 p) { return 0.45f + 0.55f * Clamp01(p.y / kCropHeight); };
    const auto hazed = [&](land::LitPair lit, Vec3 p) {
        const Vec3 d = p - eye;
        return land::ThroughAir(*light.air, lit, Normalize(d), Length(d));
    };
    // 36 * 0.55 / 0.8 truncates to 24, giving 50 rows. The half step in rowX puts the nearest ones
    // at x = -0.4 and 0.4, leaving the camera's furrow clear.
    const int rows = 2 * int(kNearField * 0.55f / kRowSpacing) + 2;
    for (int r = -rows / 2; r < rows / 2; ++r) {
        const float rowX = (float(r) + 0.5f) * kRowSpacing;
        for (int i = 0; float(i) * kPlantSpacing < kNearField; ++i) {
            // The jitter is at most 0.3 of the spacing, so plants in a row never swap places.
            // Every property has its own last argument to Random01, so changing one leaves the
            // others as they were.
            const float z = 2.2f + (float(i) + 0.3f * noise::Random01(r, i, 41)) * kPlantSpacing;
            const float x = rowX + (noise::Random01(r, i, 42) - 0.5f) * 0.12f;
            // The limit widens with depth: at z = 10 stalks are kept out to x = 7. The extra 1.5
            // keeps plants whose leaves may reach into the picture.
            if (std::fabs(x) > z * 0.55f + 1.5f) continue;  // outside the view
            if (noise::Random01(r, i, 43) < 0.08f) continue;  // a gap in the row
            land::Stalk stalk;
            stalk.base = {x, field(x, z, 0.01f), z};
            stalk.height = kCropHeight * (0.85f + 0.25f * noise::Random01(r, i, 44));
            stalk.facing = 1.57f + (noise::Random01(r, i, 45) - 0.5f) * 0.8f;  // leaves across the row
            stalk.lean = 0.04f + 0.08f * noise::Random01(r, i, 46);
            stalk.droop = 1.6f + 0.8f * noise::Random01(r, i, 47);
            stalk.leafWidth = 0.05f;
            // Leaves shrink with distance, so farther stalks get by with fewer.
            stalk.leaves = z < 12 ? 12 : (z < 25 ? 9 : 7);
            stalk.ears = noise::Random01(r, i, 48) < 0.6f ? 1 : 0;
            stalk.tassel = noise::Random01(r, i, 49) < 0.8f;
            // i * 31 stays below 7919, so no two stalks share a seed. Negative rows wrap to large
            // unsigned values, which is well defined.
            stalk.seed = std::uint32_t(r * 7919 + i * 31 + 5);
            stalk.Emit(cam, light, shade, open, hazed, flora);
        }
    }
}

}  // namespace

FloatImage RenderMaizeBeforeVolcano(int width, int height) {
    AtmosphereParams ap;
    ap.sunElevationDeg = 34;
    ap.sunAzimuthDeg = -125;
    ap.haze = 5.0f;
    ap.eyeAltitude = kFieldAltitude;
    const Atmosphere air(ap);
    const land::Lighting light(air, kFieldAltitude);
    const Camera cam(width, height, 52, 0.62f, kEyeHeight);
    const float groundAtEye = Ground(0, 0, 0.01f);
    // The tracer, the stalks and the haze floor must all use this same shift, or they would part
    // from one another in height.
    const auto field = [&](float x, float z, float fp) { return Land(x, z, fp) - groundAtEye; };
    const Vec3 eye = land::Eye(cam);

    land::GroundHaze haze;
    haze.density = 3.5e-5f;
    haze.thickness = 800;
    // In shifted heights this is the level that Ground calls zero.
    haze.floorY = -groundAtEye;
    CloudLayerParams drift;  // a few small clouds about the mountain
    drift.altitude = 5200;
    drift.thickness = 500;
    drift.scale = 1400;
    drift.coverage = 0.12f;
    drift.density = 0.01f;
    drift.windAzimuthDeg = 80;
    drift.softness = 0.3f;
    drift.detail = 0.8f;
    drift.seed = 909;
    const std::vector<CloudLayer> clouds{CloudLayer(drift, air)};

    land::Shot shot;
    shot.land = field;
    shot.trace.nearDepth = 1;
    shot.trace.farDepth = 60000;
    shot.trace.stepRatio = 0.012f;
    shot.trace.detailToStep = true;
    shot.sky = [&](Vec3 dir) { return SkyWithClouds(dir, air, clouds, ap.eyeAltitude, 1 / cam.focal); };
    shot.shade = [&](const land::TerrainPoint& p) {
        // Only the cone's own height counts, so foothills stay field floor, as does the cone's
        // lowest skirt up to 60.
        const bool mountain = Cone().Height(p.position.x - kConeX, p.position.z - kConeZ, p.footprint) > 60;
        return haze.Seen(air, eye, mountain ? Mountainside(p, light) : FieldFloor(p, light), p.position);
    };
    shot.plant = [&](land::Flora& flora) { SowMaize(cam, light, field, flora); };
    shot.film.exposure = 3.6f;
    shot.film.glare = 0.03f;
    shot.film.vignette = 0.25f;
    // The callbacks hold references to locals of this function, so the shot must not outlive it.
    return land::Expose(cam, shot);
}
