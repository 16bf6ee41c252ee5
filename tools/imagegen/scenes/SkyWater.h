#pragma once
// Light, air and water for the landscape photographs. Everything here works in
// linear radiance (arbitrary units, the sun's irradiance being 1 by default);
// only Develop turns radiance into the display values of a FloatImage.
//
// World frame: metres, y up, the camera looks along +z with +x to its right.
// Azimuths are degrees clockwise from the view direction; elevations are
// degrees above the horizontal.
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/imagegen/Raster.h"

namespace skywater {

// ---------------------------------------------------------------- vectors
struct Vec3 {
    float x = 0, y = 0, z = 0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Length(Vec3 v);
Vec3 Normalize(Vec3 v);
// Mirror image of the incoming direction `d` about the surface normal `n`.
inline Vec3 Reflect(Vec3 d, Vec3 n) { return d - n * (2 * Dot(d, n)); }
Vec3 DirectionFromAngles(float azimuthDeg, float elevationDeg);

constexpr float kPi = 3.14159265f;
inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// ---------------------------------------------------------------- colour
inline Rgb Grey(float v) { return {v, v, v}; }
float Luminance(Rgb c);
// Per-channel exp(-tau): transmittance through an optical depth.
Rgb Transmit(Rgb opticalDepth);
// A colour picked as an sRGB swatch, as a linear reflectance or tint.
Rgb Swatch(float r, float g, float b);

// ---------------------------------------------------------------- noise
// Gradient noise with its analytic derivatives: normals of water and cloud
// surfaces without finite differences.
struct NoiseD {
    float value = 0, dx = 0, dy = 0;
};
NoiseD GradientD(float x, float y, std::uint32_t seed);
// Octave sum in which octaves finer than `footprint` (the size of a pixel in
// noise units) fade out, so that distant surfaces neither shimmer nor alias.
float FilteredFbm(float x, float y, float footprint, int octaves, std::uint32_t seed, float gain = 0.5f);
NoiseD FilteredFbmD(float x, float y, float footprint, int octaves, std::uint32_t seed, float gain = 0.5f);

// Ridged octave sum in 0..1 with the same fading: sharp crests of mountains.
float FilteredRidged(float x, float y, float footprint, int octaves, std::uint32_t seed, float gain = 0.5f);

// ---------------------------------------------------------------- camera
// A level camera with a shifted lens, as landscape photographers use: the
// horizon sits on `horizonRow` and verticals stay vertical, so every image
// column is one vertical plane of the world (what the water reflection needs).
struct Camera {
    int width = 0, height = 0;
    float focal = 1;        // pixels
    float horizonRow = 0;   // image row of the eye level (may lie outside the picture)
    float eyeHeight = 2;    // metres above the water or ground plane
    Camera(int w, int h, float horizontalFovDeg, float horizonRowFraction, float eyeHeightMetres);
    Vec3 Ray(float px, float py) const;  // unit direction through a point of the image
    float RowOf(Vec3 worldPoint) const;  // image row where a point appears
    float ColumnOf(Vec3 worldPoint) const;
    // Size of one pixel, in metres, seen at `distance`.
    float Footprint(float distance) const { return distance / focal; }
};

// ---------------------------------------------------------------- atmosphere
struct AtmosphereParams {
    float sunElevationDeg = 30;
    float sunAzimuthDeg = 0;
    float haze = 1;            // aerosol density relative to a clear day
    float mieG = 0.8f;         // forward peak of the aerosol glow
    float eyeAltitude = 2;     // camera height above sea level, metres
    float multipleScattering = 0.6f;  // brightening of the sky by light scattered more than once
};

// A planet of Earth's size with Rayleigh, Mie and ozone layers, integrated once
// into tables; looking things up costs a few multiplications.
class Atmosphere {
public:
    explicit Atmosphere(const AtmosphereParams& params);

    Vec3 SunDirection() const { return sun_; }
    // Radiance of the clear sky in a direction, without the sun's disc.
    Rgb Sky(Vec3 dir) const;
    // The sun's disc with its limb darkening; black outside the disc. The
    // disc radius may be enlarged for looks (a long lens shows it bigger).
    Rgb SunDisc(Vec3 dir, float discScale = 1) const;
    // Sunlight arriving at an altitude (irradiance on a surface facing the sun).
    Rgb Sunlight(float altitude = 0) const;
    // Light from the whole sky dome (and the ground below the horizon) on a
    // surface with this normal, as irradiance / pi: multiply by albedo.
    Rgb SkyAmbient(Vec3 normal) const;

    // Light scattered into a view ray over its first `distance` metres, and the
    // fraction of the light from the end of that ray which reaches the eye.
    struct Haze {
        Rgb inscatter, transmittance;
    };
    Haze AerialPerspective(Vec3 dir, float distance) const;
    // Radiance leaving a surface at `distance`, as it arrives at the eye.
    Rgb ThroughAir(Rgb surface, Vec3 dir, float distance) const;

private:
    struct Scatter {  // in-scattered light before the phase functions
        Rgb rayleigh, mie, multiple, transmittance;
        Scatter operator*(float s) const { return {rayleigh * s, mie * s, multiple * s, transmittance * s}; }
        Scatter operator+(const Scatter& o) const {
            return {rayleigh + o.rayleigh, mie + o.mie, multiple + o.multiple, transmittance + o.transmittance};
        }
    };
    // Marches a view ray through the segments ending at ends[0 .. count-1]
    // (increasing), `substeps` samples a segment, storing the light gathered
    // up to each end.
    void March(Vec3 dir, const float* ends, int count, int substeps, Scatter* out) const;
    Rgb SunTransmittance(float radius, float cosSunZenith) const;
    Rgb Combine(const Scatter& s, Vec3 dir) const;
    void BuildTransmittance();
    void BuildSky();
    void BuildAerial();
    void BuildAmbient();
    float Phase(float cosAngle, bool mie) const;

    AtmosphereParams p_;
    Vec3 sun_;
    float eyeRadius_;
    std::vector<Rgb> transmittance_;  // radius x cos zenith
    std::vector<Scatter> sky_;        // elevation x azimuth from sun
    std::vector<Scatter> aerial_;     // elevation x azimuth x distance
    std::vector<Rgb> ambient_;        // normal elevation x azimuth from sun
};

// ---------------------------------------------------------------- clouds
// A layer of cloud at an altitude over the curved Earth, thin enough to be
// shaded as a sheet: alto- and stratocumulus, cirrus, the evening cloud deck.
struct CloudLayerParams {
    float altitude = 2000;     // metres
    float thickness = 400;     // metres
    float scale = 3000;        // metres per unit of the base noise
    float coverage = 0.5f;     // 0 clear .. 1 overcast
    float density = 0.04f;     // extinction per metre inside the cloud
    float stretch = 1;         // elongation along the wind
    float windAzimuthDeg = 0;
    float softness = 0.25f;    // width of the cloud edges in noise units
    float detail = 0.35f;      // strength of the fine billows
    float extent = 300e3f;     // metres from the eye at which the layer has thinned out
    std::uint32_t seed = 1;
};

class CloudLayer {
public:
    // The layer keeps a reference to the air that lights it.
    CloudLayer(const CloudLayerParams& params, const Atmosphere& air);
    struct Sample {
        Rgb radiance;       // light from the cloud as it reaches the eye
        float alpha = 0;    // how much of what lies behind it the cloud hides
        float distance = 0;
    };
    // `pixelAngle` is the angle one pixel subtends (radians).
    Sample Trace(Vec3 dir, float eyeAltitude, float pixelAngle) const;

private:
    float Density(float x, float z, float footprint) const;
    CloudLayerParams p_;
    const Atmosphere* air_;
    Rgb sunlight_, skyAbove_, lightBelow_;
};

// Heaped clouds (cumulus) standing on a flat base: each cloud a cauliflower of
// spheres, big puffs budding smaller ones on their upper sides, lit by the sun
// through the cloud's own body and by the sky, and seen through the air.
// World frame with the eye at (0, eyeAltitude, 0) over a flat Earth, which is
// close enough within the few tens of kilometres where such clouds are seen.
struct CumulusParams {
    float x = 0, z = 10000;      // centre of the cloud's foot, metres
    float baseAltitude = 1200;   // condensation level
    float width = 2000;
    float height = 1500;         // of the highest tower above the base
    std::uint32_t seed = 1;
};

// A random field of such clouds between two depths, spread either side of the
// view direction to `across` times their depth.
struct CumulusSpread {
    int count = 8;
    float nearZ = 5000, farZ = 20000;
    float across = 0.6f;
    float baseAltitude = 1200, baseJitter = 150;
    float minWidth = 1000, maxWidth = 2500;
    float minHeight = 500, maxHeight = 1400;
    std::uint32_t seed = 1;
};
std::vector<CumulusParams> ScatterCumulus(const CumulusSpread& spread);

class CumulusField {
public:
    CumulusField(const std::vector<CumulusParams>& clouds, const Atmosphere& air, float eyeAltitude);
    CloudLayer::Sample Trace(Vec3 dir) const;

private:
    struct Sphere {
        Vec3 centre;
        float radius;
    };
    struct Group {  // a puff with the buds it grew, inside a bounding sphere
        Sphere bound;
        std::vector<Sphere> puffs;
    };
    struct Cluster {  // a big puff: its own sphere and one group per bud
        Sphere bound;
        std::vector<Group> groups;
    };
    struct Cloud {
        Sphere bound;
        float base;
        std::vector<Cluster> clusters;
    };
    // Adds a puff and, recursively, the buds it grows; none hangs below the base.
    static void Bud(std::vector<Sphere>& puffs, const Sphere& parent, float base, int level, std::uint32_t seed);
    // Calls visit(sphere) for every puff of the cloud whose bounds the ray meets.
    template <class Visit>
    void ForPuffsAlong(const Cloud& cloud, Vec3 o, Vec3 d, Visit&& visit) const;
    // Normal of the cloud's surface near a point, blended over the puffs
    // there so that the seams between them round off.
    Vec3 SmoothNormal(const Cloud& cloud, Vec3 p, Vec3 fallback) const;
    // A smooth stand-in for the length of cloud a ray crosses from its origin
    // on: each puff ahead counts with a chord that fades gently to its rim, so
    // that the light has no creases where the puffs meet.
    float SoftPathAhead(const Cloud& cloud, Vec3 origin, Vec3 dir) const;
    // Length of a ray's path inside a cloud between `from` and `to` along it.
    float PathInside(const Cloud& cloud, Vec3 origin, Vec3 dir, float from, float to) const;

    const Atmosphere* air_;
    Vec3 eye_;
    std::vector<Cloud> clouds_;
    Rgb sunlight_, skyAbove_, lightBelow_;
};

// Sky with the sun and any number of cloud layers (drawn far to near).
Rgb SkyWithClouds(Vec3 dir, const Atmosphere& air, const std::vector<CloudLayer>& layers, float eyeAltitude,
                  float pixelAngle, float sunDiscScale = 1);

// A picture of the sky over a window of azimuths and elevations, made once so
// that reflections can look it up cheaply; a blurred copy stands in for the
// reflection in rough water.
class SkyDome {
public:
    SkyDome(const std::function<Rgb(Vec3)>& sky, float azimuthMinDeg, float azimuthMaxDeg, float elevationMaxDeg,
            int columns, int rows, float blurDeg);
    // `roughness` 0 picks the sharp picture, 1 the blurred one.
    Rgb Look(Vec3 dir, float roughness = 0) const;

private:
    float az0_, az1_, el1_;
    int cols_, rows_;
    std::vector<Rgb> sharp_, blurred_;
};

// ---------------------------------------------------------------- water
struct WaveParams {
    float wavelength = 8;        // metres, longest wave in the sum
    int octaves = 7;
    float steepness = 0.12f;     // typical slope of the longest waves
    float stretch = 2.5f;        // crests this many times longer than wide
    float windAzimuthDeg = 90;   // waves run across this direction
    float microRoughness = 0.0015f;  // slope variance of ripples too small to draw
    std::uint32_t seed = 11;
};

// A wind-driven surface: slopes of the waves a pixel resolves, plus the
// variance of the ones it does not, which widens the sun's glitter path.
class WaveField {
public:
    explicit WaveField(const WaveParams& params);
    struct Slope {
        float sx = 0, sz = 0;  // dh/dx, dh/dz
        float variance = 0;    // of the unresolved slopes
    };
    Slope At(float x, float z, float footprint) const;

private:
    WaveParams p_;
    float cosW_, sinW_;
    std::vector<float> octaveCos_, octaveSin_;
};

struct WaterLook {
    Rgb body = {0.004f, 0.010f, 0.012f};  // light scattered up from inside the water, per unit of daylight
    float f0 = 0.02f;                     // reflectance straight down
};

// Distance along a view ray to a water surface `eyeHeight` below the eye on the
// curved Earth (so that the sea has a true horizon); negative when it misses.
float WaterDistance(Vec3 dir, float eyeHeight);
// Normal of the water surface for a resolved slope.
Vec3 WaterNormal(const WaveField::Slope& s);
// Fresnel reflectance of water for a view ray meeting a surface normal.
float WaterFresnel(Vec3 viewDir, Vec3 normal, float f0 = 0.02f);
// The sun's glitter: its reflection in the facets of the unresolved waves.
Rgb SunGlitter(Vec3 viewDir, const WaveField::Slope& s, const Atmosphere& air, float f0 = 0.02f);
// Radiance leaving the water towards the eye (before the air between): the
// reflection, the light from inside the water and the glitter. At grazing
// views the eye sees mostly the wave flanks that face it, which mirror higher,
// darker sky. `reflected(dir, roughness)` gives the light arriving along a
// reflected ray, roughness 0..1 saying how blurred the reflection should be.
using ReflectionSource = std::function<Rgb(Vec3 dir, float roughness)>;
Rgb WaterSurface(Vec3 viewDir, WaveField::Slope slope, const WaterLook& look, const Atmosphere& air,
                 const ReflectionSource& reflected);

// ---------------------------------------------------------------- film
// A frame of linear radiance with the distance of what each pixel shows
// (infinity for the sky): the scenes build one and develop it at the end.
struct HdrFrame {
    int width = 0, height = 0;
    std::vector<Rgb> radiance;
    std::vector<float> depth;
    HdrFrame(int w, int h);
    Rgb& At(int x, int y) { return radiance[std::size_t(y) * width + x]; }
    const Rgb& At(int x, int y) const { return radiance[std::size_t(y) * width + x]; }
    float& DepthAt(int x, int y) { return depth[std::size_t(y) * width + x]; }
    float DepthAt(int x, int y) const { return depth[std::size_t(y) * width + x]; }
    // Bilinear, clamped at the borders; pixel (i, j) has its centre at (i, j).
    Rgb Sample(float x, float y) const;
};
constexpr float kInfinity = 1e30f;

// What one ray of the camera sees: its light and how far away it is.
struct Shaded {
    Rgb radiance;
    float depth = kInfinity;
};
// Shades the picture adaptively; `shade(x, y)` takes image coordinates. Every
// second pixel of every second row is shaded first; a pixel among four such
// samples that agree is interpolated, any other is shaded at its centre. Then
// every pixel that differs markedly from a neighbour (edges, glints) is shaded
// again at n x n evenly spread points, keeping the mean and the nearest depth.
void RenderFrame(HdrFrame& frame, int n, const std::function<Shaded(float, float)>& shade);

// Separable Gaussian blur (three box passes), deterministic.
void Blur(std::vector<Rgb>& pixels, int width, int height, float sigma);

struct FilmParams {
    float exposure = 1;
    float glare = 0.04f;     // veiling glare of the lens around bright light
    float glareRadius = 0.02f;  // of the glare, as a fraction of the image width
    float vignette = 0.25f;  // light fall-off towards the corners
    float saturation = 1;
    // A graduated grey filter over the lens, as landscape photographers hold
    // the bright sky back: `gradStops` darker above the row `gradRow`
    // (a fraction of the height), fading over `gradSoftness` of the height.
    float gradStops = 0;
    float gradRow = 0.5f;
    float gradSoftness = 0.15f;
};
// Lens glare, vignetting, the film's shoulder and sRGB encoding.
FloatImage Develop(const HdrFrame& frame, const FilmParams& film);

// ---------------------------------------------------------------- reflections and shadows
// What level water `camera.eyeHeight` below the eye would mirror at each
// pixel of a frame. With a camera that does not tilt every image column is one
// vertical plane, so a column's mirror image lies in the same column: a pixel
// at row r showing a point at depth z (along the view) above the water appears
// mirrored at row 2 * horizonRow - r + 2 * eyeHeight * focal / z. Rows that
// nothing maps to show `sky(dir)` for the mirrored ray. Pixels at or below the
// water line are not mirrored.
struct Mirror {
    HdrFrame sharp, smeared;  // the second drawn out downwards, as wind ripples do
    Mirror(const HdrFrame& frame, const Camera& camera, float smearPixels, const std::function<Rgb(Vec3)>& sky);
    // At image coordinates (a ripple looks a little off its own pixel);
    // roughness 0..1 goes from the sharp to the smeared image.
    Rgb Look(float x, float y, float roughness) const;
};

// Sunlight over a height field, sampled once on a grid: marches towards the
// sun over the grid and softens the edge with distance, as a penumbra does.
class SunShadow {
public:
    SunShadow(const std::function<float(float x, float z)>& height, float x0, float z0, float x1, float z1, float cell,
              Vec3 toSun);
    // 1 in full sun, 0 in full shadow; points outside the grid are sunlit.
    float At(Vec3 p) const;

private:
    float HeightAt(float x, float z) const;
    float x0_, z0_, cell_;
    int nx_, nz_;
    Vec3 sun_;
    std::vector<float> heights_;
};

}  // namespace skywater
