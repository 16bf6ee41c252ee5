// The edge of a quiet lake in early summer: beds of reed and reedmace stand in
// the shallows on both hands, water-lily leaves and duckweed float between
// them, and the still water mirrors a wooded far shore and fair-weather cloud.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/imagegen/Noise.h"
#include "tools/imagegen/Scenes.h"
#include "tools/imagegen/scenes/LandFlora.h"
#include "tools/imagegen/scenes/SkyWater.h"

using namespace skywater;

namespace {

constexpr float kEyeHeight = 1.25f;
constexpr float kLakeAltitude = 300;

float FarShoreZ(float x) { return 340 + 90 * FilteredFbm(x / 420, 1.5f, 0, 3, 301) + 0.1f * x; }

const land::Woodland& ShoreWood() {
    static const land::Woodland wood = [] {
        land::Woodland w;
        w.crownSize = 8;
        w.canopyHeight = 19;
        w.foliage = Swatch(0.20f, 0.27f, 0.12f);
        w.foliageVariation = Swatch(0.33f, 0.38f, 0.15f);
        w.seed = 311;
        return w;
    }();
    return wood;
}

float WoodCover(float x, float z, float farShore) {
    return 0.62f + 0.5f * FilteredFbm(x / 60, z / 60, 0, 3, 302) * noise::Smoothstep(0, 40, z - farShore);
}

float Land(float x, float z, float footprint) {
    const float far = FarShoreZ(x);
    if (z < far - 40) return -3;
    const float rise = std::min((z - far) * 0.08f, 4.0f) + 30 * noise::Smoothstep(far + 200, far + 1500, z) *
                                                              (0.6f + 0.4f * FilteredFbm(x / 700, z / 700, footprint / 700, 3, 303));
    const float ground = rise - 0.6f;
    if (ground <= 0) return ground;
    return ground + ShoreWood().At(x, z, WoodCover(x, z, far), footprint).height;
}

std::vector<CumulusParams> SummerClouds() {
    CumulusSpread spread;
    spread.count = 9;
    spread.nearZ = 5000;
    spread.farZ = 19000;
    spread.across = 0.7f;
    spread.baseAltitude = kLakeAltitude + 1300;
    spread.minWidth = 900;
    spread.maxWidth = 2400;
    spread.minHeight = 400;
    spread.maxHeight = 1300;
    spread.seed = 321;
    return ScatterCumulus(spread);
}

// ---------------------------------------------------------------- reeds

struct Reed {
    Vec3 foot;
    float height;
    Vec3 lean;    // horizontal, scaled by how far the top is pushed over
    bool mace;    // reedmace with its brown club, else common reed with a plume
    float dry;    // last year's straw colour
    std::uint32_t seed;
};

// Two beds, thick at their hearts and thinning to stray stalks at the edges.
std::vector<Reed> ReedBeds() {
    struct Bed {
        float x, z, rx, rz;
        int stalks;
        std::uint32_t seed;
    };
    const Bed beds[] = {{-4.6f, 7.5f, 3.4f, 5.0f, 900, 341}, {5.6f, 11.0f, 3.4f, 4.5f, 650, 342}, {-1.0f, 24.0f, 5.0f, 2.0f, 260, 343}};
    std::vector<Reed> reeds;
    for (const Bed& b : beds)
        for (int i = 0; i < b.stalks; ++i) {
            const float a = 6.2831853f * noise::Random01(i, 0, b.seed);
            const float r = std::sqrt(noise::Random01(i, 1, b.seed)) * (0.75f + 0.4f * noise::Random01(i, 9, b.seed));
            const float x = b.x + std::cos(a) * r * b.rx, z = b.z + std::sin(a) * r * b.rz;
            if (z < 2.2f) continue;
            Reed reed;
            reed.foot = {x, 0, z};
            reed.height = (1.5f + 1.1f * noise::Random01(i, 2, b.seed)) * (1.05f - 0.35f * r);
            const float la = 0.35f + 0.6f * (noise::Random01(i, 3, b.seed) - 0.5f);  // the breeze leans them one way
            reed.lean = Vec3{std::cos(la), 0, std::sin(la)} * (0.08f + 0.22f * noise::Random01(i, 4, b.seed));
            reed.mace = noise::Random01(i, 5, b.seed) < 0.28f;
            reed.dry = noise::Random01(i, 6, b.seed) < 0.3f ? 0.8f : 0.15f * noise::Random01(i, 7, b.seed);
            reed.seed = b.seed * 1000U + std::uint32_t(i);
            reeds.push_back(reed);
        }
    return reeds;
}

struct ReedColours {
    Rgb green = Swatch(0.42f, 0.50f, 0.22f);
    Rgb straw = Swatch(0.66f, 0.57f, 0.40f);
    Rgb leaf = Swatch(0.38f, 0.48f, 0.18f);
    Rgb club = Swatch(0.34f, 0.22f, 0.13f);
    Rgb plume = Swatch(0.52f, 0.42f, 0.40f);
};

// Emits one reed, or its mirror image in the water (then dimmed by the
// water's reflectance), as ribbons for the plants' painter.
class ReedPainter {
public:
    ReedPainter(const Camera& cam, const land::Lighting& light, bool mirrored, float reflectance)
        : cam_(cam), light_(light), mirrored_(mirrored), reflectance_(reflectance) {}

    void Emit(const Reed& reed, land::Flora& flora) const {
        const ReedColours c;
        const Rgb stalkAlbedo = Mix(c.green, c.straw, reed.dry);
        std::vector<Vec3> stalk;
        constexpr int kNodes = 9;
        for (int k = 0; k < kNodes; ++k) {
            const float s = float(k) / float(kNodes - 1);
            stalk.push_back(reed.foot + Vec3{0, reed.height * s, 0} + reed.lean * (reed.height * s * s));
        }
        Strip(flora, reed, stalk, 0.0065f, 0.0035f, stalkAlbedo, true);
        // leaves leave the stalk at its nodes and arch over under their weight
        const int leaves = reed.mace ? 3 : 4;
        for (int l = 0; l < leaves; ++l) {
            const float from = Lerp(0.15f, 0.7f, (float(l) + noise::Random01(l, 1, reed.seed)) / float(leaves));
            const Vec3 base = stalk[0] + (stalk.back() - stalk[0]) * from;
            const float az = 6.2831853f * noise::Random01(l, 2, reed.seed);
            const Vec3 out{std::cos(az), 0, std::sin(az)};
            const float length = (reed.mace ? 0.9f : 0.45f) * (0.6f + 0.6f * noise::Random01(l, 3, reed.seed)) *
                                 std::min(1.0f, reed.height / 1.8f);
            const float rise = reed.mace ? 2.2f : 0.9f;
            std::vector<Vec3> blade;
            for (int k = 0; k < 7; ++k) {
                const float s = float(k) / 6;
                blade.push_back(base + out * (length * s * 0.55f) + Vec3{0, length * (rise * s - 1.1f * s * s) * 0.5f, 0} +
                                reed.lean * (length * s * 0.3f));
            }
            Strip(flora, reed, blade, reed.mace ? 0.012f : 0.016f, 0.002f, Mix(c.leaf, c.straw, reed.dry * 0.8f), false);
        }
        const Vec3 top = stalk.back();
        if (reed.mace) {  // the brown club a little below the tip
            const Vec3 up = Normalize(stalk.back() - stalk[kNodes - 2]);
            Strip(flora, reed, {top - up * 0.32f, top - up * 0.2f, top - up * 0.1f}, 0.026f, 0.024f, c.club, true);
        } else {  // a loose plume, nodding with the breeze
            const Vec3 lean = Normalize(reed.lean + Vec3{0, 0.001f, 0});
            std::vector<Vec3> plume;
            for (int k = 0; k < 5; ++k) {
                const float s = float(k) / 4;
                plume.push_back(top + Vec3{0, 0.22f * s - 0.1f * s * s, 0} + lean * (0.12f * s * s));
            }
            Strip(flora, reed, plume, 0.05f, 0.012f, Mix(c.plume, c.straw, 0.4f), true, 0.75f, 0.7f);
        }
    }

private:
    // `glow` is the share of sunlight a loose plume lets through towards the eye.
    void Strip(land::Flora& flora, const Reed& reed, const std::vector<Vec3>& points, float widthFoot, float widthTip,
               Rgb albedo, bool round, float alpha = 1, float glow = 0) const {
        const Vec3 eye = land::Eye(cam_);
        std::vector<land::RibbonNode> nodes;
        const Vec3 across = Normalize(Cross(points.back() - points.front(), {0, 0, 1}));
        for (std::size_t k = 0; k < points.size(); ++k) {
            const float s = float(k) / float(points.size() - 1);
            Vec3 p = points[k];
            if (mirrored_) {
                p.y = -p.y;
                // ripples wobble the mirror image the more, the further it is from the foot
                p.x += 0.02f * points[k].y * std::sin(points[k].y * 9 + float(reed.seed % 97));
            }
            land::Projection at;
            if (!land::Project(cam_, p, at)) return;
            land::RibbonNode n;
            n.x = at.x;
            n.y = at.y;
            n.halfWidth = 0.5f * Lerp(widthFoot, widthTip, s) * at.scale;
            n.alpha = alpha;
            // low in the bed the stalks shade each other
            const float open = 0.35f + 0.65f * Clamp01(points[k].y / 1.4f);
            const Vec3 normal = round ? Normalize(eye - p) : Normalize(across + Vec3{0, 0.3f, 0});
            land::LitPair lit{light_.Ambient(albedo, {normal.x, 0.3f, normal.z}, open),
                              albedo * light_.sun * (open * (round ? 1.0f : std::fabs(Dot(normal, light_.toSun))) / kPi)};
            if (!round && Dot(normal, light_.toSun) * Dot(normal, eye - p) < 0)  // light through the blade
                lit.direct = lit.direct * Rgb{0.8f, 1.0f, 0.35f};
            const float behind = std::max(0.0f, Dot(Normalize(p - eye), light_.toSun));
            lit.ambient = lit.ambient + albedo * Rgb{1.0f, 0.85f, 0.6f} * light_.sun * (glow * behind / kPi);
            lit = land::ThroughAir(*light_.air, lit, Normalize(p - eye), at.distance);
            lit.ambient = lit.ambient * reflectance_;
            lit.direct = lit.direct * reflectance_;
            n.light = lit;
            nodes.push_back(n);
        }
        land::RibbonLook look;
        look.round = round;
        look.sunAcross = light_.toSun.x;
        look.sunFacing = -light_.toSun.z;
        if (mirrored_) look.sunAcross = -look.sunAcross;
        flora.AddRibbon(Length(reed.foot - eye), nodes, look);
    }

    const Camera& cam_;
    const land::Lighting& light_;
    bool mirrored_;
    float reflectance_;
};

// ---------------------------------------------------------------- floating plants

struct Floating {
    float cover = 0;  // 0 water, 1 leaf or weed
    Rgb albedo;
    float shine = 0;  // wet gloss of a lily leaf
};

// Whether a point of the water lies on a water-lily leaf; `margin` gets the
// distance to the nearest leaf edge (metres), for deciding where to sample finely.
bool OnLilyLeaf(float x, float z, Rgb& albedo, float& margin) {
    constexpr float kCell = 0.42f;
    margin = 1e9f;
    const float patch = 0.8f * noise::Smoothstep(0.15f, 0.45f, FilteredFbm(x / 3.5f, z / 3.5f, 0, 3, 351) +
                                                                  0.3f * noise::Smoothstep(10, 4, std::fabs(x + 0.3f * z - 1)));
    if (patch <= 0) return false;
    const int cx = int(std::floor(x / kCell)), cz = int(std::floor(z / kCell));
    float best = 1e9f;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            const int kx = cx + i, kz = cz + j;
            if (noise::Random01(kx, kz, 352) > patch) continue;
            const float ox = (float(kx) + noise::Random01(kx, kz, 353)) * kCell;
            const float oz = (float(kz) + noise::Random01(kx, kz, 354)) * kCell;
            const float radius = kCell * (0.3f + 0.25f * noise::Random01(kx, kz, 355));
            const float dx = x - ox, dz = z - oz;
            const float d = std::sqrt(dx * dx + dz * dz);
            margin = std::min(margin, std::fabs(d - radius));
            if (d >= radius) continue;
            // the lily leaf's slit from the edge to the stalk
            const float notch = 6.2831853f * noise::Random01(kx, kz, 356);
            const float angle = std::atan2(dz, dx);
            const float off = std::fabs(std::remainder(angle - notch, 6.2831853f));
            const float slit = 0.14f * (0.3f + d / radius);
            margin = std::min(margin, std::fabs(off - slit) * d);
            if (off < slit) continue;
            const float order = noise::Random01(kx, kz, 357);  // later leaves lie over earlier ones
            if (order >= best) continue;
            best = order;
            const float t = noise::Random01(kx, kz, 358);
            albedo = Mix(Swatch(0.20f, 0.34f, 0.10f), Swatch(0.36f, 0.42f, 0.14f), t);
            if (t > 0.96f) albedo = Swatch(0.45f, 0.30f, 0.14f);  // an old leaf turning
            // mottled, with veins running out from the stalk
            const float veins = 0.5f + 0.5f * std::cos(angle * 23 + 3 * noise::Random01(kx, kz, 359));
            const float mottle = FilteredFbm(x * 18, z * 18, 0, 2, 363);
            albedo = albedo * (0.78f + 0.22f * d / radius + 0.12f * veins * (d / radius) + 0.15f * mottle);
        }
    return best < 1e9f;
}

Floating FloatingPlants(float x, float z, float footprint, float& margin) {
    Floating f;
    Rgb leaf;
    if (OnLilyLeaf(x, z, leaf, margin)) {
        f.cover = 1;
        f.albedo = leaf;
        f.shine = 1;
        return f;
    }
    // duckweed drifts into the lee of the reeds as a skin of tiny fronds with
    // ragged edges and dark gaps of open water
    const float drift = FilteredFbm(x / 2.2f, z / 2.2f, footprint / 2.2f, 3, 361) +
                        0.5f * noise::Smoothstep(6, 2, std::fabs(x + 4.6f) + 0.3f * std::fabs(z - 7.5f)) +
                        0.5f * noise::Smoothstep(6, 2, std::fabs(x - 5.6f) + 0.3f * std::fabs(z - 11));
    if (drift < 0.3f) return f;
    const float clumps = FilteredFbm(x * 9, z * 9, footprint * 9, 2, 364);
    // single fronds, a few millimetres each, blend to their mean once a pixel holds many
    constexpr float kFrond = 0.006f;
    const float single = noise::Random01(int(std::floor(x / kFrond)), int(std::floor(z / kFrond)), 362);
    const float resolved = noise::Smoothstep(3 * kFrond, kFrond, footprint);
    const float fronds = Lerp(0.5f, single, resolved);
    f.cover = noise::Smoothstep(0.42f, 0.55f, drift + 0.12f * clumps) * Lerp(1.0f, noise::Smoothstep(0.15f, 0.35f, single), resolved);
    f.albedo = Mix(Swatch(0.25f, 0.38f, 0.09f), Swatch(0.42f, 0.54f, 0.15f), fronds) * (0.85f + 0.3f * clumps);
    f.shine = 0.3f;
    return f;
}

// The wooded far shore, with its meadow where the trees leave off.
Rgb ShadeFarShore(const land::TerrainPoint& pt, const land::Lighting& light) {
    const Vec3 p = pt.position;
    const float cover = WoodCover(p.x, p.z, FarShoreZ(p.x));
    Rgb albedo = Swatch(0.40f, 0.45f, 0.22f);
    float occlusion = 0.6f + 0.4f * pt.normal.y;
    if (cover > 0.45f && p.y > 0) {
        const land::Woodland::Crowns crowns = ShoreWood().At(p.x, p.z, cover, pt.footprint);
        albedo = Mix(albedo, ShoreWood().Albedo(crowns.tint), noise::Smoothstep(0.45f, 0.55f, cover));
        occlusion *= ShoreWood().Openness(crowns.height);
    }
    return light.Matte(albedo, pt.normal, 1, occlusion);
}

// The still water with its floating leaves, mirroring a frame that holds the
// sky and the far shore.
class LakeSurface {
public:
    LakeSurface(const HdrFrame& frame, const Camera& cam, const land::Lighting& light,
                const std::function<Rgb(Vec3)>& sky)
        : cam_(cam), light_(light), mirror_(frame, cam, 6, sky), ripples_(Ripples()) {
        body_ = Swatch(0.10f, 0.13f, 0.07f) * Luminance(light.air->SkyAmbient({0, 1, 0}));
        leafLight_ = light.Matte(Grey(1), {0, 1, 0}, 1, 0.9f);
    }

    // Light leaving the surface through one point of the image; `open` gets the
    // share of open water there, `margin` the distance to a leaf's edge.
    Rgb At(float px, float py, float& open, float& margin) const {
        const Vec3 d = cam_.Ray(px, py);
        const float t = kEyeHeight / -d.y;
        const Vec3 at = d * t;
        const float footprint = cam_.Footprint(t) / std::max(-d.y, 0.01f);
        const Floating plant = FloatingPlants(at.x, at.z, footprint, margin);
        const WaveField::Slope s = ripples_.At(at.x, at.z, footprint);
        const Vec3 n = plant.cover > 0.5f ? Vec3{0, 1, 0} : WaterNormal(s);
        const Vec3 r = Reflect(d, n);
        const float f = WaterFresnel(d, n);
        const Rgb reflected = mirror_.Look(0.5f * float(cam_.width) + r.x / r.z * cam_.focal,
                                           cam_.horizonRow + r.y / r.z * cam_.focal, Clamp01(std::sqrt(s.variance) * 30));
        const Rgb water = reflected * f + body_ * (1 - f) + SunGlitter(d, s, *light_.air);
        const Rgb leaf = leafLight_ * plant.albedo + reflected * (f * 0.6f * plant.shine);
        open = 1 - plant.cover;
        return Mix(water, leaf, plant.cover);
    }

private:
    static WaveParams Ripples() {
        WaveParams wp;
        wp.wavelength = 0.9f;
        wp.octaves = 5;
        wp.steepness = 0.008f;
        wp.stretch = 2;
        wp.windAzimuthDeg = 30;
        wp.microRoughness = 0.0003f;
        wp.seed = 371;
        return wp;
    }
    const Camera& cam_;
    const land::Lighting& light_;
    Mirror mirror_;
    WaveField ripples_;
    Rgb body_, leafLight_;
};

// Paints the lake over every pixel below the far shore; leaf edges get 2 x 2
// points, the rest one. Returns which pixels show open water.
std::vector<char> PaintLake(HdrFrame& frame, const land::TerrainView& view, const Camera& cam,
                            const land::Lighting& light, const std::function<Rgb(Vec3)>& sky) {
    const LakeSurface lake(frame, cam, light, sky);
    std::vector<char> openWater(frame.radiance.size(), 0);
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const Vec3 centre = cam.Ray(float(x) + 0.5f, float(y) + 0.5f);
            if (centre.y >= 0 || (view.CoverageAt(x, y) >= 1 && view.At(x, y).position.y > 0)) continue;
            float open = 0, margin = 0;
            Rgb c = lake.At(float(x) + 0.5f, float(y) + 0.5f, open, margin);
            const float t = kEyeHeight / -centre.y;
            if (margin < 1.5f * cam.Footprint(t) / std::max(-centre.y, 0.01f)) {
                constexpr int kSub = 2;
                c = Rgb{};
                float share = 0;
                for (int j = 0; j < kSub; ++j)
                    for (int i = 0; i < kSub; ++i) {
                        float o = 0;
                        c = c + lake.At(float(x) + (float(i) + 0.5f) / kSub, float(y) + (float(j) + 0.5f) / kSub, o, margin);
                        share += o;
                    }
                c = c * (1.0f / (kSub * kSub));
                open = share / (kSub * kSub);
            }
            frame.At(x, y) = light.air->ThroughAir(c, centre, t);
            frame.DepthAt(x, y) = t;
            openWater[std::size_t(y) * frame.width + x] = open > 0.5f;
        }
    return openWater;
}

// The reed beds and, first, their mirror images on the open water.
void PaintReeds(HdrFrame& frame, const Camera& cam, const land::Lighting& light, const std::vector<char>& openWater) {
    const std::vector<Reed> reeds = ReedBeds();
    // The painter hides what stands behind the frame's depth: for the images,
    // open water is made endlessly far and everything else right at the eye.
    const std::vector<float> depths = frame.depth;
    for (std::size_t i = 0; i < frame.depth.size(); ++i) frame.depth[i] = openWater[i] ? kInfinity : 0;
    land::Flora images;
    const ReedPainter mirrored(cam, light, true, 0.32f);
    for (const Reed& r : reeds) mirrored.Emit(r, images);
    images.Draw(frame);
    frame.depth = depths;

    land::Flora bed;
    const ReedPainter painter(cam, light, false, 1);
    for (const Reed& r : reeds) painter.Emit(r, bed);
    bed.Draw(frame);
}

}  // namespace

FloatImage RenderLakeShoreWithReeds(int width, int height) {
    AtmosphereParams ap;
    ap.sunElevationDeg = 38;
    ap.sunAzimuthDeg = -58;
    ap.haze = 1.6f;
    ap.eyeAltitude = kLakeAltitude + kEyeHeight;
    const Atmosphere air(ap);
    const land::Lighting light(air);
    const Camera cam(width, height, 58, 0.46f, kEyeHeight);
    const CumulusField clouds(SummerClouds(), air, ap.eyeAltitude);
    const auto sky = [&](Vec3 d) {
        Rgb c = air.Sky(d) + air.SunDisc(d);
        const CloudLayer::Sample s = clouds.Trace(d);
        return s.alpha > 0 ? c * (1 - s.alpha) + s.radiance * s.alpha : c;
    };

    HdrFrame frame(width, height);
    land::TraceOptions trace;
    trace.nearDepth = 200;
    trace.farDepth = 6000;
    trace.stepRatio = 0.006f;
    const land::TerrainView view = land::TraceTerrain(cam, Land, trace);
    land::PaintSky(frame, view, [&](float x, float y) { return sky(cam.Ray(x, y)); });
    land::PaintTerrain(frame, view, [&](const land::TerrainPoint& pt) {
        return air.ThroughAir(ShadeFarShore(pt, light), pt.view, pt.distance);
    });
    PaintReeds(frame, cam, light, PaintLake(frame, view, cam, light, sky));

    FilmParams film;
    film.exposure = 2.4f;
    film.glare = 0.02f;
    film.vignette = 0.3f;
    return Develop(frame, film);
}
