// A lone broad-leaved tree on a pasture under a deep blue summer sky with
// fair-weather clouds; the sun high on the left throws the tree's shadow
// across the grass behind it.
#include <cmath>
#include <vector>

#include "tools/imagegen/Noise.h"
#include "tools/imagegen/Scenes.h"
#include "tools/imagegen/scenes/LandFlora.h"

using namespace skywater;

namespace {

constexpr float kEyeHeight = 1.6f;

// Gently rolling pasture, rising to a low ridge on the horizon.
float Pasture(float x, float z, float footprint) {
    const float swell = FilteredFbm(x / 220, z / 220, footprint / 220, 5, 41) * 5.0f;
    const float ridge = noise::Smoothstep(300, 1400, z) * (10 + 14 * FilteredFbm(x / 900, 3.1f, footprint / 900, 4, 43));
    return swell + ridge;
}

// Where woods stand: patches on the far ridge, none on the near pasture.
float WoodCover(float x, float z) {
    if (z < 450) return 0;
    const float patches = FilteredFbm(x / 260, z / 520, 0, 4, 51) * 1.2f + 0.35f;
    return patches + 0.25f * noise::Smoothstep(900, 2500, z) - 0.8f * (1 - noise::Smoothstep(450, 800, z));
}

const land::Woodland& Woods() {
    static const land::Woodland woods;
    return woods;
}

float Land(float x, float z, float footprint) {
    return Pasture(x, z, footprint) + Woods().At(x, z, WoodCover(x, z), footprint).height;
}

}  // namespace

FloatImage RenderLoneTree(int width, int height) {
    AtmosphereParams ap;
    ap.sunElevationDeg = 40;
    ap.sunAzimuthDeg = -78;
    ap.haze = 2.2f;
    ap.eyeAltitude = 200;
    const Atmosphere air(ap);
    const land::Lighting light(air);
    const float groundAtEye = Pasture(0, 0, 0.01f);
    const auto field = [&](float x, float z, float fp) { return Land(x, z, fp) - groundAtEye; };
    const Camera cam(width, height, 56, 0.64f, kEyeHeight);

    land::TreeShape shape;
    shape.height = 14;
    shape.crownBase = 3.2f;
    shape.crownRadius = 8;
    shape.trunkRadius = 0.42f;
    shape.attractors = 3000;
    shape.leafDensity = 2.0f;
    shape.lean = 0.8f;
    const float tx = 4.5f, tz = 46;
    const land::Tree tree(shape, {tx, field(tx, tz, 0.01f) - 0.05f, tz}, 7);
    const land::TreeShadow shadow(tree, light.toSun, 256);

    land::Meadow meadow;
    meadow.lush = Swatch(0.25f, 0.44f, 0.10f);
    meadow.dry = Swatch(0.50f, 0.50f, 0.22f);
    meadow.dark = Swatch(0.13f, 0.28f, 0.07f);
    meadow.dryness = 0.2f;
    CumulusSpread spread = land::FairWeatherCumulus(11, ap.eyeAltitude, 606);
    spread.nearZ = 7000;  // none overhead: the tree stands against open sky
    const CumulusField clouds(ScatterCumulus(spread), air, ap.eyeAltitude);

    land::Shot shot;
    shot.land = field;
    shot.trace.farDepth = 4000;
    shot.trace.stepRatio = 0.014f;
    shot.sky = [&](Vec3 dir) { return land::SkyWithCumulus(dir, air, clouds); };
    shot.shade = [&](const land::TerrainPoint& p) {
        const float x = p.position.x, z = p.position.z;
        const land::Woodland::Crowns crowns = Woods().At(x, z, WoodCover(x, z), p.footprint);
        Rgb radiance;
        if (crowns.height > 0.5f) {
            radiance = Woods().Shade(crowns, p.position, p.normal, p.footprint, light);
        } else {
            // Between the blades the sward is in its own shade.
            const Rgb albedo = meadow.Albedo(x, z, p.footprint * p.stretch) * 0.8f;
            radiance = light.Matte(albedo, p.normal, shadow.At(p.position), 0.8f);
        }
        return air.ThroughAir(radiance, p.view, p.distance);
    };
    shot.plant = [&](land::Flora& flora) {
        tree.Emit(cam, light, flora);
        land::GrassSowing sowing;
        sowing.farDepth = 30;
        land::SowGrass(cam, light, field, meadow, sowing, [&](Vec3 p) { return shadow.At(p); }, flora);
    };
    shot.film.exposure = 4.5f;
    shot.film.glare = 0.02f;
    shot.film.vignette = 0.22f;
    return land::Expose(cam, shot);
}
