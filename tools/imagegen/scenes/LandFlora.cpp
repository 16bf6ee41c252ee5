#include "tools/imagegen/scenes/LandFlora.h"

#include <algorithm>
#include <cmath>

#include "tools/imagegen/Noise.h"

namespace land {

using skywater::Clamp01;
using skywater::Cross;
using skywater::Dot;
using skywater::Length;
using skywater::Lerp;
using skywater::Luminance;
using skywater::Normalize;

namespace {
// Plane gradient noise (the table-driven kind, cheaper than noise::Gradient's).
float Noise2(float x, float y, std::uint32_t seed) { return skywater::GradientD(x, y, seed).value; }

// Smooth value noise in -1..1 from four lattice hashes: cheap enough for
// every pixel of every strip.
float ValueNoise(float x, float y, std::uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y);
    const auto ix = std::int32_t(fx), iy = std::int32_t(fy);
    const float u = x - fx, v = y - fy;
    const float su = u * u * (3 - 2 * u), sv = v * v * (3 - 2 * v);
    const float a = noise::Random01(ix, iy, seed), b = noise::Random01(ix + 1, iy, seed);
    const float c = noise::Random01(ix, iy + 1, seed), d = noise::Random01(ix + 1, iy + 1, seed);
    return 2 * Lerp(Lerp(a, b, su), Lerp(c, d, su), sv) - 1;
}

// Deterministic uniform numbers for the i-th draw of stream `stream`.
float Uniform(std::uint32_t seed, int stream, int i) { return noise::Random01(i, stream, seed); }

Vec3 RandomUnit(std::uint32_t seed, int stream, int i) {
    const float z = Uniform(seed, stream, i) * 2 - 1;
    const float a = Uniform(seed, stream + 1, i) * 6.2831853f;
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(a), z, r * std::sin(a)};
}
}  // namespace

// ---------------------------------------------------------------- seeing

bool Project(const Camera& camera, Vec3 point, Projection& out) {
    if (point.z <= 1e-3f) return false;
    out.x = camera.ColumnOf(point);
    out.y = camera.RowOf(point);
    out.distance = Length(point - Eye(camera));
    out.scale = camera.focal / point.z;
    return true;
}

Lighting::Lighting(const Atmosphere& atmosphere, float altitude)
    : air(&atmosphere), toSun(atmosphere.SunDirection()), sun(atmosphere.Sunlight(altitude)) {}

Rgb Lighting::Ambient(Rgb albedo, Vec3 normal, float occlusion) const {
    return albedo * air->SkyAmbient(normal) * occlusion;
}

Rgb Lighting::Matte(Rgb albedo, Vec3 normal, float shadow, float occlusion) const {
    const float facing = std::max(0.0f, Dot(normal, toSun));
    return albedo * (sun * (facing * shadow / skywater::kPi)) + Ambient(albedo, normal, occlusion);
}

LitPair ThroughAir(const Atmosphere& air, LitPair light, Vec3 dir, float distance) {
    const Atmosphere::Haze haze = air.AerialPerspective(dir, distance);
    return {light.ambient * haze.transmittance + haze.inscatter, light.direct * haze.transmittance};
}

float GroundHaze::Transmittance(Vec3 eye, Vec3 point) const {
    const float distance = Length(point - eye);
    const float a = (eye.y - floorY) / thickness, b = (point.y - floorY) / thickness;
    // Mean density along a straight path through an exponential layer.
    const float mean = std::fabs(b - a) < 1e-4f ? std::exp(-a) : (std::exp(-a) - std::exp(-b)) / (b - a);
    return std::exp(-density * distance * mean);
}

Rgb GroundHaze::Apply(Rgb radiance, Vec3 eye, Vec3 point, Rgb horizon) const {
    return Mix(horizon, radiance, Transmittance(eye, point));
}

Rgb GroundHaze::Seen(const Atmosphere& air, Vec3 eye, Rgb radiance, Vec3 point) const {
    const Vec3 d = Normalize(point - eye);
    const Rgb horizon = air.Sky(Normalize({d.x, 0.015f, d.z}));
    return Apply(SeenThroughAir(air, eye, radiance, point), eye, point, horizon);
}

// ---------------------------------------------------------------- terrain

namespace {

std::vector<float> DepthSchedule(const TraceOptions& options) {
    std::vector<float> depths;
    for (float t = options.nearDepth; t < options.farDepth; t += std::max(options.minStep, t * options.stepRatio))
        depths.push_back(t);
    depths.push_back(options.farDepth);
    return depths;
}

// Where a pixel row's ray meets the land between two samples, the land taken
// as straight between them: the fraction of the way from the first.
float CrossingFraction(float t0, float h0, float t1, float h1, float eyeHeight, float slope) {
    const float rise = (h1 - h0) / (t1 - t0);
    const float denominator = slope - rise;
    if (std::fabs(denominator) < 1e-9f) return 1;
    const float t = (h0 - rise * t0 - eyeHeight) / denominator;
    return Clamp01((t - t0) / (t1 - t0));
}

struct ColumnHit {
    int sample = 1;  // the hit lies between sample - 1 and sample
    float fraction = 0;
};

// Horizontal direction through an image column; its forward component is 1,
// so the point at depth t is eye + direction * t.
Vec3 ColumnDirection(const Camera& camera, float x) { return {(x - 0.5f * float(camera.width)) / camera.focal, 0, 1}; }

// Marches every image column outwards on one schedule of depths, so that the
// heights of neighbouring columns at the same depth give the lateral slope.
class ColumnTracer {
public:
    ColumnTracer(const Camera& camera, const HeightField& field, const TraceOptions& options)
        : camera_(camera), field_(field), options_(options), depths_(DepthSchedule(options)),
          samples_(int(depths_.size())), w_(camera.width), h_(camera.height),
          heights_(std::size_t(w_) * samples_, 0.0f), computed_(w_, 0), hits_(std::size_t(w_) * h_),
          topRow_(w_, h_), skyline_(w_, float(h_)), skylineSample_(w_, 1) {
        for (int x = 0; x < w_; ++x) March(x);
        ReachNeighbours();
    }

    TerrainView View() const {
        TerrainView view;
        view.width = w_;
        view.height = h_;
        view.coverage.assign(std::size_t(w_) * h_, 0.0f);
        view.points.resize(std::size_t(w_) * h_);
        for (int x = 0; x < w_; ++x) {
            for (int y = topRow_[x]; y < h_; ++y) {
                view.points[std::size_t(y) * w_ + x] = Point(x, hits_[std::size_t(y) * w_ + x]);
                view.coverage[std::size_t(y) * w_ + x] = 1;
            }
            // On the crest a pixel shows land for the part of it below the skyline.
            const ColumnHit crest{skylineSample_[x], 1};
            for (int y = std::max(int(std::floor(skyline_[x])), 0); y <= topRow_[x] && y < h_; ++y) {
                if (y < topRow_[x]) view.points[std::size_t(y) * w_ + x] = Point(x, crest);
                view.coverage[std::size_t(y) * w_ + x] = Clamp01(float(y) + 1 - skyline_[x]);
            }
        }
        return view;
    }

private:
    float HeightAt(int x, int k) const {
        const Vec3 d = ColumnDirection(camera_, float(x) + 0.5f);
        float footprint = depths_[k] * Length(d) / camera_.focal;
        if (options_.detailToStep && k + 1 < samples_) footprint = std::max(footprint, 0.5f * (depths_[k + 1] - depths_[k]));
        return field_(d.x * depths_[k], d.z * depths_[k], footprint);
    }
    float* Column(int x) { return &heights_[std::size_t(x) * samples_]; }
    const float* Column(int x) const { return &heights_[std::size_t(x) * samples_]; }

    // Out from the eye until every row of the column has met the land (or
    // the schedule ends): each row's hit, and the column's skyline.
    void March(int x) {
        float* column = Column(x);
        const float eyeY = camera_.eyeHeight;
        int row = h_ - 1, k = 0;
        for (; k < samples_ && row >= 0; ++k) {
            column[k] = HeightAt(x, k);
            const float y = camera_.horizonRow - (column[k] - eyeY) * camera_.focal / depths_[k];
            for (; row >= 0 && y < float(row) + 0.5f; --row) {
                ColumnHit& hit = hits_[std::size_t(row) * w_ + x];
                hit.sample = std::max(k, 1);
                const float slope = (camera_.horizonRow - (float(row) + 0.5f)) / camera_.focal;
                hit.fraction = k == 0 ? 0 : CrossingFraction(depths_[k - 1], column[k - 1], depths_[k], column[k], eyeY, slope);
            }
            if (y < skyline_[x]) {
                skyline_[x] = y;
                skylineSample_[x] = std::max(k, 1);
            }
        }
        computed_[x] = std::max(k, 2);
        for (int j = k; j < computed_[x]; ++j) column[j] = HeightAt(x, j);
        topRow_[x] = row + 1;
    }

    // The lateral slope needs the neighbours' heights as far as a column went.
    void ReachNeighbours() {
        const std::vector<int> reach = computed_;
        for (int x = 0; x < w_; ++x) {
            const int need = std::min(samples_, std::max(x > 0 ? reach[x - 1] : 0, x + 1 < w_ ? reach[x + 1] : 0) + 1);
            for (int k = computed_[x]; k < need; ++k) Column(x)[k] = HeightAt(x, k);
            computed_[x] = std::max(computed_[x], need);
        }
    }

    Vec3 SampleNormal(int x, int k) const {
        const float* column = Column(x);
        const int k0 = std::max(k - 1, 0), k1 = std::min(k + 1, computed_[x] - 1);
        const Vec3 d = ColumnDirection(camera_, float(x) + 0.5f);
        const float horizontal = Length(d);
        const float along = (column[k1] - column[k0]) / std::max((depths_[k1] - depths_[k0]) * horizontal, 1e-6f);
        const int xl = std::max(x - 1, 0), xr = std::min(x + 1, w_ - 1);
        auto lateral = [&](int c) { return k < computed_[c] ? Column(c)[k] : column[k]; };
        // Neighbouring columns at the same depth lie depth / focal apart along x.
        const float across = (lateral(xr) - lateral(xl)) / std::max(float(xr - xl) * depths_[k] / camera_.focal, 1e-6f);
        // The gradient from the slopes along the column and along x.
        const float gz = (along - d.x / horizontal * across) / (d.z / horizontal);
        return Normalize({-across, 1, -gz});
    }

    TerrainPoint Point(int x, const ColumnHit& hit) const {
        const Vec3 d = ColumnDirection(camera_, float(x) + 0.5f);
        const float* column = Column(x);
        const int k = hit.sample;
        const float t = Lerp(depths_[k - 1], depths_[k], hit.fraction);
        const Vec3 eye = Eye(camera_);
        TerrainPoint point;
        point.position = {d.x * t, Lerp(column[k - 1], column[k], hit.fraction), t};
        point.normal = Normalize(SampleNormal(x, k - 1) * (1 - hit.fraction) + SampleNormal(x, k) * hit.fraction);
        point.distance = Length(point.position - eye);
        point.view = (point.position - eye) * (1 / point.distance);
        point.footprint = t * Length(d) / camera_.focal;
        point.stretch = 1 / std::max(std::fabs(Dot(point.view, point.normal)), 0.02f);
        return point;
    }

    const Camera& camera_;
    const HeightField& field_;
    const TraceOptions& options_;
    const std::vector<float> depths_;
    const int samples_, w_, h_;
    std::vector<float> heights_;  // column by column, sample by sample
    std::vector<int> computed_;   // samples known in each column
    std::vector<ColumnHit> hits_;
    std::vector<int> topRow_;     // topmost row whose centre sees land
    std::vector<float> skyline_;  // highest image row the land reaches, fractional
    std::vector<int> skylineSample_;
};

}  // namespace

TerrainView TraceTerrain(const Camera& camera, const HeightField& field, const TraceOptions& options) {
    return ColumnTracer(camera, field, options).View();
}

Vec3 DetailNormal(const HeightField& field, float x, float z, float footprint) {
    const float e = std::max(footprint, 1e-3f);
    const float h = field(x, z, footprint);
    const float dx = (field(x + e, z, footprint) - h) / e, dz = (field(x, z + e, footprint) - h) / e;
    return Normalize({-dx, 1, -dz});
}

void SetLandDepth(HdrFrame& frame, const TerrainView& view) {
    for (std::size_t i = 0; i < view.points.size(); ++i)
        if (view.coverage[i] >= 0.5f) frame.depth[i] = view.points[i].distance;
}

void PaintSky(HdrFrame& frame, const TerrainView& view, const std::function<Rgb(float x, float y)>& sky,
              const PlantCover* cover) {
    // The sky is shaded on every second pixel of every second row; a pixel in
    // between is interpolated where its neighbours agree closely, and shaded
    // itself where they do not (the edges of clouds, the sun).
    const int w = view.width, h = view.height;
    const int cw = w / 2 + 1, ch = h / 2 + 1;
    std::vector<Rgb> coarse(std::size_t(cw) * ch);
    std::vector<char> known(coarse.size(), 0);
    auto sample = [&](int i, int j) -> const Rgb& {
        const std::size_t at = std::size_t(j) * cw + i;
        if (!known[at]) {
            coarse[at] = sky(float(2 * i) + 0.5f, float(2 * j) + 0.5f);
            known[at] = 1;
        }
        return coarse[at];
    };
    auto agree = [](const Rgb& a, const Rgb& b) {
        const float scale = 0.04f * (Luminance(a) + Luminance(b)) + 1e-6f;
        return std::fabs(a.r - b.r) < scale && std::fabs(a.g - b.g) < scale && std::fabs(a.b - b.b) < scale;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (view.CoverageAt(x, y) >= 1 || (cover && cover->Hidden(float(x), float(y)))) continue;
            const int i0 = x / 2, j0 = y / 2, i1 = i0 + (x & 1), j1 = j0 + (y & 1);
            Rgb& out = frame.At(x, y);
            if (2 * i1 >= w || 2 * j1 >= h) {
                out = sky(float(x) + 0.5f, float(y) + 0.5f);
                continue;
            }
            const Rgb& a = sample(i0, j0);
            if (i1 == i0 && j1 == j0) {
                out = a;
                continue;
            }
            const Rgb& b = sample(i1, j0);
            const Rgb& c = sample(i0, j1);
            const Rgb& d = sample(i1, j1);
            if (agree(a, d) && agree(b, c) && agree(a, b))
                out = (a + b + c + d) * 0.25f;
            else
                out = sky(float(x) + 0.5f, float(y) + 0.5f);
        }
}

void PaintTerrain(HdrFrame& frame, const TerrainView& view, const TerrainShader& shade, const PlantCover* cover) {
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x) {
            const float share = view.CoverageAt(x, y);
            if (share <= 0 || (cover && cover->Hidden(float(x), float(y)))) continue;
            const TerrainPoint& point = view.At(x, y);
            Rgb& dst = frame.At(x, y);
            dst = Mix(dst, shade(point), share);
            if (share >= 0.5f) frame.DepthAt(x, y) = point.distance;
        }
}

// ---------------------------------------------------------------- volcano

Volcano::Slope Volcano::Gullies(float x, float z, float footprint) const {
    const float r2 = std::max(x * x + z * z, 1.0f), r = std::sqrt(r2);
    const float theta = std::atan2(x, -z);
    // Noise over (angle, log radius): the gullies run down the fall line and
    // widen downhill; a few deep barrancas, more and more shallow ones.
    constexpr float kAround = 16, kDown = 1.5f;
    const float around = theta * kAround, down = std::log(r + 200.0f) * kDown;
    // How (around, down) change with x and z.
    const float aroundX = -z / r2 * kAround, aroundZ = x / r2 * kAround;
    const float downX = kDown * x / (r * (r + 200)), downZ = kDown * z / (r * (r + 200));
    const float angularFootprint = footprint / r * kAround;
    Slope sum;
    float amplitude = 1, frequency = 1, norm = 0;
    for (int i = 0; i < 5; ++i) {
        const float weight = 1 - noise::Smoothstep(0.25f, 0.5f, frequency * angularFootprint);
        if (weight > 0) {
            const skywater::NoiseD g = skywater::GradientD(around * frequency, down * frequency, seed + 11U * std::uint32_t(i));
            // Each gully's depth varies down the mountain and from one to the next.
            const skywater::NoiseD d = skywater::GradientD(around * frequency * 0.5f + 7, down * frequency * 2, seed + 13U * std::uint32_t(i));
            const float n = 1 - std::fabs(g.value), depth = 0.5f + 0.5f * d.value;
            const float sign = g.value < 0 ? 1.0f : -1.0f;  // d|g| = sign(g) dg, and n = 1 - |g|
            // d(n^2 depth) over d(around) and d(down), per unit of the noise's own coordinates.
            const float byAround = (2 * n * sign * g.dx * depth + n * n * 0.25f * d.dx) * frequency;
            const float byDown = (2 * n * sign * g.dy * depth + n * n * 0.5f * 2 * d.dy) * frequency;
            const float a = amplitude * weight;
            sum.height += a * n * n * depth;
            sum.dx += a * (byAround * aroundX + byDown * downX);
            sum.dz += a * (byAround * aroundZ + byDown * downZ);
        }
        norm += amplitude * 0.5f;
        amplitude *= 0.55f;
        frequency *= 2.3f;
    }
    return {sum.height / norm, sum.dx / norm, sum.dz / norm};
}

float Volcano::RidgeOffset(float x) const {
    const float half = 0.5f * ridgeLength;
    return x > half ? x - half : (x < -half ? x + half : 0.0f);
}

float Volcano::Height(float x, float z, float footprint) const { return Evaluate(x, z, footprint, false).height; }

Vec3 Volcano::Normal(float x, float z, float footprint) const {
    const Slope s = Evaluate(x, z, footprint, true);
    return Normalize({-s.dx, 1, -s.dz});
}

Volcano::Slope Volcano::Evaluate(float x, float z, float footprint, bool withSlope) const {
    // Slopes leave out the gentle change of the envelopes (steepness, apron),
    // which the pixel never sees next to the detail they carry.
    const float stretchedX = RidgeOffset(x);
    const float r = std::sqrt(stretchedX * stretchedX + z * z);
    if (r >= baseRadius) return {};
    const float u = 1 - r / baseRadius;
    const float rx = r > 0 ? stretchedX / r : 0, rz = r > 0 ? z / r : 0;
    // Concave profile: steep near the summit, spreading into a wide apron.
    Slope out;
    out.height = height * (0.8f * std::pow(u, 2.2f) + 0.2f * std::pow(u, 6.0f));
    const float byR = -height / baseRadius * (0.8f * 2.2f * std::pow(u, 1.2f) + 1.2f * std::pow(u, 5.0f));
    out.dx = byR * rx;
    out.dz = byR * rz;
    // A ridge's crest rises and falls into several summits along its length.
    if (ridgeLength > 0) {
        const float waves = 1 + 0.16f * skywater::FilteredFbm(x / (ridgeLength * 0.3f), 0.37f, footprint / (ridgeLength * 0.3f), 4, seed + 31U);
        out = {out.height * waves, out.dx * waves, out.dz * waves};
    }
    if (craterRadius > 0) out.height -= noise::Smoothstep(craterRadius, craterRadius * 0.35f, r) * craterDepth;
    const float steepness = noise::Smoothstep(0.02f, 0.35f, u) * noise::Smoothstep(1.0f, 0.85f, u);
    if (steepness > 0) {
        const Slope g = Gullies(stretchedX, z, footprint);
        const float k = gullies * steepness * height * 0.05f;
        out.height += k * g.height;
        out.dx += k * g.dx;
        out.dz += k * g.dz;
    }
    // A lumpy apron, and crags that grow rougher towards the top.
    const float scale = baseRadius * 0.3f;
    const float k = height * 0.045f * ruggedness * (0.3f + u) * noise::Smoothstep(0, 0.15f, u);
    if (withSlope) {
        const skywater::NoiseD n = skywater::FilteredFbmD(x / scale, z / scale, footprint / scale, 9, seed + 7U);
        out.height += k * n.value;
        out.dx += k * n.dx / scale;
        out.dz += k * n.dy / scale;
    } else {
        out.height += k * skywater::FilteredFbm(x / scale, z / scale, footprint / scale, 9, seed + 7U);
    }
    out.height = std::max(out.height, 0.0f);
    return out;
}

float Volcano::Snow(Vec3 local, Vec3 normal, float snowLine, float footprint) const {
    const float scale = baseRadius * 0.08f;
    const float ragged = skywater::FilteredFbm(local.x / scale, local.z / scale, footprint / scale, 6, seed + 23U);
    // Snow reaches further down the gullies than over the ribs between them.
    const float gully = Gullies(RidgeOffset(local.x), local.z, footprint).height;
    const float level = local.y - snowLine + ragged * height * 0.06f + (0.55f - gully) * height * 0.1f;
    const float cover = noise::Smoothstep(-height * 0.01f, height * 0.02f, level);
    // Rock shows on cliffs and on crags sticking out of the snow fields.
    const float steep = noise::Smoothstep(0.62f, 0.4f, normal.y);
    const float crag = scale * 0.3f;
    const float crags = noise::Smoothstep(0.15f, 0.45f, skywater::FilteredFbm(local.x / crag, local.z / crag, footprint / crag, 4, seed + 29U)) *
                        (1 - gully);
    return Clamp01(cover - steep * 0.7f - crags * 0.9f);
}

// ---------------------------------------------------------------- meadow

Rgb Meadow::Albedo(float x, float z, float footprint) const {
    using skywater::FilteredFbm;
    const float patches = FilteredFbm(x / patchScale, z / patchScale, footprint / patchScale, 5, seed);
    const float dryShare = noise::Smoothstep(0.45f - dryness, 0.85f - dryness, patches * 0.5f + 0.5f);
    Rgb c = Mix(lush, dry, dryShare);
    const float mottle = FilteredFbm(x / 1.3f, z / 1.3f, footprint / 1.3f, 4, seed + 1U);
    c = Mix(c, dark, Clamp01(0.4f + mottle * 0.7f) * 0.35f);
    // Tufts and single blades, gone where a pixel covers many of them.
    const float grain = FilteredFbm(x / 0.09f, z / 0.09f, footprint / 0.09f, 3, seed + 2U);
    return c * (1 + 0.35f * grain);
}

float Meadow::Height(float x, float z) const {
    const float n = skywater::FilteredFbm(x / (patchScale * 0.5f), z / (patchScale * 0.5f), 0, 3, seed + 9U);
    return bladeHeight * (0.75f + 0.6f * n);
}

namespace {

// One blade of grass as sown: from its foot it rises, leaning with the wind
// and bending over towards its tip.
struct Blade {
    Vec3 foot, lean;
    float height, bend, tint;
    Vec3 At(float s) const {  // s: 0 at the foot, 1 at the tip
        return foot + Vec3{0, height * s * (1 - 0.5f * bend * s), 0} + lean * (height * bend * s * s);
    }
};

bool EmitBlade(const Camera& camera, const Lighting& light, const Blade& blade, Rgb albedo, float width, float shadow,
               float alpha, Flora& flora) {
    const Vec3 eye = Eye(camera);
    // The blade's flat side faces across its lean, tilted up to the sky.
    const Vec3 normal = Normalize(Cross(blade.lean, {0, 1, 0}) + Vec3{0, 0.7f, 0});
    const float facing = std::fabs(Dot(normal, light.toSun));
    const bool backlit = Dot(normal, light.toSun) * Dot(normal, eye - blade.foot) < 0;
    const Rgb sunlit = backlit ? albedo * Rgb{0.9f, 1.1f, 0.4f} * 0.5f : albedo;
    std::vector<RibbonNode> nodes(4);
    for (int k = 0; k < 4; ++k) {
        const float s = float(k) / 3;
        const Vec3 p = blade.At(s);
        Projection at;
        if (!Project(camera, p, at)) return false;
        RibbonNode& node = nodes[k];
        node.x = at.x;
        node.y = at.y;
        node.halfWidth = 0.5f * width * (1 - 0.8f * s) * at.scale;
        node.alpha = alpha;
        // Deep in the sward the blade sees less sky and less sun.
        const LitPair lit{light.Ambient(albedo, normal, 0.35f + 0.65f * s),
                          sunlit * light.sun * (facing * shadow * (0.3f + 0.7f * s) / skywater::kPi)};
        node.light = ThroughAir(*light.air, lit, (p - eye) * (1 / at.distance), at.distance);
    }
    if (nodes[0].y - nodes[3].y < 1.0f) return false;  // too short to see
    flora.AddRibbon(Length(blade.foot - eye), nodes, RibbonLook{});
    return true;
}

// A flower head just above a blade's tip, facing up to the sky.
void EmitFlowerHead(const Camera& camera, const Lighting& light, const Blade& blade, Rgb albedo, float shadow,
                    float alpha, Flora& flora) {
    const Vec3 head = blade.At(1) + Vec3{0, 0.02f, 0};
    Projection at;
    if (!Project(camera, head, at)) return;
    LitPair lit{light.Ambient(albedo, {0, 1, 0}, 1),
                albedo * light.sun * (std::max(light.toSun.y, 0.0f) * shadow / skywater::kPi)};
    lit = ThroughAir(*light.air, lit, (head - Eye(camera)) * (1 / at.distance), at.distance);
    Splat splat;
    splat.x = at.x;
    splat.y = at.y;
    splat.radiusX = std::max(0.012f * at.scale, 0.5f);
    splat.radiusY = splat.radiusX * 0.6f;
    splat.colour = lit.ambient + lit.direct;
    splat.alpha = alpha;
    splat.distance = at.distance - 0.01f;
    flora.AddSplat(splat);
}

}  // namespace

void SowGrass(const Camera& camera, const Lighting& light, const HeightField& land, const Meadow& meadow,
              const GrassSowing& sowing, const std::function<float(Vec3)>& sunShare, Flora& flora) {
    const float halfSpan = 0.5f * float(camera.width) / camera.focal + 0.05f;
    const Vec3 wind = Normalize(sowing.wind);
    const std::uint32_t seed = sowing.seed;
    int band = 0;
    // Bands across the view, their cells growing with the distance, one blade to a cell.
    for (float z = sowing.nearDepth; z < sowing.farDepth; z += z * sowing.spacing, ++band) {
        const float cell = z * sowing.spacing;
        const int across = int(2 * halfSpan * z / cell);
        for (int i = 0; i < across; ++i) {
            auto draw = [&](int n) { return Uniform(seed, band, i * 9 + n); };
            const float x = (float(i) + draw(0)) * cell - halfSpan * z;
            const float bz = z + draw(1) * cell;
            if (sowing.cover && draw(7) >= sowing.cover(x, bz)) continue;
            Blade blade;
            blade.foot = {x, land(x, bz, bz / camera.focal), bz};
            blade.height = meadow.Height(x, bz) * (0.55f + 0.9f * draw(2));
            blade.lean = Normalize(wind + Vec3{draw(3) - 0.5f, 0, draw(4) - 0.5f} * 1.6f);
            blade.bend = sowing.bend * (0.4f + draw(5));
            blade.tint = draw(6);
            const float shadow = sunShare(blade.foot);
            // Towards the far end the blades thin out into the painted sward.
            const float fade = noise::Smoothstep(sowing.farDepth, sowing.farDepth * 0.6f, bz);
            const Rgb albedo = meadow.Albedo(x, bz, 1.0f) * (0.8f + 0.45f * blade.tint);
            if (!EmitBlade(camera, light, blade, albedo, sowing.width, shadow, fade, flora)) continue;
            if (draw(8) < sowing.flowers)
                EmitFlowerHead(camera, light, blade, sowing.flowerAlbedo * (0.85f + 0.3f * blade.tint), shadow, fade, flora);
        }
    }
}

// ---------------------------------------------------------------- woodland

Woodland::Crowns Woodland::At(float x, float z, float cover, float footprint) const {
    Crowns out;
    const float stand = noise::Smoothstep(0.45f, 0.55f, cover);
    if (stand <= 0) return out;
    const float mean = canopyHeight * 0.85f;
    // Crowns smaller than a couple of pixels merge into an even roof.
    const float resolved = 1 - noise::Smoothstep(0.25f, 0.6f, footprint / crownSize);
    float top = 0;
    if (resolved > 0) {
        // One crown per cell, jittered, rounded as a dome; the tallest dome wins.
        const float gx = x / crownSize, gz = z / crownSize;
        const int cx = int(std::floor(gx)), cz = int(std::floor(gz));
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i) {
                const int kx = cx + i, kz = cz + j;
                const float ox = float(kx) + 0.15f + 0.7f * noise::Random01(kx, kz, seed);
                const float oz = float(kz) + 0.15f + 0.7f * noise::Random01(kx, kz, seed + 1U);
                const float radius = 0.55f + 0.35f * noise::Random01(kx, kz, seed + 2U);
                const float d2 = ((gx - ox) * (gx - ox) + (gz - oz) * (gz - oz)) / (radius * radius);
                if (d2 >= 1) continue;
                const float tall = canopyHeight * (0.6f + 0.4f * noise::Random01(kx, kz, seed + 3U));
                const float dome = tall * (0.6f + 0.4f * std::sqrt(1 - d2));
                if (dome > top) {
                    top = dome;
                    out.tint = noise::Random01(kx, kz, seed + 5U);
                }
            }
    }
    // Each crown's top is itself lumpy with boughs.
    const float lumps = skywater::FilteredFbm(x / (crownSize * 0.3f), z / (crownSize * 0.3f),
                                              footprint / (crownSize * 0.3f), 3, seed + 7U);
    out.height = stand * (Lerp(mean, top, resolved) + lumps * canopyHeight * 0.08f);
    return out;
}

Rgb Woodland::Shade(const Crowns& crowns, Vec3 p, Vec3 normal, float footprint, const Lighting& light) const {
    // Clumps of leaves a metre or so across: lit on top, dark in between.
    const float clump = skywater::FilteredFbm(p.x / 1.1f + p.y * 0.3f, p.z / 1.1f - p.y * 0.5f, footprint / 1.1f, 4, seed + 9U);
    const float light01 = Clamp01(0.55f + 0.9f * clump);
    const Rgb albedo = Albedo(crowns.tint) * (0.75f + 0.5f * light01);
    const float open = Openness(crowns.height) * (0.6f + 0.4f * light01);
    return light.Matte(albedo, normal, 0.35f + 0.65f * light01, open);
}

float Woodland::Openness(float height) const { return 0.3f + 0.7f * Clamp01(height / canopyHeight); }

// ---------------------------------------------------------------- farmland

Farmland::Plot Farmland::At(float x, float z) const {
    const float c = std::cos(angle), s = std::sin(angle);
    // Strip coordinates, the boundaries between strips wavering a little.
    const float u = x * c + z * s;
    const float v = -x * s + z * c;
    const float strip = v / parcelWidth + 0.15f * Noise2(u / 400, v / 400, seed);
    const int row = int(std::floor(strip));
    // Parcels in neighbouring strips are staggered and of different lengths.
    const float offset = noise::Random01(row, 0, seed + 1U) * parcelLength;
    const float length = parcelLength * (0.6f + 0.8f * noise::Random01(row, 1, seed + 2U));
    const float cell = (u + offset) / length;
    const int column = int(std::floor(cell));
    Plot plot;
    plot.crop = noise::Random01(column, row, seed + 3U);
    plot.tone = noise::Random01(column, row, seed + 6U);
    const float fracAcross = strip - float(row), fracAlong = cell - float(column);
    plot.across = (fracAcross - 0.5f) * parcelWidth;
    plot.along = fracAlong * length;
    // A hedge runs along the strip's lower side where the dice say so.
    const float toSide = fracAcross * parcelWidth;
    const float toEnd = std::min(fracAlong, 1 - fracAlong) * length;
    const bool sideHedge = noise::Random01(column, row, seed + 4U) < hedges;
    const bool endHedge = noise::Random01(column, row, seed + 5U) < hedges * 0.4f;
    float hedge = 0;
    if (sideHedge) hedge = std::max(hedge, noise::Smoothstep(hedgeWidth, hedgeWidth * 0.4f, toSide));
    if (endHedge) hedge = std::max(hedge, noise::Smoothstep(hedgeWidth, hedgeWidth * 0.4f, toEnd));
    plot.hedge = hedge;
    return plot;
}

Rgb Farmland::Albedo(const Plot& plot, float footprint) const {
    using skywater::Swatch;
    // Crops of the high valleys: young maize in rows, ploughed soil in
    // furrows, green fodder, straw-coloured stubble, fallow grass.
    struct Crop {
        Rgb plants, ground;
        float rowSpacing;  // metres; 0: no rows
        float cover;       // share of the plants between the rows
    };
    static const Crop crops[] = {
        {Swatch(0.33f, 0.40f, 0.17f), Swatch(0.47f, 0.39f, 0.30f), 0.8f, 0.55f},
        {Swatch(0.44f, 0.36f, 0.28f), Swatch(0.36f, 0.29f, 0.22f), 0.6f, 0.5f},
        {Swatch(0.32f, 0.42f, 0.17f), Swatch(0.28f, 0.36f, 0.15f), 0, 1},
        {Swatch(0.64f, 0.57f, 0.40f), Swatch(0.55f, 0.48f, 0.34f), 0.5f, 0.6f},
        {Swatch(0.50f, 0.47f, 0.32f), Swatch(0.44f, 0.41f, 0.27f), 0, 1},
        {Swatch(0.47f, 0.38f, 0.29f), Swatch(0.40f, 0.32f, 0.25f), 1.0f, 0.4f},
    };
    const Crop& crop = crops[std::min(int(plot.crop * 6), 5)];
    // Rows: plants on the crests of a wave across the strip, seen as a mean
    // where a pixel spans several of them.
    float share = crop.cover;
    if (crop.rowSpacing > 0) {
        const float resolved = 1 - noise::Smoothstep(0.25f, 0.5f, footprint / crop.rowSpacing);
        const float wave = 0.5f + 0.5f * std::cos(plot.across / crop.rowSpacing * 6.2831853f);
        const float inRow = noise::Smoothstep(1 - crop.cover - 0.2f, 1 - crop.cover + 0.2f, wave);
        share = Lerp(crop.cover, inRow, resolved);
    }
    // Each parcel a shade of its own, and uneven growth within it.
    const float patch = skywater::FilteredFbm(plot.along / 60, plot.across / 60, footprint / 60, 4, seed + 7U);
    const float speckle = skywater::FilteredFbm(plot.along / 6, plot.across / 6, footprint / 6, 3, seed + 8U);
    const float tone = 0.85f + 0.3f * plot.tone + 0.22f * patch + 0.12f * speckle;
    return Mix(crop.ground, crop.plants, share) * tone;
}

// ---------------------------------------------------------------- plants: drawing

void Flora::AddRibbon(float distance, const std::vector<RibbonNode>& nodes, const RibbonLook& look) {
    if (nodes.size() < 2) return;
    items_.push_back({distance, true, ribbons_.size()});
    ribbons_.push_back({nodes_.size(), nodes.size(), look});
    nodes_.insert(nodes_.end(), nodes.begin(), nodes.end());
}

void Flora::AddSplat(const Splat& splat) {
    items_.push_back({splat.distance, false, splats_.size()});
    splats_.push_back(splat);
}

PlantCover::PlantCover(int w, int h)
    : width(w), height(h), gathered(std::size_t(w) * h), through(std::size_t(w) * h, 1.0f) {}

bool PlantCover::Hidden(float x, float y) const {
    const int ix = std::max(0, std::min(int(x), width - 1)), iy = std::max(0, std::min(int(y), height - 1));
    return through[std::size_t(iy) * width + ix] < 0.004f;
}

void PlantCover::Under(const HdrFrame& frame, int x, int y, float distance, Rgb colour, float alpha) {
    const std::size_t at = std::size_t(y) * width + x;
    if (through[at] <= 0 || distance > frame.depth[at] * 1.01f + 0.05f) return;
    const float share = std::min(alpha, 1.0f) * through[at];
    gathered[at] = gathered[at] + colour * share;
    through[at] -= share;
}

void PlantCover::Over(HdrFrame& frame) const {
    for (std::size_t i = 0; i < frame.radiance.size(); ++i)
        frame.radiance[i] = gathered[i] + frame.radiance[i] * through[i];
}

PlantCover Flora::Lay(const HdrFrame& frame) const {
    std::vector<Item> order = items_;
    std::stable_sort(order.begin(), order.end(), [](const Item& a, const Item& b) { return a.distance < b.distance; });
    PlantCover cover(frame.width, frame.height);
    Scratch scratch;
    for (const Item& item : order) {
        if (item.ribbon)
            DrawRibbon(frame, cover, ribbons_[item.index], item.distance, scratch);
        else
            DrawSplat(frame, cover, splats_[item.index]);
    }
    return cover;
}

void Flora::Draw(HdrFrame& frame) const { Lay(frame).Over(frame); }

namespace {

// Coverage of a pixel by a band of half-width w at distance d; bands thinner
// than a pixel are drawn one pixel wide and fainter, keeping their weight.
float BandCoverage(float d, float w) {
    const float wide = std::max(w, 0.5f);
    return Clamp01(wide + 0.5f - d) * (w / wide);
}

// A strip's colour at a point across it (u, -1 .. 1) and along it: a round
// strip turns towards and away from the sun; a textured one, wide enough to
// show it, carries furrows along its length.
Rgb StripColour(const RibbonLook& look, LitPair lit, float u, float along, bool wide) {
    Rgb ambient = lit.ambient, direct = lit.direct;
    if (look.round) {
        const float bulge = std::sqrt(1 - u * u);
        direct = direct * std::max(0.0f, u * look.sunAcross + bulge * look.sunFacing);
        ambient = ambient * (0.7f + 0.3f * bulge);
    }
    if (look.barkFurrows > 0 && wide) {
        // Dark cracks where a stretched noise crosses zero, between rough plates.
        const float n = ValueNoise(u * 7.0f + along * 0.04f, along * 0.12f, look.seed);
        const float crack = noise::Smoothstep(0.22f, 0.0f, std::fabs(n));
        const float plates = ValueNoise(u * 15.0f, along * 0.6f, look.seed + 3U);
        const float bark = 1 - look.barkFurrows * crack + 0.25f * look.barkFurrows * plates;
        direct = direct * bark;
        ambient = ambient * bark;
    }
    return ambient + direct;
}

}  // namespace

void Flora::DrawRibbon(const HdrFrame& frame, PlantCover& layer, const RibbonEntry& entry, float distance,
                       Scratch& scratch) const {
    const RibbonNode* n = &nodes_[entry.first];
    // Nothing to do where everything in front already hides the whole strip.
    bool hidden = true;
    for (std::size_t i = 0; i < entry.count && hidden; ++i) hidden = layer.Hidden(n[i].x, n[i].y);
    if (hidden) return;
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (std::size_t i = 0; i < entry.count; ++i) {
        const float reach = std::max(n[i].halfWidth, 0.5f) + 1;
        minX = std::min(minX, n[i].x - reach);
        maxX = std::max(maxX, n[i].x + reach);
        minY = std::min(minY, n[i].y - reach);
        maxY = std::max(maxY, n[i].y + reach);
    }
    const int x0 = std::max(int(std::floor(minX)), 0), x1 = std::min(int(std::ceil(maxX)), frame.width - 1);
    const int y0 = std::max(int(std::floor(minY)), 0), y1 = std::min(int(std::ceil(maxY)), frame.height - 1);
    if (x0 > x1 || y0 > y1) return;
    const int bw = x1 - x0 + 1, bh = y1 - y0 + 1;
    // The best segment of each pixel wins, so that the joints are drawn once.
    std::vector<float>& cover = scratch.cover;
    std::vector<Rgb>& colour = scratch.colour;
    cover.assign(std::size_t(bw) * bh, 0.0f);
    colour.resize(std::size_t(bw) * bh);
    const RibbonLook& look = entry.look;
    float arc = 0;
    for (std::size_t i = 0; i + 1 < entry.count; ++i) {
        const RibbonNode& a = n[i];
        const RibbonNode& b = n[i + 1];
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float length2 = dx * dx + dy * dy, length = std::sqrt(length2);
        const float reach = std::max(std::max(a.halfWidth, b.halfWidth), 0.5f) + 1;
        const int sx0 = std::max(int(std::floor(std::min(a.x, b.x) - reach)), x0);
        const int sx1 = std::min(int(std::ceil(std::max(a.x, b.x) + reach)), x1);
        const int sy0 = std::max(int(std::floor(std::min(a.y, b.y) - reach)), y0);
        const int sy1 = std::min(int(std::ceil(std::max(a.y, b.y) + reach)), y1);
        for (int y = sy0; y <= sy1; ++y)
            for (int x = sx0; x <= sx1; ++x) {
                const float px = float(x) + 0.5f - a.x, py = float(y) + 0.5f - a.y;
                const float t = length2 > 0 ? Clamp01((px * dx + py * dy) / length2) : 0;
                const float ex = px - dx * t, ey = py - dy * t;
                const float halfWidth = Lerp(a.halfWidth, b.halfWidth, t);
                const float c = BandCoverage(std::sqrt(ex * ex + ey * ey), halfWidth) * Lerp(a.alpha, b.alpha, t);
                const std::size_t at = std::size_t(y - y0) * bw + (x - x0);
                if (c <= cover[at]) continue;
                cover[at] = c;
                const LitPair lit{Mix(a.light.ambient, b.light.ambient, t), Mix(a.light.direct, b.light.direct, t)};
                // Position across the strip, -1 .. 1, positive right of travel.
                const float side = length > 0 ? (ey * dx - ex * dy) / length : 0;
                const float u = std::max(-1.0f, std::min(1.0f, side / std::max(halfWidth, 0.5f)));
                colour[at] = StripColour(look, lit, u, (look.barkStart + arc + t * length) / look.barkScale, halfWidth > 1.5f);
            }
        arc += length;
    }
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const std::size_t at = std::size_t(y - y0) * bw + (x - x0);
            if (cover[at] > 0) layer.Under(frame, x, y, distance, colour[at], cover[at]);
        }
}

void Flora::DrawSplat(const HdrFrame& frame, PlantCover& layer, const Splat& s) const {
    const float rx = std::max(s.radiusX, 0.6f), ry = std::max(s.radiusY, 0.6f);
    const float r = std::max(rx, ry) * 0.7f;
    if (layer.Hidden(s.x, s.y) && layer.Hidden(s.x - r, s.y - r) && layer.Hidden(s.x + r, s.y - r) &&
        layer.Hidden(s.x - r, s.y + r) && layer.Hidden(s.x + r, s.y + r))
        return;
    const float weight = std::min(1.0f, s.radiusX * s.radiusY / (rx * ry));
    const float reach = std::max(rx, ry) + 1;
    const int x0 = std::max(int(std::floor(s.x - reach)), 0), x1 = std::min(int(std::ceil(s.x + reach)), frame.width - 1);
    const int y0 = std::max(int(std::floor(s.y - reach)), 0), y1 = std::min(int(std::ceil(s.y + reach)), frame.height - 1);
    const float c = std::cos(s.angle), sn = std::sin(s.angle);
    const float edge = std::min(rx, ry);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float px = float(x) + 0.5f - s.x, py = float(y) + 0.5f - s.y;
            const float u = (px * c + py * sn) / rx, v = (py * c - px * sn) / ry;
            // Pixels inside the outline: an ellipse, or for a leaf a lens whose
            // half-width falls off as 1 - u^2 towards its tips.
            const float inside = s.pointed ? std::min((1 - u * u - std::fabs(v)) * ry, (1 - std::fabs(u)) * rx)
                                           : (1 - std::sqrt(u * u + v * v)) * edge;
            const float cover = Clamp01(inside + 0.5f) * weight * s.alpha;
            if (cover > 0) layer.Under(frame, x, y, s.distance, s.colour, cover);
        }
}

// ---------------------------------------------------------------- plants: stalks

namespace {

// A leaf or stalk point with the frame it is drawn in.
struct StripPoint {
    Vec3 position;
    Vec3 across;   // the strip's width direction (unit)
    float halfWidth;
};

// Lights a strip through a list of points; flat strips face along `normal` at each point.
void EmitStrip(const Camera& camera, const Lighting& light, const std::vector<StripPoint>& points,
               const std::vector<Vec3>& normals, Rgb albedo, float translucency,
               const std::function<float(Vec3)>& shade, const std::function<float(Vec3)>& open,
               const std::function<LitPair(LitPair, Vec3)>& hazed, bool round, Flora& flora) {
    std::vector<RibbonNode> nodes;
    nodes.reserve(points.size());
    float distance = 0;
    const Vec3 eye = Eye(camera);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const StripPoint& s = points[i];
        Projection at;
        if (!Project(camera, s.position, at)) return;
        const Vec3 toEye = (eye - s.position) * (1 / at.distance);
        // The strip looks narrower where its width turns away from the eye.
        const float visible = round ? 1 : std::sqrt(std::max(0.02f, 1 - Dot(s.across, toEye) * Dot(s.across, toEye)));
        Vec3 n = normals[i];
        if (Dot(n, toEye) < 0) n = n * -1;
        const float facing = Dot(n, light.toSun);
        const float sun = shade(s.position);
        const float direct = round ? sun : (facing > 0 ? facing * sun : -facing * translucency * sun);
        LitPair lit{light.Ambient(albedo, n, open(s.position)), albedo * light.sun * (direct / skywater::kPi)};
        RibbonNode node;
        node.x = at.x;
        node.y = at.y;
        node.halfWidth = s.halfWidth * at.scale * visible;
        node.light = hazed(lit, s.position);
        nodes.push_back(node);
        distance += at.distance;
    }
    // Light changes along a strip no faster than its shape does.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 1; i + 1 < nodes.size(); ++i) {
            nodes[i].light.ambient = (nodes[i - 1].light.ambient + nodes[i].light.ambient * 2 + nodes[i + 1].light.ambient) * 0.25f;
            nodes[i].light.direct = (nodes[i - 1].light.direct + nodes[i].light.direct * 2 + nodes[i + 1].light.direct) * 0.25f;
        }
    RibbonLook look;
    if (!round) {
        // Veins and creases of the blade.
        look.barkFurrows = 0.3f;
        look.barkScale = 6;
        look.seed = std::uint32_t(distance * 131);
    }
    if (round && points.size() >= 2) {
        const Vec3 axis = Normalize(points.back().position - points.front().position);
        const Vec3 toEye = Normalize(eye - points.front().position);
        look.round = true;
        look.sunAcross = Dot(light.toSun, Normalize(Cross(toEye, axis)));
        look.sunFacing = Dot(light.toSun, Normalize(toEye - axis * Dot(toEye, axis)));
    }
    flora.AddRibbon(distance / float(points.size()), nodes, look);
}

}  // namespace

namespace {

// Draws the strips of one plant with its light, shade and air.
struct StripPainter {
    const Camera& camera;
    const Lighting& light;
    const std::function<float(Vec3)>& shade;
    const std::function<float(Vec3)>& open;
    const std::function<LitPair(LitPair, Vec3)>& hazed;
    Flora& flora;

    void Flat(const std::vector<StripPoint>& points, const std::vector<Vec3>& normals, Rgb albedo, float translucency) const {
        EmitStrip(camera, light, points, normals, albedo, translucency, shade, open, hazed, false, flora);
    }
    // A round strip along a path (stalk, cob, tassel branch), its width across the view.
    void Tube(const std::vector<Vec3>& path, const std::vector<float>& radii, Rgb albedo) const {
        const Vec3 eye = Eye(camera);
        std::vector<StripPoint> points;
        std::vector<Vec3> normals;
        for (std::size_t k = 0; k < path.size(); ++k) {
            const Vec3 dir = path[std::min(k + 1, path.size() - 1)] - path[k > 0 ? k - 1 : 0];
            points.push_back({path[k], Normalize(Cross(dir, eye - path[k])), radii[k]});
            normals.push_back(Normalize(eye - path[k]));
        }
        EmitStrip(camera, light, points, normals, albedo, 0, shade, open, hazed, true, flora);
    }
};

// One leaf: out from the stalk, arching and then hanging, twisting as it goes;
// widest a third of the way out, a narrow point at the tip.
void EmitLeaf(const Stalk& stalk, int i, Vec3 origin, float s, int steps, const StripPainter& painter) {
    const Vec3 up{0, 1, 0};
    const std::uint32_t seed = stalk.seed;
    const float azimuth = stalk.facing + (i % 2 ? 3.14159f : 0) + (Uniform(seed, 2, i) - 0.5f) * 1.2f;
    const Vec3 out{std::cos(azimuth), 0, std::sin(azimuth)};
    // The lowest and the highest leaves are the shortest.
    const float size = stalk.leafLength * (0.55f + 0.6f * std::sin(3.14159f * (0.25f + 0.75f * s))) *
                       (0.8f + 0.4f * Uniform(seed, 3, i));
    const float rise = 0.9f - 0.5f * Uniform(seed, 4, i);  // initial elevation, radians
    const float sag = stalk.droop * (0.8f + 0.8f * Uniform(seed, 5, i));
    const float twist = (Uniform(seed, 6, i) - 0.5f) * 4;  // radians over the leaf
    const Vec3 side = Normalize(Cross(up, out));
    std::vector<StripPoint> points;
    std::vector<Vec3> normals;
    Vec3 p = origin;
    for (int k = 0; k <= steps; ++k) {
        const float t = float(k) / float(steps);
        const float angle = rise - sag * t * 1.8f;
        const Vec3 dir = Normalize(out * std::cos(angle) + up * std::sin(angle));
        const Vec3 faceUp = Normalize(Cross(dir, side));
        const Vec3 across = Normalize(side * std::cos(twist * t) + faceUp * std::sin(twist * t));
        const float width = stalk.leafWidth * (0.5f * std::sin(3.14159f * std::pow(t, 0.7f)) * (1 - 0.3f * t) + 0.08f);
        points.push_back({p, across, width * (k == steps ? 0.15f : 1.0f)});
        normals.push_back(Normalize(Cross(across, dir)));
        p = p + dir * (size / float(steps));
    }
    painter.Flat(points, normals, Mix(stalk.leafAlbedo, stalk.leafVariation, Uniform(seed, 7, i)), stalk.translucency);
}

}  // namespace

void Stalk::Emit(const Camera& camera, const Lighting& light, const std::function<float(Vec3)>& shade,
                 const std::function<float(Vec3)>& open, const std::function<LitPair(LitPair, Vec3)>& hazed,
                 Flora& flora) const {
    Projection foot;
    if (!Project(camera, base, foot)) return;
    const StripPainter painter{camera, light, shade, open, hazed, flora};
    const Vec3 up{0, 1, 0};
    const float leanAngle = Uniform(seed, 0, 0) * 6.2831853f;
    const Vec3 leanDir{std::cos(leanAngle) * lean, 0, std::sin(leanAngle) * lean};
    // The stalk bends gently under its own weight: a quadratic curve.
    auto stalkAt = [&](float s) { return base + up * (height * s) + leanDir * (height * s * s); };
    const float top = tassel ? 0.93f : 1.0f;

    // The stalk, in two halves so that the leaves at its sides sort around it.
    for (int half = 0; half < 2; ++half) {
        std::vector<Vec3> path;
        std::vector<float> radii;
        for (int k = 0; k <= 4; ++k) {
            const float s = (float(half) + float(k) / 4) * 0.5f * top;
            path.push_back(stalkAt(s));
            radii.push_back(radius * (1 - 0.6f * s));
        }
        painter.Tube(path, radii, stalkAlbedo);
    }
    // Leaves, alternating sides, drawn with as many joints as their size on screen needs.
    const float leafPixels = foot.scale * leafLength;
    const int steps = leafPixels > 40 ? 9 : (leafPixels > 8 ? 5 : 3);
    for (int i = 0; i < leaves; ++i) {
        const float s = 0.1f + 0.8f * (float(i) + Uniform(seed, 1, i) * 0.5f) / float(leaves);
        EmitLeaf(*this, i, stalkAt(s), s, steps, painter);
    }
    // Ears: husked cobs leaning out from the stalk, below its middle.
    for (int e = 0; e < ears; ++e) {
        const float s = 0.42f + 0.1f * float(e) + 0.05f * Uniform(seed, 8, e);
        const float azimuth = facing + 1.57f + Uniform(seed, 9, e) * 2;
        const Vec3 dir = Normalize(Vec3{std::cos(azimuth), 0, std::sin(azimuth)} * 0.6f + up * (0.2f - 0.9f * Uniform(seed, 10, e)));
        std::vector<Vec3> path;
        std::vector<float> radii;
        for (int k = 0; k <= 4; ++k) {
            const float t = float(k) / 4;
            path.push_back(stalkAt(s) + dir * (height * 0.1f * t));
            radii.push_back(radius * (2.6f * std::sin(3.14159f * (0.15f + 0.8f * t)) + 0.5f));
        }
        painter.Tube(path, radii, leafVariation);
    }
    // Tassel: a few thin dry branches spreading from the top and drooping.
    if (!tassel) return;
    for (int b = 0; b < 4; ++b) {
        const float azimuth = Uniform(seed, 11, b) * 6.2831853f;
        const Vec3 out{std::cos(azimuth), 0, std::sin(azimuth)};
        const float length = height * (0.04f + 0.035f * Uniform(seed, 12, b));
        std::vector<Vec3> path;
        Vec3 q = stalkAt(top) + up * (b == 0 ? 0 : height * 0.02f * float(b % 3));
        for (int k = 0; k <= 3; ++k) {
            path.push_back(q);
            const float t = float(k) / 3;
            q = q + Normalize(up * (b == 0 ? 1.0f : 0.3f - 1.8f * t) + out * (b == 0 ? 0.15f : 0.5f)) * (length / 3);
        }
        painter.Tube(path, std::vector<float>(path.size(), radius * 0.12f), stalkAlbedo * 1.1f);
    }
}

// ---------------------------------------------------------------- plants: distant trees

void DistantTree::Emit(const Camera& camera, const Lighting& light, const std::function<Rgb(Rgb, Vec3)>& hazed,
                       Flora& flora) const {
    const Vec3 centre = base + Vec3{0, height - crownRadius * 0.9f, 0};
    Projection at;
    if (!Project(camera, centre, at)) return;
    const float pixels = crownRadius * at.scale;
    if (pixels < 0.3f) return;
    const float squash = 0.85f;  // crowns are a little wider than tall
    // Blobs of a few pixels, enough of them to cover the crown about three times over.
    const float blobRadius = std::max(0.6f, std::min(pixels * 0.3f, 3.0f));
    const int blobs = std::max(6, std::min(400, int(3 * pixels * pixels / (blobRadius * blobRadius))));
    const Vec3 eye = Eye(camera);
    for (int i = 0; i < blobs; ++i) {
        // Points in the outer shell of the crown, lumpy where the noise says.
        Vec3 q = RandomUnit(seed, 0, i);
        const float lump = 0.8f + 0.35f * noise::Gradient(q.x * 1.8f, q.y * 1.8f, q.z * 1.8f, seed + 1U);
        q = q * (lump * std::cbrt(0.35f + 0.65f * Uniform(seed, 2, i)));
        const Vec3 p = centre + Vec3{q.x * crownRadius, q.y * crownRadius * squash, q.z * crownRadius};
        Projection pa;
        if (!Project(camera, p, pa)) continue;
        // Foliage between the blob and the sun: the chord to the crown's skin.
        const float b = Dot(q, light.toSun), c = Dot(q, q) - 1;
        const float chord = std::max(0.0f, -b + std::sqrt(std::max(0.0f, b * b - c)));
        const float shadow = std::exp(-chord * 2.2f);
        const Vec3 n = Normalize(q + RandomUnit(seed, 4, i) * 0.35f);
        const Rgb albedo = foliage * (0.8f + 0.4f * Uniform(seed, 6, i));
        const Rgb radiance = light.Matte(albedo, n, shadow, 0.45f + 0.55f * std::min(1.0f, Length(q)));
        Splat splat;
        splat.x = pa.x;
        splat.y = pa.y;
        splat.radiusX = blobRadius * (0.8f + 0.4f * Uniform(seed, 7, i));
        splat.radiusY = splat.radiusX * 0.85f;
        splat.angle = Uniform(seed, 8, i) * 3.14f;
        splat.colour = hazed(radiance, p);
        splat.distance = pa.distance;
        flora.AddSplat(splat);
    }
    // The trunk below the crown, where it is wide enough to see.
    const float trunk = height * 0.025f * at.scale;
    if (trunk < 0.2f) return;
    Projection foot, top;
    const Vec3 crownFoot = centre - Vec3{0, crownRadius * squash * 0.7f, 0};
    if (!Project(camera, base, foot) || !Project(camera, crownFoot, top)) return;
    const Rgb bark = skywater::Swatch(0.25f, 0.22f, 0.2f);
    RibbonNode a, b2;
    a.x = foot.x;
    a.y = foot.y;
    a.halfWidth = trunk;
    b2.x = top.x;
    b2.y = top.y;
    b2.halfWidth = trunk * 0.7f;
    a.light.ambient = hazed(light.Matte(bark, Normalize(eye - base), 0.5f, 0.6f), base);
    b2.light.ambient = hazed(light.Matte(bark, Normalize(eye - crownFoot), 0.2f, 0.4f), crownFoot);
    flora.AddRibbon(foot.distance + crownRadius * 0.3f, {a, b2}, RibbonLook{});
}

std::vector<DistantTree> Grove::Plant(const Camera& camera, float nearZ, float farZ,
                                      const std::function<float(float x, float z)>& cover, const HeightField& land) const {
    std::vector<DistantTree> trees;
    const float slope = 0.5f * float(camera.width) / camera.focal;
    const int rows = int((farZ - nearZ) / spacing) + 1;
    for (int j = 0; j < rows; ++j) {
        const float rowZ = nearZ + float(j) * spacing;
        const float reach = rowZ * slope + maxHeight;
        const int first = int(std::floor(-reach / spacing)), last = int(std::ceil(reach / spacing));
        for (int i = first; i <= last; ++i) {
            const float x = (float(i) + noise::Random01(i, j, seed)) * spacing;
            const float z = rowZ + noise::Random01(i, j, seed + 1U) * spacing;
            if (cover(x, z) < 0.5f) continue;
            DistantTree tree;
            tree.height = Lerp(minHeight, maxHeight, noise::Random01(i, j, seed + 2U));
            tree.crownRadius = spacing * (0.55f + 0.3f * noise::Random01(i, j, seed + 3U));
            tree.base = {x, land(x, z, z / camera.focal), z};
            tree.foliage = Mix(foliage, foliageVariation, noise::Random01(i, j, seed + 4U));
            tree.seed = seed + std::uint32_t(j * 7919 + i * 31);
            trees.push_back(tree);
        }
    }
    return trees;
}

// ---------------------------------------------------------------- plants: trees

namespace {


struct GrowthNode {
    Vec3 position;
    int parent;
    Vec3 lastGrowth{};
    float radiusPower = 0;
    int children = 0;
    int mainChild = -1;
};

// Uniform grid over node positions for nearest-node queries during growth.
class NodeGrid {
public:
    NodeGrid(Vec3 min, Vec3 max, float cell) : min_(min), cell_(cell) {
        nx_ = std::max(1, int((max.x - min.x) / cell) + 1);
        ny_ = std::max(1, int((max.y - min.y) / cell) + 1);
        nz_ = std::max(1, int((max.z - min.z) / cell) + 1);
        cells_.resize(std::size_t(nx_) * ny_ * nz_);
    }
    void Insert(Vec3 p, int index) {
        int x, y, z;
        if (Cell(p, x, y, z)) cells_[Flat(x, y, z)].push_back(index);
    }
    // Nearest node to p within `radius` (at most one cell away), or -1.
    int Nearest(Vec3 p, float radius, const std::vector<GrowthNode>& nodes) const {
        int cx, cy, cz;
        if (!Cell(p, cx, cy, cz)) return -1;
        int best = -1;
        float bestD2 = radius * radius;
        for (int z = std::max(cz - 1, 0); z <= std::min(cz + 1, nz_ - 1); ++z)
            for (int y = std::max(cy - 1, 0); y <= std::min(cy + 1, ny_ - 1); ++y)
                for (int x = std::max(cx - 1, 0); x <= std::min(cx + 1, nx_ - 1); ++x)
                    for (int index : cells_[Flat(x, y, z)]) {
                        const Vec3 d = nodes[index].position - p;
                        const float d2 = Dot(d, d);
                        if (d2 < bestD2 || (d2 == bestD2 && index < best)) {
                            bestD2 = d2;
                            best = index;
                        }
                    }
        return best;
    }

private:
    bool Cell(Vec3 p, int& x, int& y, int& z) const {
        x = int(std::floor((p.x - min_.x) / cell_));
        y = int(std::floor((p.y - min_.y) / cell_));
        z = int(std::floor((p.z - min_.z) / cell_));
        x = std::max(0, std::min(x, nx_ - 1));
        y = std::max(0, std::min(y, ny_ - 1));
        z = std::max(0, std::min(z, nz_ - 1));
        return true;
    }
    std::size_t Flat(int x, int y, int z) const { return (std::size_t(z) * ny_ + y) * nx_ + x; }
    Vec3 min_;
    float cell_;
    int nx_, ny_, nz_;
    std::vector<std::vector<int>> cells_;
};

}  // namespace

Tree::Tree(const TreeShape& shape, Vec3 base, std::uint32_t seed) : shape_(shape), base_(base), seed_(seed) {
    Grow(seed);
    PlaceLeaves(seed + 17U);
    BuildDensity();
}

namespace {
float GrowthStep(const TreeShape& shape) {
    return std::max(0.1f, std::min(shape.crownRadius, shape.height - shape.crownBase) / 17);
}
Vec3 CrownCentre(const TreeShape& shape) {
    return {shape.lean * 0.6f, shape.crownBase + (shape.height - shape.crownBase) * 0.55f, 0};
}
}  // namespace

namespace {

// Attraction points filling a lumpy crown, denser towards its skin.
std::vector<Vec3> CrownPoints(const TreeShape& shape, std::uint32_t seed) {
    const float crownHeight = shape.height - shape.crownBase;
    const Vec3 centre = CrownCentre(shape);
    const Vec3 radii{shape.crownRadius, crownHeight * 0.5f, shape.crownRadius};
    std::vector<Vec3> points;
    for (int i = 0; int(points.size()) < shape.attractors; ++i) {
        const Vec3 dir = RandomUnit(seed, 0, i);
        const float lobes = 1 + 0.28f * noise::Gradient(dir.x * 1.7f + 3, dir.y * 1.7f, dir.z * 1.7f, seed + 5U);
        const float depth = std::pow(Uniform(seed, 2, i), 0.45f) * lobes;
        Vec3 p{dir.x * radii.x * depth, dir.y * radii.y * depth, dir.z * radii.z * depth};
        if (p.y < -radii.y * 0.55f) p.y = -radii.y * 0.55f + (p.y + radii.y * 0.55f) * 0.3f;  // flatter underside
        points.push_back(centre + p);
    }
    return points;
}

// Space colonisation: from a trunk, every node that is the nearest to some
// points grows a step towards them, until the points are used up.
std::vector<GrowthNode> Colonise(const TreeShape& shape, const std::vector<Vec3>& points, std::uint32_t seed) {
    const float step = GrowthStep(shape);
    const float crownHeight = shape.height - shape.crownBase;
    // Reach far enough to feel a few points even in a sparsely seeded crown.
    const float spacing = std::cbrt(4.19f * shape.crownRadius * shape.crownRadius * crownHeight * 0.5f / float(shape.attractors));
    const float influence = std::max(step * 5, spacing * 2.5f), kill = step * 1.8f;
    const float side = shape.crownRadius * 1.6f + std::fabs(shape.lean);
    NodeGrid grid({-side, -1, -shape.crownRadius * 1.6f}, {side, shape.height + 2, shape.crownRadius * 1.6f}, influence);
    std::vector<GrowthNode> nodes;
    auto add = [&](Vec3 p, int parent) {
        nodes.push_back({p, parent});
        grid.Insert(p, int(nodes.size()) - 1);
    };
    add({0, 0, 0}, -1);
    // Trunk: straight up (leaning slightly) into the crown, until its pull is felt.
    const Vec3 trunkDirection = Normalize({shape.lean / shape.height, 1, 0});
    auto feelsCrown = [&](Vec3 p) {
        for (const Vec3& point : points)
            if (Length(point - p) < influence) return true;
        return false;
    };
    while (nodes.back().position.y < shape.crownBase ||
           (!feelsCrown(nodes.back().position) && nodes.back().position.y < shape.height))
        add(nodes.back().position + trunkDirection * step, int(nodes.size()) - 1);

    std::vector<char> alive(points.size(), 1);
    for (int iteration = 0; iteration < 200; ++iteration) {
        std::vector<Vec3> pull(nodes.size());
        std::vector<int> pulled(nodes.size(), 0);
        bool any = false;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (!alive[i]) continue;
            const int nearest = grid.Nearest(points[i], influence, nodes);
            if (nearest < 0) continue;
            pull[nearest] = pull[nearest] + Normalize(points[i] - nodes[nearest].position);
            ++pulled[nearest];
            any = true;
        }
        if (!any) break;
        const std::size_t count = nodes.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (!pulled[i]) continue;
            const Vec3 wobble = RandomUnit(seed, 7, int(i * 131 + iteration)) * 0.12f;
            const Vec3 direction = Normalize(Normalize(pull[i]) + Vec3{0, 0.12f, 0} + wobble);
            // Points pulling from opposite sides would make a node sprout the
            // same twig again and again; once is enough.
            if (Dot(direction, nodes[i].lastGrowth) > 0.95f) continue;
            nodes[i].lastGrowth = direction;
            add(nodes[i].position + direction * step, int(i));
        }
        // Points reached by a branch are used up.
        for (std::size_t i = 0; i < points.size(); ++i)
            if (alive[i] && grid.Nearest(points[i], kill, nodes) >= 0) alive[i] = 0;
    }
    return nodes;
}

// Pipe model: a branch carries the summed cross-sections of its children;
// each node learns its children's count and which of them is the main one.
void CarryWood(std::vector<GrowthNode>& nodes) {
    for (std::size_t i = nodes.size(); i-- > 0;) {  // children come after their parents
        GrowthNode& node = nodes[i];
        if (node.children == 0) node.radiusPower = 1;
        if (node.parent < 0) continue;
        GrowthNode& parent = nodes[node.parent];
        parent.radiusPower += node.radiusPower;
        ++parent.children;
        if (parent.mainChild < 0 || nodes[parent.mainChild].radiusPower < node.radiusPower) parent.mainChild = int(i);
    }
}

}  // namespace

void Tree::Grow(std::uint32_t seed) {
    std::vector<GrowthNode> nodes = Colonise(shape_, CrownPoints(shape_, seed), seed);
    CarryWood(nodes);
    const float exponent = 2.4f;
    const float scale = shape_.trunkRadius / std::pow(nodes[0].radiusPower, 1 / exponent);
    twigRadius_ = scale * 1.8f;  // a branch carrying at most about four tips
    const float flare = shape_.trunkRadius * 3;
    nodes_.clear();
    for (const GrowthNode& node : nodes) {
        float r = scale * std::pow(node.radiusPower, 1 / exponent);
        if (node.position.y < flare) r *= 1 + 0.5f * (1 - node.position.y / flare);  // root flare
        nodes_.push_back({base_ + node.position, r, node.parent, node.mainChild});
    }
}

void Tree::PlaceLeaves(std::uint32_t seed) {
    // Twigs are the thinnest branches; each carries a clump of leaves. Clumps
    // swell and thin out over the crown, which opens holes between them.
    const Vec3 centre = base_ + CrownCentre(shape_);
    const float clumpRadius = GrowthStep(shape_) * 1.25f;
    const float sizeRatio = 0.09f / shape_.leafSize, clumpRatio = clumpRadius / 0.6f;
    const float perClump = shape_.leafDensity * 60 * sizeRatio * sizeRatio * clumpRatio * clumpRatio;
    const float lumpScale = 1 / std::max(shape_.crownRadius * 0.35f, 0.5f);
    for (std::size_t b = 1; b < nodes_.size(); ++b) {
        if (nodes_[b].radius > twigRadius_) continue;
        const Vec3 twig = nodes_[b].position;
        const float vigour = noise::Smoothstep(-0.3f, 0.4f, noise::Gradient(twig.x * lumpScale, twig.y * lumpScale, twig.z * lumpScale, seed + 3U));
        const int count = int(perClump * (0.3f + 1.7f * vigour * vigour));
        const float tint = Clamp01(0.5f + 0.6f * noise::Gradient(twig.x * lumpScale * 2, twig.y * lumpScale * 2, twig.z * lumpScale * 2, seed + 4U));
        for (int j = 0; j < count; ++j) {
            const int i = int(b) * 1024 + j;
            // Leaves sit towards the skin of their clump.
            const Vec3 offset = RandomUnit(seed, 0, i) * (clumpRadius * std::pow(Uniform(seed, 2, i), 0.3f));
            const Vec3 p = twig + offset;
            // Leaves turn out of their clump and out of the crown, towards the light.
            const Vec3 normal = Normalize(offset * (1.0f / clumpRadius) + Normalize(p - centre) * 0.6f +
                                          Vec3{0, 0.35f, 0} + RandomUnit(seed, 3, i) * 0.5f);
            const float size = shape_.leafSize * (0.75f + 0.5f * Uniform(seed, 5, i));
            leaves_.push_back({p, normal, size, Clamp01(tint + (Uniform(seed, 6, i) - 0.5f) * 0.5f)});
        }
    }
}

void Tree::BuildDensity() {
    if (leaves_.empty()) return;
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const Leaf& leaf : leaves_) {
        lo = {std::min(lo.x, leaf.position.x), std::min(lo.y, leaf.position.y), std::min(lo.z, leaf.position.z)};
        hi = {std::max(hi.x, leaf.position.x), std::max(hi.y, leaf.position.y), std::max(hi.z, leaf.position.z)};
    }
    grid_ = std::max(12, std::min(40, shape_.attractors / 60));
    const float extent = std::max(hi.x - lo.x, std::max(hi.y - lo.y, hi.z - lo.z));
    cell_ = extent / float(grid_ - 4) + 1e-3f;
    gridMin_ = lo - Vec3{cell_, cell_, cell_} * 2;
    std::vector<float> raw(std::size_t(grid_) * grid_ * grid_, 0.0f);
    const float volume = cell_ * cell_ * cell_;
    for (const Leaf& leaf : leaves_) {
        const Vec3 g = (leaf.position - gridMin_) * (1 / cell_);
        // About half of a leaf's area faces any ray: extinction per metre.
        raw[Cell(int(g.x), int(g.y), int(g.z))] += 0.5f * leaf.size * leaf.size * 0.7f / volume;
    }
    // Smoothed over neighbouring cells so shadows fall soft.
    density_.assign(raw.size(), 0.0f);
    for (int z = 1; z < grid_ - 1; ++z)
        for (int y = 1; y < grid_ - 1; ++y)
            for (int x = 1; x < grid_ - 1; ++x) {
                float sum = 0;
                for (int dz = -1; dz <= 1; ++dz)
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) sum += raw[Cell(x + dx, y + dy, z + dz)];
                density_[Cell(x, y, z)] = sum / 27;
            }
    // Leaves face out of the mass of foliage they belong to, which models the
    // crown's lobes in light and shade.
    for (Leaf& leaf : leaves_) {
        const float e = cell_;
        const Vec3 p = leaf.position;
        const Vec3 gradient{Sample(density_, p + Vec3{e, 0, 0}, 0) - Sample(density_, p - Vec3{e, 0, 0}, 0),
                            Sample(density_, p + Vec3{0, e, 0}, 0) - Sample(density_, p - Vec3{0, e, 0}, 0),
                            Sample(density_, p + Vec3{0, 0, e}, 0) - Sample(density_, p - Vec3{0, 0, e}, 0)};
        if (Dot(gradient, gradient) > 1e-12f) leaf.normal = Normalize(leaf.normal * 0.6f - Normalize(gradient));
    }
    // How much of the sky a point inside the crown sees, from five directions.
    const Vec3 directions[5] = {{0, 1, 0}, {0.7f, 0.7f, 0}, {-0.7f, 0.7f, 0}, {0, 0.7f, 0.7f}, {0, 0.7f, -0.7f}};
    const float weights[5] = {2.0f / 6, 1.0f / 6, 1.0f / 6, 1.0f / 6, 1.0f / 6};
    openness_.assign(density_.size(), 0.0f);
    for (int d = 0; d < 5; ++d) {
        const std::vector<float> seen = TransmittanceGrid(Normalize(directions[d]));
        for (std::size_t i = 0; i < seen.size(); ++i) openness_[i] += weights[d] * seen[i];
    }
}

float Tree::Sample(const std::vector<float>& field, Vec3 p, float outside) const {
    const Vec3 g = (p - gridMin_) * (1 / cell_) - Vec3{0.5f, 0.5f, 0.5f};
    const int x = int(std::floor(g.x)), y = int(std::floor(g.y)), z = int(std::floor(g.z));
    if (x < 0 || y < 0 || z < 0 || x >= grid_ - 1 || y >= grid_ - 1 || z >= grid_ - 1) return outside;
    const float fx = g.x - float(x), fy = g.y - float(y), fz = g.z - float(z);
    auto at = [&](int dx, int dy, int dz) { return field[Cell(x + dx, y + dy, z + dz)]; };
    const float x00 = Lerp(at(0, 0, 0), at(1, 0, 0), fx), x10 = Lerp(at(0, 1, 0), at(1, 1, 0), fx);
    const float x01 = Lerp(at(0, 0, 1), at(1, 0, 1), fx), x11 = Lerp(at(0, 1, 1), at(1, 1, 1), fx);
    return Lerp(Lerp(x00, x10, fy), Lerp(x01, x11, fy), fz);
}

std::vector<float> Tree::TransmittanceGrid(Vec3 direction) const {
    // The light is carried layer by layer of cells against its direction: a
    // cell receives what the next layer towards the light lets through.
    const float d[3] = {direction.x, direction.y, direction.z};
    int major = 0;
    for (int a = 1; a < 3; ++a)
        if (std::fabs(d[a]) > std::fabs(d[major])) major = a;
    const int minor1 = (major + 1) % 3, minor2 = (major + 2) % 3;
    const float perLayer = 1 / std::fabs(d[major]);
    const float shift1 = d[minor1] * perLayer, shift2 = d[minor2] * perLayer;  // cells per layer
    const float stepLength = cell_ * perLayer;
    const int toward = d[major] > 0 ? 1 : -1;
    auto index = [&](int layer, int b, int c) {
        int i[3];
        i[major] = layer;
        i[minor1] = b;
        i[minor2] = c;
        return Cell(i[0], i[1], i[2]);
    };
    std::vector<float> field(density_.size(), 1.0f);
    for (int layer = toward > 0 ? grid_ - 2 : 1; layer >= 0 && layer < grid_; layer -= toward) {
        const int next = layer + toward;
        for (int c = 0; c < grid_; ++c)
            for (int b = 0; b < grid_; ++b) {
                // Where the ray from this cell's centre crosses the next layer.
                const float fb = float(b) + shift1, fc = float(c) + shift2;
                const int b0 = int(std::floor(fb)), c0 = int(std::floor(fc));
                const float wb = fb - float(b0), wc = fc - float(c0);
                float passed = 0, weight = 0;
                for (int j = 0; j < 2; ++j)
                    for (int i = 0; i < 2; ++i) {
                        const float w = (i ? wb : 1 - wb) * (j ? wc : 1 - wc);
                        const int bb = b0 + i, cc = c0 + j;
                        // Beyond the grid's sides the light comes in unhindered.
                        const bool inside = bb >= 0 && cc >= 0 && bb < grid_ && cc < grid_;
                        const std::size_t at = inside ? index(next, bb, cc) : 0;
                        passed += w * (inside ? field[at] * std::exp(-density_[at] * stepLength) : 1.0f);
                        weight += w;
                    }
                field[index(layer, b, c)] = passed / weight;
            }
    }
    return field;
}

// Optical depth of the crown from a point along a unit direction.
float Tree::OpticalDepth(Vec3 from, Vec3 direction) const {
    if (grid_ == 0) return 0;
    const Vec3 hi = gridMin_ + Vec3{cell_, cell_, cell_} * float(grid_);
    float t0 = 0, t1 = 1e9f;
    const float o[3] = {from.x, from.y, from.z}, d[3] = {direction.x, direction.y, direction.z};
    const float lo[3] = {gridMin_.x, gridMin_.y, gridMin_.z}, up[3] = {hi.x, hi.y, hi.z};
    for (int a = 0; a < 3; ++a) {
        if (std::fabs(d[a]) < 1e-8f) {
            if (o[a] < lo[a] || o[a] > up[a]) return 0;
            continue;
        }
        float ta = (lo[a] - o[a]) / d[a], tb = (up[a] - o[a]) / d[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    if (t0 >= t1) return 0;
    const float step = cell_ * 0.7f;
    float depth = 0;
    for (float t = t0 + step * 0.5f; t < t1; t += step) depth += Sample(density_, from + direction * t, 0) * step;
    return depth;
}

TreeShadow::TreeShadow(const Tree& tree, Vec3 toSun, int resolution) : toSun_(toSun), size_(resolution) {
    const TreeShape& shape = tree.shape_;
    centre_ = tree.base_ + Vec3{shape.lean * 0.5f, shape.height * 0.5f, 0};
    u_ = Normalize(Cross(toSun, std::fabs(toSun.y) < 0.99f ? Vec3{0, 1, 0} : Vec3{1, 0, 0}));
    v_ = Cross(toSun, u_);
    half_ = std::max(shape.height * 0.5f, shape.crownRadius) * 1.3f + std::fabs(shape.lean);
    cell_ = 2 * half_ / float(size_);
    raster_.assign(std::size_t(size_) * size_, 1.0f);
    // Through the crown: the optical depth of the leaves along each sun ray.
    for (int j = 0; j < size_; ++j)
        for (int i = 0; i < size_; ++i) {
            const float a = (float(i) + 0.5f) * cell_ - half_, b = (float(j) + 0.5f) * cell_ - half_;
            const Vec3 start = centre_ + u_ * a + v_ * b - toSun * (half_ * 2);
            raster_[std::size_t(j) * size_ + i] = std::exp(-tree.OpticalDepth(start, toSun));
        }
    // Past the trunk and the main limbs: solid, their edges soft.
    for (const Tree::Node& node : tree.nodes_) {
        if (node.parent < 0 || node.radius < shape.trunkRadius * 0.2f) continue;
        const Tree::Node& parent = tree.nodes_[node.parent];
        const float ax = Dot(parent.position - centre_, u_), ay = Dot(parent.position - centre_, v_);
        const float bx = Dot(node.position - centre_, u_), by = Dot(node.position - centre_, v_);
        const float r = std::max(parent.radius, node.radius) * 1.3f;
        const int i0 = std::max(0, int((std::min(ax, bx) - r + half_) / cell_));
        const int i1 = std::min(size_ - 1, int((std::max(ax, bx) + r + half_) / cell_));
        const int j0 = std::max(0, int((std::min(ay, by) - r + half_) / cell_));
        const int j1 = std::min(size_ - 1, int((std::max(ay, by) + r + half_) / cell_));
        const float dx = bx - ax, dy = by - ay, length2 = dx * dx + dy * dy;
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) {
                const float px = (float(i) + 0.5f) * cell_ - half_ - ax, py = (float(j) + 0.5f) * cell_ - half_ - ay;
                const float t = length2 > 0 ? Clamp01((px * dx + py * dy) / length2) : 0;
                const float gap = std::sqrt((px - dx * t) * (px - dx * t) + (py - dy * t) * (py - dy * t));
                const float radius = Lerp(parent.radius, node.radius, t);
                float& cell = raster_[std::size_t(j) * size_ + i];
                cell = std::min(cell, noise::Smoothstep(radius * 0.6f, radius * 1.3f, gap));
            }
    }
}

std::vector<TreeShadow> ShadowsOf(const std::vector<Tree>& trees, Vec3 toSun) {
    std::vector<TreeShadow> shadows;
    shadows.reserve(trees.size());
    for (const Tree& tree : trees) shadows.emplace_back(tree, toSun);
    return shadows;
}

float SunShare(const std::vector<TreeShadow>& shadows, Vec3 point) {
    float share = 1;
    for (const TreeShadow& shadow : shadows) share *= shadow.At(point);
    return share;
}

float TreeShadow::At(Vec3 point) const {
    const Vec3 q = point - centre_;
    // Only what lies between the point and the sun can shade it.
    if (Dot(q, toSun_) > half_) return 1;
    const float x = (Dot(q, u_) + half_) / cell_ - 0.5f, y = (Dot(q, v_) + half_) / cell_ - 0.5f;
    const int i = int(std::floor(x)), j = int(std::floor(y));
    if (i < 0 || j < 0 || i >= size_ - 1 || j >= size_ - 1) return 1;
    const float fx = x - float(i), fy = y - float(j);
    const float* row0 = &raster_[std::size_t(j) * size_ + i];
    const float* row1 = row0 + size_;
    return Lerp(Lerp(row0[0], row0[1], fx), Lerp(row1[0], row1[1], fx), fy);
}

void Tree::Emit(const Camera& camera, const Lighting& light, Flora& flora) const {
    Projection foot;
    if (!Project(camera, base_, foot)) return;
    // Far trees: fewer, larger leaves, so that each still covers a pixel.
    const float leafPixels = shape_.leafSize * 0.5f * foot.scale;
    const float enlarge = std::max(1.0f, 0.8f / leafPixels);
    const std::size_t stride = std::max(1, int(enlarge * enlarge));
    const Rgb translucent = shape_.leafVariation * Rgb{1.0f, 1.15f, 0.45f};
    const Vec3 eye = Eye(camera);
    const std::vector<float> sunlit = TransmittanceGrid(light.toSun);
    for (std::size_t i = 0; i < leaves_.size(); i += stride) {
        const Leaf& leaf = leaves_[i];
        Projection at;
        if (!Project(camera, leaf.position, at)) continue;
        const Vec3 toEye = (eye - leaf.position) * (1 / at.distance);
        Vec3 n = leaf.normal;
        const bool back = Dot(n, toEye) < 0;
        if (back) n = n * -1;
        const float sunShadow = Sample(sunlit, leaf.position, 1);
        const Rgb albedo = Mix(shape_.leafAlbedo, shape_.leafVariation, leaf.tint) * (back ? 1.15f : 1.0f);
        const float facing = Dot(n, light.toSun);
        // Lit from the front the leaf reflects; lit from behind it glows through.
        Rgb direct = facing > 0 ? albedo * (facing * sunShadow) : translucent * (-facing * 0.35f * sunShadow);
        // Waxy leaves catch a little sheen of the sun.
        direct = direct + Rgb{1, 1, 1} * (std::pow(std::max(0.0f, Dot(n, Normalize(light.toSun + toEye))), 24.0f) *
                                          0.05f * sunShadow);
        LitPair lit{light.Ambient(albedo, n, Sample(openness_, leaf.position, 1)), light.sun * direct * (1 / skywater::kPi)};
        lit = ThroughAir(*light.air, lit, (leaf.position - eye) * (1 / at.distance), at.distance);
        const float r = leaf.size * 0.5f * at.scale * enlarge;
        Splat splat;
        splat.x = at.x;
        splat.y = at.y;
        splat.radiusX = r * 1.2f;
        splat.radiusY = r * (0.5f + 0.4f * std::fabs(Dot(n, toEye)));
        splat.angle = leaf.tint * 43.98f;
        splat.pointed = true;
        splat.colour = lit.ambient + lit.direct;
        splat.distance = at.distance;
        flora.AddSplat(splat);
    }
    EmitLimbs(camera, light, sunlit, flora);
}

void Tree::EmitLimbs(const Camera& camera, const Lighting& light, const std::vector<float>& sunlit, Flora& flora) const {
    // A limb runs from where it leaves its parent along its main children to a
    // tip; it is drawn in short pieces so that depth order holds in the crown.
    const std::size_t piece = 4;
    const Vec3 eye = Eye(camera);
    for (std::size_t start = 0; start < nodes_.size(); ++start) {
        const Node& first = nodes_[start];
        if (first.parent >= 0 && nodes_[first.parent].mainChild == int(start)) continue;
        std::vector<int> limb;
        if (first.parent >= 0) limb.push_back(first.parent);
        for (int i = int(start); i >= 0; i = nodes_[i].mainChild) limb.push_back(i);
        // The bark runs on from one piece to the next, on one scale for the limb.
        float barkStart = 0, barkScale = 0;
        for (std::size_t from = 0; from + 1 < limb.size(); from += piece) {
            const std::size_t to = std::min(limb.size() - 1, from + piece);
            std::vector<RibbonNode> ribbon;
            float distanceSum = 0, widest = 0;
            for (std::size_t k = from; k <= to; ++k) {
                const Node& node = nodes_[limb[k]];
                Projection at;
                if (!Project(camera, node.position, at)) break;
                RibbonNode r;
                r.x = at.x;
                r.y = at.y;
                r.halfWidth = node.radius * at.scale;
                const LitPair lit{light.Ambient(shape_.barkAlbedo, {0, 1, 0}, Sample(openness_, node.position, 1) * 0.8f),
                                  shape_.barkAlbedo * light.sun * (Sample(sunlit, node.position, 1) / skywater::kPi)};
                r.light = ThroughAir(*light.air, lit, (node.position - eye) * (1 / at.distance), at.distance);
                distanceSum += at.distance;
                widest = std::max(widest, r.halfWidth);
                if (barkScale == 0) barkScale = at.scale * 0.3f;  // a unit of bark is 30 cm
                ribbon.push_back(r);
            }
            const float pieceStart = barkStart;
            for (std::size_t k = 1; k < ribbon.size(); ++k)
                barkStart += std::hypot(ribbon[k].x - ribbon[k - 1].x, ribbon[k].y - ribbon[k - 1].y);
            if (ribbon.size() != to - from + 1 || widest < 0.12f) continue;
            // The sun in the frame of the limb: across it and towards the eye.
            const Vec3 a = nodes_[limb[from]].position, b = nodes_[limb[to]].position;
            const Vec3 toEye = Normalize(eye - (a + b) * 0.5f);
            const Vec3 axis = Normalize(b - a);
            RibbonLook look;
            look.round = true;
            look.sunAcross = Dot(light.toSun, Normalize(Cross(toEye, axis)));
            look.sunFacing = Dot(light.toSun, Normalize(toEye - axis * Dot(toEye, axis)));
            look.barkFurrows = widest > 2 ? 0.55f : 0;
            look.barkScale = std::max(barkScale, 0.1f);
            look.barkStart = pieceStart;
            look.seed = seed_ + std::uint32_t(limb.front());
            flora.AddRibbon(distanceSum / float(ribbon.size()), ribbon, look);
        }
    }
}

// ---------------------------------------------------------------- photograph

Rgb SeenThroughAir(const Atmosphere& air, Vec3 eye, Rgb radiance, Vec3 point) {
    const Vec3 d = point - eye;
    const float distance = Length(d);
    return distance > 0 ? air.ThroughAir(radiance, d * (1 / distance), distance) : radiance;
}

skywater::CumulusSpread FairWeatherCumulus(int count, float eyeAltitude, std::uint32_t seed) {
    skywater::CumulusSpread spread;
    spread.count = count;
    spread.nearZ = 4000;
    spread.farZ = 22000;
    spread.across = 0.8f;
    spread.baseAltitude = eyeAltitude + 1300;
    spread.minWidth = 800;
    spread.maxWidth = 2600;
    spread.minHeight = 400;
    spread.maxHeight = 1400;
    spread.seed = seed;
    return spread;
}

Rgb SkyWithCumulus(Vec3 dir, const Atmosphere& air, const skywater::CumulusField& clouds) {
    const Rgb clear = air.Sky(dir) + air.SunDisc(dir);
    const skywater::CloudLayer::Sample s = clouds.Trace(dir);
    return s.alpha > 0 ? clear * (1 - s.alpha) + s.radiance * s.alpha : clear;
}

FloatImage Expose(const Camera& camera, const Shot& shot) {
    HdrFrame frame(camera.width, camera.height);
    const TerrainView view = TraceTerrain(camera, shot.land, shot.trace);
    SetLandDepth(frame, view);
    Flora flora;
    if (shot.plant) shot.plant(flora);
    const PlantCover cover = flora.Lay(frame);
    PaintSky(frame, view, [&](float x, float y) { return shot.sky(camera.Ray(x, y)); }, &cover);
    PaintTerrain(frame, view, shot.shade, &cover);
    cover.Over(frame);
    return skywater::Develop(frame, shot.film);
}

}  // namespace land
