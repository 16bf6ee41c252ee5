// A country road climbing a grassy rise to a small whitewashed chapel with a
// bell gable, a quarter of an hour after sunset: the west still glows behind
// the chapel, the road's worn asphalt catches the last light of the sky, and
// a lamp burns inside.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/imagegen/Noise.h"
#include "tools/imagegen/Scenes.h"
#include "tools/imagegen/scenes/LandFlora.h"
#include "tools/imagegen/scenes/SkyWater.h"

using namespace skywater;

namespace {

constexpr float kEyeHeight = 1.65f;
constexpr float kChapelZ = 72;
constexpr float kRoadHalfWidth = 2.1f;

// The road's centre line: it bends right, then back left to the chapel door.
float RoadX(float z) { return 1.2f + 2.6f * std::sin(z / 38) - 3.4f * noise::Smoothstep(40, kChapelZ, z); }
float ChapelX() { return RoadX(kChapelZ) + 0.4f; }

// A rise crowned at the chapel, falling away behind it to a far valley.
float Hill(float z) {
    const float up = 13 * noise::Smoothstep(6, kChapelZ + 6, z);
    const float down = 30 * noise::Smoothstep(kChapelZ + 14, kChapelZ + 260, z);
    return up - down;
}

float Land(float x, float z, float footprint) {
    float h = Hill(z) + 0.6f * FilteredFbm(x / 40, z / 40, footprint / 40, 4, 501) +
              0.04f * FilteredFbm(x / 1.5f, z / 1.5f, footprint / 1.5f, 3, 502);
    // the fields on either side fall away a little from the road
    const float off = std::fabs(x - RoadX(z));
    h -= 0.02f * std::max(off - 3, 0.0f) * std::min(off, 40.0f) / 40 * noise::Smoothstep(kChapelZ + 20, 20, z);
    // far hills on the skyline, dark against the afterglow
    h += noise::Smoothstep(600, 1500, z) * (40 + 70 * FilteredFbm(x / 1800, z / 1800, footprint / 1800, 4, 503));
    // the road is cut level across, crowned a few centimetres
    const float road = noise::Smoothstep(kRoadHalfWidth + 0.6f, kRoadHalfWidth, off) * noise::Smoothstep(kChapelZ + 4, kChapelZ - 2, z);
    const float bed = Hill(z) + 0.6f * FilteredFbm(RoadX(z) / 40, z / 40, footprint / 40, 4, 501) - 0.04f * off * off / 4;
    return Lerp(h, bed, road);
}

// ---------------------------------------------------------------- the chapel

// A convex block as half-spaces n.p <= d in the chapel's own frame
// (x right, y up, z from the front to the back).
struct Plane {
    Vec3 n;
    float d;
};
struct Block {
    std::vector<Plane> planes;
    int material;
};
enum Material { kPlaster = 0, kTiles = 1, kStone = 2, kIron = 3 };

// The plane with this (not yet unit) normal through a point.
Plane Through(Vec3 normal, Vec3 point) {
    const Vec3 n = Normalize(normal);
    return {n, Dot(n, point)};
}

Block Box(Vec3 lo, Vec3 hi, int material) {
    return {{{{1, 0, 0}, hi.x}, {{-1, 0, 0}, -lo.x}, {{0, 1, 0}, hi.y}, {{0, -1, 0}, -lo.y}, {{0, 0, 1}, hi.z}, {{0, 0, -1}, -lo.z}},
            material};
}

// Entry distance and normal of a ray in a convex block; false if it misses.
bool Enter(const Block& b, Vec3 o, Vec3 d, float& t, Vec3& normal) {
    float t0 = -1e30f, t1 = 1e30f;
    for (const Plane& p : b.planes) {
        const float denom = Dot(p.n, d), dist = p.d - Dot(p.n, o);
        if (std::fabs(denom) < 1e-9f) {
            if (dist < 0) return false;
            continue;
        }
        const float tp = dist / denom;
        if (denom < 0) {
            if (tp > t0) {
                t0 = tp;
                normal = p.n;
            }
        } else {
            t1 = std::min(t1, tp);
        }
    }
    if (t0 > t1 || t1 <= 0 || t0 <= 0) return false;
    t = t0;
    return true;
}

class Chapel {
public:
    Chapel(Vec3 foot, float yawDeg) : foot_(foot), cos_(std::cos(yawDeg * kPi / 180)), sin_(std::sin(yawDeg * kPi / 180)) {
        const float w = 2.9f, len = 8.5f, wall = 4.6f, pitch = 0.62f, eave = 0.35f;
        const float ridge = wall + (w + eave) * pitch;
        blocks_.push_back(Box({-w, -1.5f, 0}, {w, wall, len}, kPlaster));
        // the roof: a prism over the nave with its eaves and its gable ends
        const Vec3 ridgeLine{0, ridge, 0};
        blocks_.push_back({{Through({pitch, 1, 0}, ridgeLine), Through({-pitch, 1, 0}, ridgeLine),
                            {{0, -1, 0}, -(wall - 0.25f)}, {{0, 0, 1}, len + 0.3f}, {{0, 0, -1}, 0.1f}},
                           kTiles});
        // the bell gable rising from the front wall to a point
        const float gw = 1.5f, gTop = ridge + 2.6f;
        const Vec3 point{0, gTop, 0};
        blocks_.push_back({{{{1, 0, 0}, gw}, {{-1, 0, 0}, gw}, {{0, 0, 1}, 0.55f}, {{0, 0, -1}, 0.12f},
                            {{0, -1, 0}, -(wall - 0.5f)}, Through({0.55f, 1, 0}, point), Through({-0.55f, 1, 0}, point)},
                           kPlaster});
        gableTop_ = gTop;
        bellY_ = ridge + 0.55f;
        // an iron cross on the point, and the stone step at the door
        blocks_.push_back(Box({-0.05f, gTop - 0.1f, 0.15f}, {0.05f, gTop + 1.0f, 0.27f}, kIron));
        blocks_.push_back(Box({-0.32f, gTop + 0.55f, 0.15f}, {0.32f, gTop + 0.65f, 0.27f}, kIron));
        blocks_.push_back(Box({-1.1f, -1.5f, -0.55f}, {1.1f, 0.18f, 0.02f}, kStone));
        wall_ = wall;
    }

    struct Hit {
        float t = 1e30f;
        Vec3 local, normal;  // chapel frame
        int material = -1;
    };
    Hit Trace(Vec3 o, Vec3 d) const {
        const Vec3 lo = ToLocal(o - foot_), ld = ToLocal(d);
        Hit best;
        for (const Block& b : blocks_) {
            float t;
            Vec3 n;
            if (!Enter(b, lo, ld, t, n) || t >= best.t) continue;
            const Vec3 p = lo + ld * t;
            // the bell opening goes right through the gable
            if (&b == &blocks_[2] && InBellArch(p.x, p.y)) continue;
            best = {t, p, n, b.material};
        }
        // the bell hangs in its arch
        const Vec3 bell{0, bellY_ + 0.35f, 0.2f};
        const Vec3 oc = lo - bell;
        const float bq = Dot(oc, ld), disc = bq * bq - (Dot(oc, oc) - 0.3f * 0.3f);
        if (disc > 0) {
            const float t = -bq - std::sqrt(disc);
            if (t > 0 && t < best.t) best = {t, lo + ld * t, Normalize(lo + ld * t - bell), kIron};
        }
        return best;
    }
    Vec3 ToWorld(Vec3 v) const { return {v.x * cos_ + v.z * sin_, v.y, -v.x * sin_ + v.z * cos_}; }
    Vec3 Foot() const { return foot_; }
    float Wall() const { return wall_; }
    float GableTop() const { return gableTop_; }

    bool InBellArch(float x, float y) const {
        const float half = 0.55f, sill = bellY_ - 0.2f, spring = bellY_ + 0.9f;
        if (std::fabs(x) > half || y < sill) return false;
        return y < spring || x * x + (y - spring) * (y - spring) < half * half;
    }

private:
    Vec3 ToLocal(Vec3 v) const { return {v.x * cos_ - v.z * sin_, v.y, v.x * sin_ + v.z * cos_}; }
    Vec3 foot_;
    float cos_, sin_;
    std::vector<Block> blocks_;
    float wall_ = 0, gableTop_ = 0, bellY_ = 0;
};

// Radiance of the chapel where a ray meets it: whitewash gone grey in the
// dusk, terracotta tiles, the door and the windows with lamplight inside.
Rgb ShadeChapel(const Chapel& chapel, const Chapel::Hit& hit, const Atmosphere& air) {
    const Vec3 p = hit.local, n = hit.normal;
    const Vec3 worldNormal = chapel.ToWorld(n);
    const Rgb sky = air.SkyAmbient(worldNormal);
    const Rgb lamp = Rgb{1.0f, 0.55f, 0.22f} * 0.06f;
    switch (hit.material) {
        case kTiles: {
            // courses of round tiles run down the slope
            const float course = 0.5f + 0.5f * std::sin(p.x / 0.19f * 6.2831853f);
            const float row = std::fmod(std::fabs(p.z) / 0.42f, 1.0f);
            const float shade = 0.72f + 0.28f * course - 0.25f * noise::Smoothstep(0.8f, 1.0f, row);
            const Rgb tile = Swatch(0.55f, 0.34f, 0.25f) * (shade * (0.8f + 0.3f * FilteredFbm(p.x * 2, p.z * 2, 0, 3, 511)));
            return tile * sky;
        }
        case kIron:
            return Swatch(0.12f, 0.11f, 0.10f) * sky;
        case kStone:
            return Swatch(0.50f, 0.48f, 0.44f) * sky * (0.85f + 0.2f * FilteredFbm(p.x * 3, p.z * 3, 0, 3, 512));
        default:
            break;
    }
    // plaster, with rain streaks and a damp foot
    const float along = std::fabs(n.z) > 0.5f ? p.x : p.z;
    const float streaks = 0.5f + 0.5f * FilteredFbm(along * 3, p.y * 0.25f, 0, 4, 513);
    const float damp = noise::Smoothstep(0.9f, 0.0f, p.y + 0.3f * FilteredFbm(along, 0.5f, 0, 2, 514));
    Rgb plaster = Swatch(0.86f, 0.84f, 0.78f) * (0.86f + 0.14f * streaks) * (1 - 0.35f * damp);
    const bool front = n.z < -0.5f;
    const bool side = std::fabs(n.x) > 0.5f;
    // the door: an arch of dark wood standing ajar, lamplight in the gap
    const bool door = std::fabs(p.x) < 0.75f && p.y > 0.18f &&
                      (p.y < 1.95f || p.x * p.x + (p.y - 1.95f) * (p.y - 1.95f) < 0.75f * 0.75f);
    if (front && door) {
        if (p.x > 0.42f && p.x < 0.62f) return lamp * 9.0f;  // the gap
        const float planks = 0.8f + 0.2f * std::sin(p.x * 40);
        return Swatch(0.25f, 0.16f, 0.10f) * sky * planks;
    }
    // a round window over the door and two small arched ones along the side
    if (front && p.x * p.x + (p.y - 3.45f) * (p.y - 3.45f) < 0.3f * 0.3f) return lamp * 6.0f;
    if (side) {
        for (float wz : {2.4f, 5.8f}) {
            const float dz = p.z - wz;
            if (std::fabs(dz) < 0.28f && p.y > 2.0f && (p.y < 2.9f || dz * dz + (p.y - 2.9f) * (p.y - 2.9f) < 0.28f * 0.28f))
                return lamp * 5.0f;
        }
    }
    // eaves and reveals hold a little shade
    const float underEave = noise::Smoothstep(chapel.Wall() - 0.6f, chapel.Wall(), p.y) * (side ? 0.4f : 0.0f);
    return plaster * sky * (1 - underEave);
}

std::vector<CloudLayer> DuskClouds(const Atmosphere& air) {
    CloudLayerParams high;  // a sheet of altocumulus still in the sun
    high.altitude = 6500;
    high.thickness = 350;
    high.scale = 4200;
    high.coverage = 0.38f;
    high.density = 0.025f;
    high.stretch = 2.4f;
    high.windAzimuthDeg = 60;
    high.softness = 0.4f;
    high.detail = 0.5f;
    high.extent = 160e3f;
    high.seed = 531;
    return {CloudLayer(high, air)};
}

// The chapel, traced on its own and laid into the frame by depth, with 3 x 3
// rays a pixel.
void LayInChapel(HdrFrame& frame, const Camera& cam, const Chapel& chapel, const Atmosphere& air) {
    const Vec3 eye{0, cam.eyeHeight, 0};
    const Vec3 c = chapel.Foot();
    const float reach = 9;
    const float x0 = cam.ColumnOf(c + Vec3{-reach, 0, 0}), x1 = cam.ColumnOf(c + Vec3{reach, 0, 0});
    const float y0 = cam.RowOf(c + Vec3{0, chapel.GableTop() + 1.5f, 0}), y1 = cam.RowOf(c + Vec3{0, -1.5f, -reach});
    constexpr int kSub = 3;
    for (int y = std::max(0, int(y0)); y <= std::min(frame.height - 1, int(y1)); ++y)
        for (int x = std::max(0, int(x0)); x <= std::min(frame.width - 1, int(x1)); ++x) {
            Rgb sum{};
            int hits = 0;
            for (int j = 0; j < kSub; ++j)
                for (int i = 0; i < kSub; ++i) {
                    const Vec3 d = cam.Ray(float(x) + (float(i) + 0.5f) / kSub, float(y) + (float(j) + 0.5f) / kSub);
                    const Chapel::Hit hit = chapel.Trace(eye, d);
                    if (hit.material < 0 || hit.t > frame.DepthAt(x, y)) continue;
                    sum = sum + air.ThroughAir(ShadeChapel(chapel, hit, air), d, hit.t);
                    ++hits;
                }
            if (hits == 0) continue;
            // where the land stood in front, only the chapel's share replaces it
            frame.At(x, y) = frame.At(x, y) * (1 - float(hits) / (kSub * kSub)) + sum * (1.0f / (kSub * kSub));
        }
}

// A post-and-wire fence along the left verge, leaning a little here and there.
void BuildFence(const Camera& cam, const land::Lighting& light, land::Flora& flora) {
    const Vec3 eye{0, cam.eyeHeight, 0};
    const Rgb wood = Swatch(0.30f, 0.26f, 0.22f);
    const Rgb wire = Swatch(0.35f, 0.35f, 0.36f);
    auto lit = [&](Rgb albedo, Vec3 p, Vec3 normal) {
        const land::LitPair light0{light.Ambient(albedo, normal, 1), {}};
        return land::ThroughAir(*light.air, light0, Normalize(p - eye), Length(p - eye));
    };
    auto node = [&](Vec3 p, float width, Rgb albedo, Vec3 normal, land::RibbonNode& out) {
        land::Projection at;
        if (!land::Project(cam, p, at)) return false;
        out.x = at.x;
        out.y = at.y;
        out.halfWidth = 0.5f * width * at.scale;
        out.light = lit(albedo, p, normal);
        return true;
    };
    std::vector<Vec3> tops;
    for (int i = 0; i < 26; ++i) {
        const float z = 3.0f + 2.6f * float(i);
        const float x = RoadX(z) - kRoadHalfWidth - 0.9f + 0.1f * (noise::Random01(i, 0, 541) - 0.5f);
        const Vec3 foot{x, Land(x, z, 0.01f) - 0.05f, z};
        const float lean = 0.06f * (noise::Random01(i, 1, 541) - 0.5f);
        const Vec3 top = foot + Vec3{lean, 1.15f + 0.1f * noise::Random01(i, 2, 541), 0};
        tops.push_back(top);
        std::vector<land::RibbonNode> post(2);
        if (!node(foot, 0.1f, wood, {0, 0, -1}, post[0]) || !node(top, 0.09f, wood, {0, 0.3f, -1}, post[1])) continue;
        flora.AddRibbon(Length(foot - eye), post, land::RibbonLook{});
    }
    // two strands of wire sagging between the posts
    for (float drop : {0.12f, 0.55f})
        for (std::size_t i = 0; i + 1 < tops.size(); ++i) {
            std::vector<land::RibbonNode> strand(5);
            bool seen = true;
            for (int k = 0; k < 5; ++k) {
                const float s = float(k) / 4;
                const Vec3 p = tops[i] + (tops[i + 1] - tops[i]) * s - Vec3{0, drop + 0.06f * s * (1 - s) * 4, 0};
                seen = seen && node(p, 0.004f, wire, {0, 1, 0}, strand[k]);
            }
            if (seen) flora.AddRibbon(Length(tops[i] - eye), strand, land::RibbonLook{});
        }
}

}  // namespace

FloatImage RenderRoadToChapelAtDusk(int width, int height) {
    AtmosphereParams ap;
    ap.sunElevationDeg = -1.6f;
    ap.sunAzimuthDeg = -28;
    ap.haze = 1.8f;
    ap.eyeAltitude = 420;
    const Atmosphere air(ap);
    const land::Lighting light(air);
    const Camera cam(width, height, 54, 0.6f, kEyeHeight + Land(RoadX(0), 0, 0.01f));
    const float pixelAngle = 1 / cam.focal;
    const std::vector<CloudLayer> clouds = DuskClouds(air);

    HdrFrame frame(width, height);
    land::TraceOptions trace;
    trace.nearDepth = 1;
    trace.farDepth = 9000;
    trace.stepRatio = 0.005f;
    const land::TerrainView view = land::TraceTerrain(cam, Land, trace);
    land::PaintSky(frame, view, [&](float x, float y) {
        return SkyWithClouds(cam.Ray(x, y), air, clouds, ap.eyeAltitude, pixelAngle);
    });

    land::Meadow meadow;
    meadow.lush = Swatch(0.26f, 0.36f, 0.14f);
    meadow.dry = Swatch(0.48f, 0.46f, 0.26f);
    meadow.dark = Swatch(0.15f, 0.22f, 0.09f);
    meadow.dryness = 0.4f;
    const Rgb asphalt = Swatch(0.26f, 0.25f, 0.24f);
    land::PaintTerrain(frame, view, [&](const land::TerrainPoint& pt) {
        const Vec3 p = pt.position;
        const float footprint = pt.footprint * pt.stretch;
        const float off = std::fabs(p.x - RoadX(p.z));
        const float onRoad = noise::Smoothstep(kRoadHalfWidth + 0.05f, kRoadHalfWidth - 0.1f,
                                               off + 0.12f * FilteredFbm(p.x * 3, p.z * 3, footprint * 3, 3, 521)) *
                             noise::Smoothstep(kChapelZ + 2, kChapelZ - 3, p.z);
        Rgb surface = light.Matte(meadow.Albedo(p.x, p.z, footprint), pt.normal, 0, 0.8f);
        if (onRoad > 0) {
            // worn asphalt: grit, patches, a paler strip where the wheels run
            const float grit = FilteredFbm(p.x * 25, p.z * 25, footprint * 25, 3, 522);
            const float patches = FilteredFbm(p.x / 3, p.z / 3, footprint / 3, 3, 523);
            const float wheels = noise::Smoothstep(0.7f, 0.3f, std::fabs(off - 1.0f));
            const Rgb albedo = asphalt * (0.85f + 0.2f * grit + 0.15f * patches + 0.12f * wheels);
            // the polished surface mirrors the bright western sky, blurred
            const Vec3 r = Reflect(pt.view, pt.normal);
            const float f = 0.04f + 0.5f * std::pow(1 - Clamp01(-Dot(pt.view, pt.normal)), 5.0f);
            const Rgb sheen = air.Sky(Normalize({r.x, std::max(r.y, 0.03f) + 0.08f, r.z})) * (f * 0.6f);
            surface = Mix(surface, light.Matte(albedo, pt.normal, 0, 1) + sheen, onRoad);
        }
        return air.ThroughAir(surface, pt.view, pt.distance);
    });

    const Chapel chapel({ChapelX(), Land(ChapelX(), kChapelZ, 0.01f), kChapelZ}, -24);
    LayInChapel(frame, cam, chapel, air);

    // Two old trees by the chapel and grass along the verges, all in the dusk.
    land::Flora flora;
    land::TreeShape shape;
    shape.height = 11;
    shape.crownBase = 2.6f;
    shape.crownRadius = 4.5f;
    shape.trunkRadius = 0.3f;
    shape.attractors = 1200;
    shape.leafDensity = 1.4f;
    const Vec3 treeA{ChapelX() + 8.5f, 0, kChapelZ + 9}, treeB{ChapelX() - 15, 0, kChapelZ + 22};
    const land::Tree left(shape, {treeB.x, Land(treeB.x, treeB.z, 0.01f) - 0.1f, treeB.z}, 41);
    shape.height = 9;
    shape.crownRadius = 4;
    const land::Tree right(shape, {treeA.x, Land(treeA.x, treeA.z, 0.01f) - 0.1f, treeA.z}, 43);
    left.Emit(cam, light, flora);
    right.Emit(cam, light, flora);
    land::GrassSowing sowing;
    sowing.nearDepth = 2;
    sowing.farDepth = 26;
    const auto verge = [&](float x, float z, float fp) {
        // no grass on the road
        return std::fabs(x - RoadX(z)) < kRoadHalfWidth + 0.15f ? -10.0f : Land(x, z, fp);
    };
    land::SowGrass(cam, light, verge, meadow, sowing, [](Vec3) { return 0.0f; }, flora);
    BuildFence(cam, light, flora);
    flora.Draw(frame);

    FilmParams film;
    film.exposure = 36;
    film.glare = 0.03f;
    film.vignette = 0.32f;
    film.gradStops = 2.2f;
    film.gradRow = 0.42f;
    film.gradSoftness = 0.14f;
    return Develop(frame, film);
}
