// A skein of geese in a V crossing a deep blue summer sky, high above a row of
// fair-weather cumulus that stands on the horizon; the sun high on the left.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/imagegen/Noise.h"
#include "tools/imagegen/Scenes.h"
#include "tools/imagegen/scenes/SkyWater.h"

using namespace skywater;

namespace {

constexpr float kEyeAltitude = 150;

std::vector<CumulusParams> CloudRow() {
    CumulusSpread spread;
    spread.count = 12;
    spread.nearZ = 7000;
    spread.farZ = 23000;
    spread.across = 0.65f;
    spread.baseAltitude = 1150;
    spread.baseJitter = 120;
    spread.minWidth = 1500;
    spread.maxWidth = 3300;
    spread.minHeight = 700;
    spread.maxHeight = 2200;
    spread.seed = 404;
    return ScatterCumulus(spread);
}

// One goose seen from below: body, neck and head forward, wings spread.
struct Goose {
    Vec3 position;   // metres, relative to the eye's ground point
    Vec3 heading;    // horizontal unit vector
    float flap = 0;  // wing beat phase, radians
    float span = 1.6f;

    // Whether a point of the bird's horizontal plane, given along the heading
    // (u, forward) and across it (v), lies on the bird's planform.
    bool Covers(float u, float v) const {
        const float av = std::fabs(v);
        // body with the tail behind and the long neck forward
        const float bu = (u + 0.05f) / 0.34f, bv = v / 0.085f;
        if (bu * bu + bv * bv <= 1) return true;
        if (u > 0.25f && u < 0.62f && av < 0.028f) return true;               // neck
        if ((u - 0.64f) * (u - 0.64f) + v * v < 0.045f * 0.045f) return true;  // head
        if (u < -0.3f && u > -0.48f && av < 0.07f - 0.25f * (-0.3f - u)) return true;  // tail
        // Wings: from the shoulder to the wrist, then swept back to the tip;
        // the beat shortens them as they rise or fall out of the plane.
        const float half = 0.5f * span * (0.45f + 0.55f * std::fabs(std::cos(flap)));
        if (av > half) return false;
        const float s = av / half;
        const float lead = s < 0.45f ? Lerp(0.12f, 0.16f, s / 0.45f) : Lerp(0.16f, -0.2f, (s - 0.45f) / 0.55f);
        const float chord = s < 0.45f ? Lerp(0.3f, 0.24f, s / 0.45f) : Lerp(0.24f, 0.05f, (s - 0.45f) / 0.55f);
        return u <= lead && u >= lead - chord;
    }
};

std::vector<Goose> Skein() {
    std::vector<Goose> birds;
    const Vec3 heading = Normalize({1, 0, 0.42f});
    const Vec3 right{heading.z, 0, -heading.x};
    const Vec3 leader{-9, kEyeAltitude + 30, 48};
    constexpr int kBirds = 11;
    for (int i = 0; i < kBirds; ++i) {
        const int rank = (i + 1) / 2;
        const float side = i == 0 ? 0.0f : (i % 2 ? 1.0f : -1.0f);
        // one arm of the V runs longer; the birds keep no perfect station
        const float arm = side > 0 ? 1.0f : 1.25f;
        Goose g;
        g.position = leader - heading * (2.6f * float(rank) * arm) + right * (side * 2.2f * float(rank)) +
                     Vec3{1.2f * (noise::Random01(i, 0, 77) - 0.5f), 1.5f * (noise::Random01(i, 1, 77) - 0.5f),
                          1.2f * (noise::Random01(i, 2, 77) - 0.5f)};
        g.heading = Normalize(heading + right * (0.12f * (noise::Random01(i, 3, 77) - 0.5f)));
        g.flap = 6.2831853f * noise::Random01(i, 4, 77);
        g.span = 1.5f + 0.25f * noise::Random01(i, 5, 77);
        birds.push_back(g);
    }
    return birds;
}

// Draws the birds over the frame: coverage from 6 x 6 rays per pixel, each
// meeting the bird's plane, so that perspective foreshortens them truly.
void DrawBirds(HdrFrame& frame, const Camera& cam, const Atmosphere& air, const std::vector<Goose>& birds) {
    const Vec3 eye{0, kEyeAltitude, 0};
    // undersides in the shade: lit by the ground and the low sky, a hint of sun on the edges
    const Rgb plumage = Swatch(0.16f, 0.14f, 0.12f);
    const Rgb under = plumage * (air.SkyAmbient({0, -1, 0}) + air.SkyAmbient({0, 0, -1}) * 0.3f);
    constexpr int kSub = 6;
    for (const Goose& g : birds) {
        const Vec3 rel = g.position - eye;
        const float px = cam.ColumnOf(rel + Vec3{0, cam.eyeHeight, 0});
        const float py = cam.RowOf(rel + Vec3{0, cam.eyeHeight, 0});
        const float reach = cam.focal / Length(rel) * 1.2f;
        const Vec3 right{g.heading.z, 0, -g.heading.x};
        const Rgb colour = air.ThroughAir(under, Normalize(rel), Length(rel));
        for (int y = std::max(0, int(py - reach)); y <= std::min(frame.height - 1, int(py + reach)); ++y)
            for (int x = std::max(0, int(px - reach)); x <= std::min(frame.width - 1, int(px + reach)); ++x) {
                int hits = 0;
                for (int j = 0; j < kSub; ++j)
                    for (int i = 0; i < kSub; ++i) {
                        const Vec3 d = cam.Ray(float(x) + (float(i) + 0.5f) / kSub, float(y) + (float(j) + 0.5f) / kSub);
                        if (d.y <= 0) continue;
                        const Vec3 at = d * (rel.y / d.y) - rel;
                        hits += g.Covers(Dot(at, g.heading), Dot(at, right));
                    }
                if (hits) frame.At(x, y) = Mix(frame.At(x, y), colour, float(hits) / (kSub * kSub));
            }
    }
}

}  // namespace

FloatImage RenderBirdsAboveClouds(int width, int height) {
    AtmosphereParams ap;
    ap.sunElevationDeg = 52;
    ap.sunAzimuthDeg = -75;
    ap.haze = 0.6f;
    ap.eyeAltitude = kEyeAltitude;
    const Atmosphere air(ap);
    // looking up: eye level a little below the bottom edge
    const Camera cam(width, height, 62, 1.04f, 0);
    const CumulusField cumulus(CloudRow(), air, kEyeAltitude);

    HdrFrame frame(width, height);
    RenderFrame(frame, 2, [&](float px, float py) -> Shaded {
        const Vec3 dir = cam.Ray(px, py);
        Rgb c = air.Sky(dir) + air.SunDisc(dir);
        const CloudLayer::Sample s = cumulus.Trace(dir);
        if (s.alpha > 0) c = c * (1 - s.alpha) + s.radiance * s.alpha;
        return {c, s.alpha > 0.5f ? s.distance : kInfinity};
    });
    DrawBirds(frame, cam, air, Skein());
    FilmParams film;
    film.exposure = 4.0f;
    film.glare = 0.02f;
    film.vignette = 0.3f;
    return Develop(frame, film);
}
