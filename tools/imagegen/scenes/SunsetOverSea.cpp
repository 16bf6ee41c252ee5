// Sunset over the open sea: the sun a few degrees above a sharp horizon, a
// broken deck of evening cloud lit from below, and the sea's glitter path.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/imagegen/Scenes.h"
#include "tools/imagegen/scenes/SkyWater.h"

using namespace skywater;

namespace {

constexpr float kEyeHeight = 6;  // on the rocks above the beach
constexpr float kSunDisc = 1.8f;

std::vector<CloudLayer> EveningClouds(const Atmosphere& air) {
    CloudLayerParams high;  // thin altocumulus, catching the last light
    high.altitude = 5200;
    high.thickness = 300;
    high.scale = 5200;
    high.coverage = 0.34f;
    high.density = 0.02f;
    high.stretch = 2.6f;
    high.windAzimuthDeg = 75;
    high.softness = 0.35f;
    high.detail = 0.5f;
    high.extent = 90e3f;
    high.seed = 101;
    CloudLayerParams low;  // a band of stratocumulus low over the sea
    low.altitude = 1400;
    low.thickness = 350;
    low.scale = 2600;
    low.coverage = 0.24f;
    low.density = 0.03f;
    low.stretch = 3.5f;
    low.windAzimuthDeg = 85;
    low.softness = 0.3f;
    low.extent = 30e3f;  // the sun sets into a clear band above the horizon
    low.seed = 207;
    return {CloudLayer(high, air), CloudLayer(low, air)};
}

}  // namespace

FloatImage RenderSunsetOverSea(int width, int height) {
    AtmosphereParams ap;
    ap.sunElevationDeg = 2.4f;
    ap.sunAzimuthDeg = 6;
    ap.haze = 2.2f;
    ap.mieG = 0.78f;
    ap.eyeAltitude = kEyeHeight;
    const Atmosphere air(ap);
    const Camera cam(width, height, 52, 0.56f, kEyeHeight);
    const std::vector<CloudLayer> clouds = EveningClouds(air);

    WaveParams wp;
    wp.wavelength = 5;
    wp.octaves = 11;
    wp.steepness = 0.07f;
    wp.stretch = 3.0f;
    wp.windAzimuthDeg = 0;
    wp.microRoughness = 0.001f;
    wp.seed = 31;
    const WaveField sea(wp);
    const WaterLook look{{0.010f, 0.030f, 0.040f}, 0.02f};
    const float pixelAngle = 1 / cam.focal;
    const SkyDome dome([&](Vec3 d) { return SkyWithClouds(d, air, clouds, kEyeHeight, pixelAngle * 3, 0); }, -45, 45,
                       50, 480, 240, 1.2f);
    const ReflectionSource mirror = [&](Vec3 d, float roughness) { return dome.Look(d, roughness); };

    HdrFrame frame(width, height);
    RenderFrame(frame, 2, [&](float px, float py) -> Shaded {
        const Vec3 dir = cam.Ray(px, py);
        const float t = WaterDistance(dir, kEyeHeight);
        if (t < 0) return {SkyWithClouds(dir, air, clouds, kEyeHeight, pixelAngle, kSunDisc), kInfinity};
        const Vec3 at = dir * t;
        // a pixel's footprint is stretched along the view by the grazing angle
        const float footprint = cam.Footprint(t) / std::max(-dir.y, 0.002f);
        const Rgb surface = WaterSurface(dir, sea.At(at.x, at.z, footprint), look, air, mirror);
        return {air.ThroughAir(surface, dir, t), t};
    });
    FilmParams film;
    film.exposure = 1.6f;
    film.glare = 0.05f;
    film.vignette = 0.3f;
    return Develop(frame, film);
}
