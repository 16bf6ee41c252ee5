/*
 * Computes the parts of an outdoor picture in linear light: filtered noise, a camera, the air's
 * scattering, clouds, water, reflections, shadows and the final development. An Atmosphere fills
 * its tables in its constructor, and clouds and water then read their light from it, so it has to
 * be built first and outlive the cloud objects that keep a pointer to it. RenderFrame calls a
 * shading function to fill an HdrFrame, a Mirror can be built from a filled frame, and Develop
 * turns a frame into display values. Lengths are metres, +y is up, the camera looks along +z, and
 * sunlight above the air counts as 1 per channel.
 */
#include "tools/imagegen/scenes/SkyWater.h"

#include <algorithm>
#include <cmath>

#include "tools/imagegen/Noise.h"

namespace skywater {

// ================================================================ basics

float Length(Vec3 v) { return std::sqrt(Dot(v, v)); }

// A vector of length zero comes back as straight up, so callers get a unit vector instead of a
// division by zero.
Vec3 Normalize(Vec3 v) {
    const float len = Length(v);
    return len > 0 ? v * (1 / len) : Vec3{0, 1, 0};
}

// Azimuth 0 points along +z and 90 along +x; elevation 90 is straight up. The result has unit
// length by construction, so nothing needs normalising afterwards.
Vec3 DirectionFromAngles(float azimuthDeg, float elevationDeg) {
    const float az = azimuthDeg * kPi / 180, el = elevationDeg * kPi / 180;
    return {std::sin(az) * std::cos(el), std::sin(el), std::cos(az) * std::cos(el)};
}

// Expects linear values. The weights add up to 1, so a grey keeps its level, and the saturation
// step in Develop leaves the luminance unchanged because of it.
float Luminance(Rgb c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Optical depths along a path add up while their transmittances multiply. March relies on this
// when it applies the loss of half a step twice instead of that of a whole step once.
Rgb Transmit(Rgb tau) { return {std::exp(-tau.r), std::exp(-tau.g), std::exp(-tau.b)}; }

namespace {
// The curve has a straight toe for dark values and a power above it. For example 0.5 becomes
// (0.555 / 1.055) to the power 2.4, about 0.214.
float SrgbToLinearChannel(float v) {
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}
// Clamping comes first, so the power is not taken of a negative number and anything brighter than
// 1 saturates at white.
float LinearToSrgbChannel(float v) {
    v = Clamp01(v);
    return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1 / 2.4f) - 0.055f;
}
}  // namespace

// Takes a colour as picked on a display and returns it in linear light, the space in which the
// lighting sums here are done.
Rgb Swatch(float r, float g, float b) {
    return {SrgbToLinearChannel(r), SrgbToLinearChannel(g), SrgbToLinearChannel(b)};
}

// ================================================================ noise

namespace {
// Sixteen evenly spread unit gradients.
constexpr float kGradX[16] = {1.0f,       0.9238795f,  0.7071068f,  0.3826834f, 0.0f,       -0.3826834f,
                              -0.7071068f, -0.9238795f, -1.0f,      -0.9238795f, -0.7071068f, -0.3826834f,
                              0.0f,       0.3826834f,  0.7071068f,  0.9238795f};
constexpr float kGradY[16] = {0.0f,       0.3826834f,  0.7071068f,  0.9238795f, 1.0f,       0.9238795f,
                              0.7071068f, 0.3826834f,  0.0f,        -0.3826834f, -0.7071068f, -0.9238795f,
                              -1.0f,      -0.9238795f, -0.7071068f, -0.3826834f};
// At the centre of a cell each corner is 0.7071 away. If the four gradients all point along their
// offsets, the blend is 0.7071 too, and this factor brings that to 1.
constexpr float kNoiseScale = 1.41421356f;  // brings the sums to about -1..1

// Lattice hash for the gradients: the seed is mixed once by noise::Hash, each
// corner then costs one multiply-xorshift round.
std::uint32_t Corner(std::int32_t x, std::int32_t y, std::uint32_t mixedSeed) {
    // The casts to unsigned make negative lattice coordinates wrap in a defined way, so the
    // pattern runs on across zero.
    std::uint32_t h = (std::uint32_t(x) * 0x8da6b343U) ^ (std::uint32_t(y) * 0xd8163841U) ^ mixedSeed;
    h ^= h >> 15;
    h *= 0x2c1b3c6dU;
    h ^= h >> 12;
    // The shift binds tighter than the mask, so this takes bits 4 to 7 and yields an index of 0 to
    // 15 into the gradient tables.
    return h >> 4 & 15U;
}

// floor() without the library call: the noise lattice needs it a billion times.
std::int32_t FastFloor(float v) {
    // The cast truncates towards zero, which is one too high for negative fractions: -0.3 gives 0,
    // and 0 > -0.3, so the result becomes -1. A whole -2 stays -2. The value has to fit in 32
    // bits.
    const auto i = std::int32_t(v);
    return float(i) > v ? i - 1 : i;
}
// First and second derivatives are zero at 0 and 1, so neither the noise nor its slopes jump at
// cell borders. Normals made from GradientD would otherwise show the grid.
float Quintic(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// The lattice cell around a point: its corners' gradients, their dot products
// with the point and the blend weights.
struct Cell {
    // dx and dy are the offsets inside the cell, 0 to 1, and u and v their smoothed blend weights.
    // The products a, b, c and d belong to the corners g00, g10, g01 and g11 in that order.
    float dx, dy, u, v;
    std::uint32_t g00, g10, g01, g11;
    float a, b, c, d;
    Cell(float x, float y, std::uint32_t mixedSeed) {
        const std::int32_t ix = FastFloor(x), iy = FastFloor(y);
        dx = x - float(ix);
        dy = y - float(iy);
        u = Quintic(dx);
        v = Quintic(dy);
        g00 = Corner(ix, iy, mixedSeed);
        g10 = Corner(ix + 1, iy, mixedSeed);
        g01 = Corner(ix, iy + 1, mixedSeed);
        g11 = Corner(ix + 1, iy + 1, mixedSeed);
        // Each product uses the offset measured from its own corner, so the noise is zero at the
        // lattice points themselves.
        a = kGradX[g00] * dx + kGradY[g00] * dy;
        b = kGradX[g10] * (dx - 1) + kGradY[g10] * dy;
        c = kGradX[g01] * dx + kGradY[g01] * (dy - 1);
        d = kGradX[g11] * (dx - 1) + kGradY[g11] * (dy - 1);
    }
};

// Value-only gradient noise, for the octave sums that need no normals.
float GradientValue(float x, float y, std::uint32_t mixedSeed) {
    // The seed must already have gone through noise::Hash, whereas GradientD takes a raw seed and
    // mixes it itself. Mixing in one place only is what makes FilteredFbm and FilteredFbmD agree
    // on their values.
    const Cell k(x, y, mixedSeed);
    const float ab = k.a + (k.b - k.a) * k.u, cd = k.c + (k.d - k.c) * k.u;
    return kNoiseScale * (ab + (cd - ab) * k.v);
}

// Weight of an octave of this frequency under a pixel of this footprint: gone
// before it would alias. Shading that bends light (water) needs a wider margin.
float OctaveWeight(float frequency, float footprint, float margin = 1) {
    // Frequency times footprint is the number of cycles per pixel. With a margin of 1 an octave is
    // whole up to 0.25 cycles and gone at 0.5; a margin of 1.2 moves that to about 0.21 and 0.42.
    // A footprint of 0 keeps the octave whole.
    return 1 - noise::Smoothstep(0.25f / margin, 0.5f / margin, frequency * footprint);
}

// The frame of each octave in turn: twice the frequency of the last and
// turned half a radian against it, so that no grid direction shows.
struct OctaveFrame {
    float frequency = 1, cosA = 1, sinA = 0;
    float U(float x, float y) const { return (cosA * x - sinA * y) * frequency; }
    float V(float x, float y) const { return (sinA * x + cosA * y) * frequency; }
    void Next() {
        constexpr float kCos = 0.8775826f, kSin = 0.4794255f;
        // The new cosine waits in a local because the next line still needs the old one;
        // overwriting cosA first would distort the rotation.
        const float c = cosA * kCos - sinA * kSin;
        sinA = sinA * kCos + cosA * kSin;
        cosA = c;
        frequency *= 2;
    }
};
// The small offsets such as 5, 9 and 17 that the cloud code adds to its seed do not land on
// another octave's seed. Offsets that are multiples of 131 would reuse octaves.
std::uint32_t OctaveSeed(std::uint32_t seed, int octave) { return seed + std::uint32_t(octave) * 131U; }
// Sum of all octaves' amplitudes: faded octaves still count, so that the
// mean level does not change with distance.
float OctaveNorm(int octaves, float gain) {
    // For three octaves with a gain of 0.5 this is 1 + 0.5 + 0.25 = 1.75. At least one octave is
    // needed, since callers divide by the result.
    float norm = 0, amplitude = 1;
    for (int i = 0; i < octaves; ++i, amplitude *= gain) norm += amplitude;
    return norm;
}
}  // namespace

// Returns the value together with its exact derivatives, so a slope costs one evaluation instead
// of several neighbouring ones. The derivatives are with respect to the x and y passed in; callers
// that scale or turn their coordinates must apply the chain rule.
NoiseD GradientD(float x, float y, std::uint32_t seed) {
    const Cell k(x, y, noise::Hash(0, 0, seed));
    // The derivative of Quintic, 30 t² (t - 1)², with the square multiplied out. dv below is the
    // same for the other axis.
    const float du = 30 * k.dx * k.dx * (k.dx * (k.dx - 2) + 1);
    const float dv = 30 * k.dy * k.dy * (k.dy * (k.dy - 2) + 1);
    // The cross term of the bilinear blend. With it the value is a + (b - a) u + (c - a) v + m u
    // v, a form that is easy to differentiate.
    const float m = k.a - k.b - k.c + k.d;
    auto blend = [&](const float* g) {  // the corner gradients blended as the values are
        return g[k.g00] + (g[k.g10] - g[k.g00]) * k.u + (g[k.g01] - g[k.g00]) * k.v +
               (g[k.g00] - g[k.g10] - g[k.g01] + g[k.g11]) * k.u * k.v;
    };
    NoiseD n;
    n.value = kNoiseScale * (k.a + (k.b - k.a) * k.u + (k.c - k.a) * k.v + m * k.u * k.v);
    // Product rule: the first part comes from the corner products changing as the point moves, the
    // second from the blend weights changing. Dropping either gives slopes that do not match the
    // values.
    n.dx = kNoiseScale * (blend(kGradX) + du * ((k.b - k.a) + m * k.v));
    n.dy = kNoiseScale * (blend(kGradY) + dv * ((k.c - k.a) + m * k.u));
    return n;
}

NoiseD FilteredFbmD(float x, float y, float footprint, int octaves, std::uint32_t seed, float gain) {
    NoiseD sum;
    OctaveFrame f;
    float amplitude = 1;
    for (int i = 0; i < octaves; ++i, f.Next(), amplitude *= gain) {
        const float w = OctaveWeight(f.frequency, footprint);
        // Frequencies double from octave to octave, so once one has faded out the later ones have
        // as well and the loop can stop.
        if (w <= 0) break;
        const NoiseD n = GradientD(f.U(x, y), f.V(x, y), OctaveSeed(seed, i));
        const float a = amplitude * w;
        sum.value += a * n.value;
        // chain rule through the rotation and the frequency
        sum.dx += a * f.frequency * (n.dx * f.cosA + n.dy * f.sinA);
        sum.dy += a * f.frequency * (-n.dx * f.sinA + n.dy * f.cosA);
    }
    // Divides by the amplitudes of all requested octaves, including those cut off by the break.
    // Dividing by the resolved ones alone would make distant noise gain contrast as octaves drop
    // out.
    const float norm = OctaveNorm(octaves, gain);
    sum.value /= norm;
    sum.dx /= norm;
    sum.dy /= norm;
    return sum;
}

// Gives the same value as FilteredFbmD, up to rounding, without the cost of the derivatives. Both
// must derive octave seeds and frames alike for that to hold.
float FilteredFbm(float x, float y, float footprint, int octaves, std::uint32_t seed, float gain) {
    float sum = 0, amplitude = 1;
    OctaveFrame f;
    for (int i = 0; i < octaves; ++i, f.Next(), amplitude *= gain) {
        const float w = OctaveWeight(f.frequency, footprint);
        if (w <= 0) break;
        sum += amplitude * w * GradientValue(f.U(x, y), f.V(x, y), noise::Hash(0, 0, OctaveSeed(seed, i)));
    }
    return sum / OctaveNorm(octaves, gain);
}

float FilteredRidged(float x, float y, float footprint, int octaves, std::uint32_t seed, float gain) {
    float sum = 0, amplitude = 1, weight = 1;
    OctaveFrame f;
    for (int i = 0; i < octaves; ++i, f.Next(), amplitude *= gain) {
        // an octave the pixel cannot resolve contributes its mean instead
        constexpr float kMean = 0.35f;
        const float w = OctaveWeight(f.frequency, footprint);
        // Unlike the plain sums, this one continues instead of breaking. Ridged noise has a mean
        // above zero, so leaving octaves out would make the level sink with distance.
        if (w <= 0) {
            sum += amplitude * kMean * weight;
            continue;
        }
        float n = 1 - std::fabs(GradientValue(f.U(x, y), f.V(x, y), noise::Hash(0, 0, OctaveSeed(seed, i))));
        // Crests lie where the noise crosses zero, and squaring sharpens them. With a weight of 1,
        // noise of 0 gives 1, while noise of 0.5 gives 0.25 and passes a weight of only 0.375 on
        // to the next octave.
        n *= n * weight;
        weight = std::min(n * 1.5f, 1.0f);  // crests beget crests: rough ridges, smooth valleys
        sum += amplitude * (w * n + (1 - w) * kMean * weight);
    }
    return sum / OctaveNorm(octaves, gain);
}

// ================================================================ camera

Camera::Camera(int w, int h, float horizontalFovDeg, float horizonRowFraction, float eyeHeightMetres)
    : width(w), height(h), eyeHeight(eyeHeightMetres) {
    // Focal length in pixels. A picture 1000 wide with a field of 90 degrees gets 500 / tan(45°) =
    // 500.
    focal = 0.5f * float(w) / std::tan(0.5f * horizontalFovDeg * kPi / 180);
    // The horizon is placed by shifting the picture, not by tilting the camera, so upright things
    // stay parallel in the image.
    horizonRow = horizonRowFraction * float(h);
}

// Takes picture coordinates whose pixel centres lie at half values, so callers add 0.5 to a
// pixel's index. Rows count downwards, which is why py is subtracted.
Vec3 Camera::Ray(float px, float py) const {
    return Normalize({(px - 0.5f * float(width)) / focal, (horizonRow - py) / focal, 1});
}

// The inverse of Ray for a point in front of the camera; p.z must be above zero. With the eye at 2
// m and a focal length of 500, a point on the water 100 m ahead lies 2 / 100 * 500 = 10 rows below
// the horizon.
float Camera::RowOf(Vec3 p) const { return horizonRow - (p.y - eyeHeight) / p.z * focal; }

float Camera::ColumnOf(Vec3 p) const { return 0.5f * float(width) + p.x / p.z * focal; }

// ================================================================ atmosphere

namespace {
constexpr float kGroundRadius = 6360e3f;
constexpr float kTopRadius = 6460e3f;
constexpr float kTopAltitude = kTopRadius - kGroundRadius;
// Scattering per metre at ground level. Blue scatters nearly six times as strongly as red, which
// makes the clear sky blue and a low sun red.
const Rgb kRayleighScatter{5.802e-6f, 13.558e-6f, 33.1e-6f};
constexpr float kRayleighHeight = 8000;
constexpr float kMieScatter = 3.996e-6f;
// Larger than the scattering coefficient, so a small part of the light met by haze is absorbed and
// not sent on.
constexpr float kMieExtinction = 4.44e-6f;
constexpr float kMieHeight = 1200;
const Rgb kOzoneAbsorb{0.650e-6f, 1.881e-6f, 0.085e-6f};
constexpr float kSunAngularRadius = 0.00465f;
constexpr float kGroundAlbedo = 0.12f;
constexpr float kAerialMaxDistance = 300e3f;

constexpr int kTransRadii = 64, kTransMus = 256;
// Azimuths cover just 0 to pi from the sun, because the sky is a mirror image on either side of
// the sun's vertical plane.
constexpr int kSkyElevations = 192, kSkyAzimuths = 64;
constexpr int kAerialElevations = 48, kAerialAzimuths = 24, kAerialDistances = 40;
constexpr float kAerialMinElevation = -20, kAerialMaxElevation = 40;  // degrees
constexpr int kAmbientElevations = 13, kAmbientAzimuths = 9;

struct Densities {
    float rayleigh, mie, ozone;
};
// Densities relative to their peak. The clamp keeps a point that lies a little below the ground at
// ground density instead of letting the exponentials grow. The ozone term is a tent that peaks at
// 25 km and reaches zero at 10 and 40 km.
Densities DensityAt(float altitude) {
    altitude = std::max(altitude, 0.0f);
    return {std::exp(-altitude / kRayleighHeight), std::exp(-altitude / kMieHeight),
            std::max(0.0f, 1 - std::fabs(altitude - 25000) / 15000)};
}

// Distance from radius rd along a ray with cos zenith md to the sphere of
// radius Rd (the near or the far intersection); negative when there is none.
// Double precision: the radii are millions of metres, the distances a few.
float DistanceToSphere(double rd, double md, double Rd, bool nearHit) {
    // A quarter of the discriminant of |p + d t|² = Rd², written with the cosine so that no
    // vectors are needed. A negative value means the line misses the sphere.
    const double disc = rd * rd * (md * md - 1) + Rd * Rd;
    if (disc < 0) return -1;
    const double s = std::sqrt(disc);
    // the root that cancels badly is computed from the product of the roots
    const double c = (rd - Rd) * (rd + Rd);
    const double q = md > 0 ? -rd * md - s : -rd * md + s;  // the larger-magnitude root
    // From 2 m above the ground straight down, q is about 12,720,002 and c is 2 times that, so
    // this root is exactly 2. Subtracting the two large numbers directly would lose such short
    // distances in single precision.
    const double other = q != 0 ? c / q : 0;
    const double lo = std::min(q, other), hi = std::max(q, other);
    return float(nearHit ? lo : hi);
}
// The test on md is needed because the line of an upward ray also meets the ground, but behind its
// start. A ray that just touches the ground counts as a hit.
bool HitsGround(double rd, double md) {
    const double g = kGroundRadius;
    return md < 0 && rd * rd * (md * md - 1) + g * g >= 0;
}

// Used to spend table entries near zero, where the sky changes fastest. Its inverse is the signed
// square in the coordinate functions below, and the two must stay paired.
float SignedSqrt(float v) { return v < 0 ? -std::sqrt(-v) : std::sqrt(v); }

// Bilinear lookup in a row-major table at fractional indices.
template <class T>
T Bilinear(const std::vector<T>& table, int rows, int cols, float row, float col) {
    row = std::clamp(row, 0.0f, float(rows - 1));
    col = std::clamp(col, 0.0f, float(cols - 1));
    // The first index stops one short of the end so that its neighbour exists. With 64 rows and
    // row 63 it is 62 with a fraction of 1, which reads the last row exactly. Tables need at least
    // two rows and two columns.
    const int r0 = std::min(int(row), std::max(rows - 2, 0)), c0 = std::min(int(col), std::max(cols - 2, 0));
    const float fr = row - float(r0), fc = col - float(c0);
    const T& a = table[std::size_t(r0) * cols + c0];
    const T& b = table[std::size_t(r0) * cols + c0 + 1];
    const T& c = table[std::size_t(r0 + 1) * cols + c0];
    const T& d = table[std::size_t(r0 + 1) * cols + c0 + 1];
    return (a * (1 - fc) + b * fc) * (1 - fr) + (c * (1 - fc) + d * fc) * fr;
}

// Elevation (radians) <-> table coordinate 0..1, dense near the horizon.
float SkyElevationToCoord(float el) { return 0.5f + 0.5f * SignedSqrt(el / (kPi / 2)); }
// Coordinate 0.5 is the horizon. 0.75 gives w = 0.5, hence a quarter of 90 degrees, 22.5, so half
// of the upper rows lie below that.
float SkyCoordToElevation(float v) {
    const float w = 2 * v - 1;
    return (w < 0 ? -w * w : w * w) * (kPi / 2);
}
// The range is lopsided, from -20 to 40 degrees, so lo is about -0.707 and the horizon falls at
// 0.707 / 1.707, roughly 0.41, instead of at the middle.
float AerialElevationToCoord(float elDeg) {
    const float lo = SignedSqrt(kAerialMinElevation / kAerialMaxElevation);
    return (SignedSqrt(elDeg / kAerialMaxElevation) - lo) / (1 - lo);
}
float AerialCoordToElevation(float v) {
    const float lo = SignedSqrt(kAerialMinElevation / kAerialMaxElevation);
    const float w = lo + v * (1 - lo);
    return (w < 0 ? -w * w : w * w) * kAerialMaxElevation;
}

// The Henyey-Greenstein phase function: how much light a droplet cloud sends
// off at an angle from its way, forward for g > 0.
float HenyeyGreenstein(float cosAngle, float g) {
    const float g2 = g * g;
    // The floor keeps the division finite when g is close to 1 and the light goes nearly straight
    // on. With g = 0 the function is 1 / (4 pi) in each direction.
    const float k = std::max(1 + g2 - 2 * g * cosAngle, 1e-4f);
    return (1 - g2) / (4 * kPi * k * std::sqrt(k));
}

// Horizontal angle between a direction and the sun, 0..pi.
float AzimuthFromSun(Vec3 dir, Vec3 sun) {
    const float dl = std::sqrt(dir.x * dir.x + dir.z * dir.z), sl = std::sqrt(sun.x * sun.x + sun.z * sun.z);
    // A direction or sun at the zenith has no azimuth. Returning 0 picks one column and avoids
    // dividing by zero.
    if (dl < 1e-6f || sl < 1e-6f) return 0;
    // Rounding can push the cosine just past 1, for which acos returns NaN.
    const float c = std::clamp((dir.x * sun.x + dir.z * sun.z) / (dl * sl), -1.0f, 1.0f);
    return std::acos(c);
}

// A direction at an elevation and a horizontal angle from the sun.
Vec3 DirectionFromSun(Vec3 sun, float elevation, float azimuthFromSun) {
    // The inverse of AzimuthFromSun on one side of the sun. Tables are filled with directions from
    // here and read back with that function.
    const float sunAz = std::atan2(sun.x, sun.z);
    const float az = sunAz + azimuthFromSun;
    return {std::sin(az) * std::cos(elevation), std::sin(elevation), std::cos(az) * std::cos(elevation)};
}
}  // namespace

Atmosphere::Atmosphere(const AtmosphereParams& params)
    : p_(params),
      sun_(DirectionFromAngles(params.sunAzimuthDeg, params.sunElevationDeg)),
      eyeRadius_(kGroundRadius + std::max(params.eyeAltitude, 0.5f)) {
    // The order matters: March reads the transmittance table, and BuildAmbient calls Sky, which
    // reads what BuildSky stored. The eye was raised to at least half a metre because that is the
    // finest step a float can hold at a radius of 6360 km.
    BuildTransmittance();
    BuildSky();
    BuildAerial();
    BuildAmbient();
}

void Atmosphere::BuildTransmittance() {
    transmittance_.assign(std::size_t(kTransRadii) * kTransMus, Rgb{});
    for (int i = 0; i < kTransRadii; ++i) {
        const float t = float(i) / float(kTransRadii - 1);
        // Altitudes grow with the square of the row, so the dense low air gets most of the rows:
        // row 1 lies at about 25 m, the last at 100 km.
        const float r = kGroundRadius + kTopAltitude * t * t;
        for (int j = 0; j < kTransMus; ++j) {
            const float w = 2 * float(j) / float(kTransMus - 1) - 1;
            const float mu = w < 0 ? -w * w : w * w;
            // Directions blocked by the ground keep the black they were assigned, so lookups there
            // report no sunlight and the interpolation fades across the horizon.
            if (HitsGround(r, mu)) continue;
            const float length = DistanceToSphere(r, mu, kTopRadius, false);
            constexpr int kSteps = 96;
            Rgb depth{};
            for (int k = 0; k < kSteps; ++k) {
                const float s = length * (float(k) + 0.5f) / kSteps;
                // Law of cosines: the distance from the planet's centre after going s along a ray
                // with zenith cosine mu. Using it instead of a flat slope keeps long, low paths
                // right.
                const float rs = std::sqrt(r * r + s * s + 2 * r * mu * s);
                const Densities d = DensityAt(rs - kGroundRadius);
                depth = depth + (kRayleighScatter * d.rayleigh + Grey(kMieExtinction * p_.haze * d.mie) +
                                 kOzoneAbsorb * d.ozone) *
                                    (length / kSteps);
            }
            transmittance_[std::size_t(i) * kTransMus + j] = Transmit(depth);
        }
    }
}

// The square root and signed square root undo the spacing used in BuildTransmittance, so a change
// to either function has to be made in both. Radii outside the air are clamped to the nearest row.
Rgb Atmosphere::SunTransmittance(float r, float mu) const {
    const float row = std::sqrt(std::clamp((r - kGroundRadius) / kTopAltitude, 0.0f, 1.0f)) * (kTransRadii - 1);
    const float col = (0.5f + 0.5f * SignedSqrt(std::clamp(mu, -1.0f, 1.0f))) * (kTransMus - 1);
    return Bilinear(transmittance_, kTransRadii, kTransMus, row, col);
}

// Walks a ray once and writes to out[e] everything gathered from the eye up to ends[e], so the
// entries are cumulative. The ends must ascend, dir must have unit length and out needs room for
// count entries. A stretch of zero length adds nothing.
void Atmosphere::March(Vec3 dir, const float* ends, int count, int substeps, Scatter* out) const {
    Scatter acc;
    acc.transmittance = Grey(1);
    // Positions are measured from the planet's centre with the eye on the y axis, so altitude and
    // the local angle of the sun follow the curve of the ground.
    const Vec3 origin{0, eyeRadius_, 0};
    float start = 0;
    for (int e = 0; e < count; ++e) {
        const float dt = (ends[e] - start) / float(substeps);
        for (int i = 0; i < substeps; ++i) {
            const float mid = start + (float(i) + 0.5f) * dt;
            const Vec3 p = origin + dir * mid;
            const float r = Length(p);
            const Densities d = DensityAt(r - kGroundRadius);
            const Rgb rayleigh = kRayleighScatter * d.rayleigh;
            const float mie = kMieScatter * p_.haze * d.mie;
            const Rgb extinction = rayleigh + Grey(kMieExtinction * p_.haze * d.mie) + kOzoneAbsorb * d.ozone;
            // Light scattered in a step is taken from its middle. It loses half the step's
            // extinction on the way to the eye, and the running transmittance takes the other half
            // at the end of the loop.
            const Rgb half = Transmit(extinction * (0.5f * dt));
            const Rgb toEye = acc.transmittance * half;
            // The cosine of the sun's zenith angle at this point, not at the eye; far along a low
            // ray the two differ.
            const float muSun = Dot(p, sun_) / r;
            const Rgb sunlit = SunTransmittance(r, muSun) * toEye * dt;
            acc.rayleigh = acc.rayleigh + rayleigh * sunlit;
            acc.mie = acc.mie + sunlit * mie;
            // Light scattered more than once comes from the sky around the point,
            // which still glows a little after the point itself lost the sun.
            const Rgb around = SunTransmittance(r, muSun + 0.06f) * toEye * dt;
            acc.multiple = acc.multiple + (rayleigh + Grey(mie)) * around * p_.multipleScattering;
            acc.transmittance = toEye * half;
        }
        out[e] = acc;
        start = ends[e];
    }
}

void Atmosphere::BuildSky() {
    sky_.assign(std::size_t(kSkyElevations) * kSkyAzimuths, Scatter{});
    for (int i = 0; i < kSkyElevations; ++i) {
        const float el = SkyCoordToElevation(float(i) / float(kSkyElevations - 1));
        for (int j = 0; j < kSkyAzimuths; ++j) {
            const float az = kPi * float(j) / float(kSkyAzimuths - 1);
            const Vec3 dir = DirectionFromSun(sun_, el, az);
            const float mu = dir.y;
            // The ray ends at the ground or at the top of the air. dir.y can serve as the zenith
            // cosine because the eye sits straight above the planet's centre.
            const float length = HitsGround(eyeRadius_, mu) ? DistanceToSphere(eyeRadius_, mu, kGroundRadius, true)
                                                            : DistanceToSphere(eyeRadius_, mu, kTopRadius, false);
            // samples crowd near the eye, where the air is densest
            constexpr int kSteps = 64;
            float ends[kSteps];
            Scatter gathered[kSteps];
            for (int k = 0; k < kSteps; ++k) {
                const float f = float(k + 1) / kSteps;
                // With 64 steps the first ends at 1/4096 of the length and the last at the full
                // length. March takes one sample in each, and the final entry holds the whole ray.
                ends[k] = length * f * f;
            }
            March(dir, ends, kSteps, 1, gathered);
            sky_[std::size_t(i) * kSkyAzimuths + j] = gathered[kSteps - 1];
        }
    }
}

void Atmosphere::BuildAerial() {
    // Distance is the fastest index, so each ray owns a contiguous run of entries and March can
    // write straight into the table.
    aerial_.assign(std::size_t(kAerialElevations) * kAerialAzimuths * kAerialDistances, Scatter{});
    for (int i = 0; i < kAerialElevations; ++i) {
        const float el = AerialCoordToElevation(float(i) / float(kAerialElevations - 1)) * kPi / 180;
        for (int j = 0; j < kAerialAzimuths; ++j) {
            const float az = kPi * float(j) / float(kAerialAzimuths - 1);
            // Downward rays are not stopped at the ground. Below it DensityAt and the
            // transmittance lookup clamp to ground level, so the entries stay finite and
            // interpolate smoothly with their neighbours.
            const Vec3 dir = DirectionFromSun(sun_, el, az);
            float ends[kAerialDistances];
            for (int k = 0; k < kAerialDistances; ++k) {
                const float f = float(k) / float(kAerialDistances - 1);
                // Squared spacing puts slices close together near the eye: slice 1 is at about 197
                // m and the last at 300 km. AerialPerspective takes the square root to find its
                // slice.
                ends[k] = kAerialMaxDistance * f * f;
            }
            // the first slice is the eye itself: nothing scattered, all transmitted
            March(dir, ends, kAerialDistances, 4, &aerial_[(std::size_t(i) * kAerialAzimuths + j) * kAerialDistances]);
        }
    }
}

void Atmosphere::BuildAmbient() {
    // Ground light first (the sky seen from a horizontal surface), then every normal.
    constexpr int kTheta = 24, kPhi = 48;
    auto integrate = [&](Vec3 n, Rgb ground) {
        Rgb sum{};
        float weight = 0;
        for (int a = 0; a < kTheta; ++a) {
            const float el = kPi * ((float(a) + 0.5f) / kTheta - 0.5f);
            // A ring of equal steps in azimuth shrinks towards the poles by the cosine of its
            // elevation. Without this factor the zenith and the nadir would count far too much.
            const float dOmega = std::cos(el);
            for (int b = 0; b < kPhi; ++b) {
                const float az = 2 * kPi * (float(b) + 0.5f) / kPhi;
                const Vec3 d{std::sin(az) * std::cos(el), std::sin(el), std::cos(az) * std::cos(el)};
                const float c = Dot(d, n);
                weight += dOmega;  // full sphere, for normalising the solid angle
                if (c <= 0) continue;
                sum = sum + (d.y > 0 ? Sky(d) : ground) * (c * dOmega);
            }
        }
        // Under a uniform sky of radiance 1 an upward surface gets exactly 1. Callers can
        // therefore multiply by a surface's albedo directly, with no further division by pi.
        return sum * (4 / weight);  // (1/pi) * integral, with the sphere = 4 pi
    };
    // The ground is passed as black here, as its brightness is just what this first pass serves to
    // find.
    const Rgb skyDown = integrate({0, 1, 0}, Rgb{});
    // Sun and sky light falling on level ground, reflected evenly. The sun's height is clamped so
    // that a sun below the horizon does not take light away.
    const Rgb ground = (Sunlight(0) * (std::max(sun_.y, 0.0f) / kPi) + skyDown) * kGroundAlbedo;
    ambient_.assign(std::size_t(kAmbientElevations) * kAmbientAzimuths, Rgb{});
    for (int i = 0; i < kAmbientElevations; ++i) {
        const float el = kPi * (float(i) / float(kAmbientElevations - 1) - 0.5f);
        for (int j = 0; j < kAmbientAzimuths; ++j) {
            const float az = kPi * float(j) / float(kAmbientAzimuths - 1);
            ambient_[std::size_t(i) * kAmbientAzimuths + j] = integrate(DirectionFromSun(sun_, el, az), ground);
        }
    }
}

// Both functions integrate to 1 over the sphere, so they redirect light without adding any. With
// mieG at 0 the second becomes equal to the first.
float Atmosphere::Phase(float c, bool mie) const {
    if (!mie) return 3 / (16 * kPi) * (1 + c * c);
    const float g = p_.mieG, g2 = g * g;
    const float k = std::max(1 + g2 - 2 * g * c, 1e-4f);
    const float denom = k * std::sqrt(k);
    return 3 / (8 * kPi) * (1 - g2) * (1 + c * c) / ((2 + g2) * denom);
}

// The angle to the sun is applied here and not stored in the tables. The strong haze glow around
// the sun therefore stays sharp, although the table entries are coarse and interpolated.
Rgb Atmosphere::Combine(const Scatter& s, Vec3 dir) const {
    const float c = Dot(dir, sun_);
    return s.rayleigh * Phase(c, false) + s.mie * Phase(c, true) + s.multiple * (1 / (4 * kPi));
}

Rgb Atmosphere::Sky(Vec3 dir) const {
    const float el = std::asin(std::clamp(dir.y, -1.0f, 1.0f));
    const float row = SkyElevationToCoord(el) * (kSkyElevations - 1);
    const float col = AzimuthFromSun(dir, sun_) / kPi * (kSkyAzimuths - 1);
    return Combine(Bilinear(sky_, kSkyElevations, kSkyAzimuths, row, col), dir);
}

Rgb Atmosphere::SunDisc(Vec3 dir, float discScale) const {
    const float radius = kSunAngularRadius * discScale;
    const float angle = std::acos(std::clamp(Dot(dir, sun_), -1.0f, 1.0f));
    if (angle >= radius) return {};
    const float rel = angle / radius;
    // The disc darkens towards its rim, from 1 at the centre to 0.4 at the edge. The early return
    // above keeps rel below 1, so the square root is defined.
    const float limb = 0.4f + 0.6f * std::sqrt(1 - rel * rel);
    const float edge = noise::Smoothstep(1.0f, 0.96f, rel);
    // The radiance that makes a disc of the true size deliver an irradiance of 1. It does not
    // depend on discScale, so an enlarged disc keeps its brightness and sends out more light in
    // total.
    const float radiance = 1 / (kPi * kSunAngularRadius * kSunAngularRadius);
    // Uses the elevation of the viewed direction, not the sun's centre, so the lower rim of a low
    // sun is dimmer and redder than the upper one.
    return SunTransmittance(eyeRadius_, dir.y) * (radiance * limb * edge);
}

// The irradiance on a surface facing the sun. The slant of a surface is not included, so callers
// multiply by its cosine and divide by pi where they need reflected light.
Rgb Atmosphere::Sunlight(float altitude) const {
    return SunTransmittance(kGroundRadius + std::max(altitude, 0.5f), sun_.y);
}

Rgb Atmosphere::SkyAmbient(Vec3 n) const {
    const float el = std::asin(std::clamp(n.y, -1.0f, 1.0f));
    const float row = (el / kPi + 0.5f) * (kAmbientElevations - 1);
    const float col = AzimuthFromSun(n, sun_) / kPi * (kAmbientAzimuths - 1);
    return Bilinear(ambient_, kAmbientElevations, kAmbientAzimuths, row, col);
}

Atmosphere::Haze Atmosphere::AerialPerspective(Vec3 dir, float distance) const {
    const float elDeg = std::asin(std::clamp(dir.y, -1.0f, 1.0f)) * 180 / kPi;
    const float ei = Clamp01(AerialElevationToCoord(elDeg)) * (kAerialElevations - 1);
    const float ai = AzimuthFromSun(dir, sun_) / kPi * (kAerialAzimuths - 1);
    // Distances past 300 km read the last slice, just as elevations outside -20 to 40 degrees read
    // the outermost row.
    const float di = std::sqrt(Clamp01(distance / kAerialMaxDistance)) * (kAerialDistances - 1);
    const int e0 = std::min(int(ei), kAerialElevations - 2), a0 = std::min(int(ai), kAerialAzimuths - 2),
              d0 = std::min(int(di), kAerialDistances - 2);
    const float fe = ei - float(e0), fa = ai - float(a0), fd = di - float(d0);
    Scatter s;
    for (int de = 0; de < 2; ++de)
        for (int da = 0; da < 2; ++da)
            for (int dd = 0; dd < 2; ++dd) {
                const float w = (de ? fe : 1 - fe) * (da ? fa : 1 - fa) * (dd ? fd : 1 - fd);
                const Scatter& c =
                    aerial_[(std::size_t(e0 + de) * kAerialAzimuths + a0 + da) * kAerialDistances + d0 + dd];
                s = s + c * w;
            }
    // The raw scattering is interpolated first and the phase applied once afterwards, with the
    // exact direction. Interpolating finished colours would blur the glow around the sun.
    return {Combine(s, dir), s.transmittance};
}

// The surface is dimmed by the air in front of it, then the light scattered into the path is
// added. Cloud traces do this themselves, so their radiance must not come through here again.
Rgb Atmosphere::ThroughAir(Rgb surface, Vec3 dir, float distance) const {
    const Haze h = AerialPerspective(dir, distance);
    return surface * h.transmittance + h.inscatter;
}

// ================================================================ clouds

CloudLayer::CloudLayer(const CloudLayerParams& params, const Atmosphere& air) : p_(params), air_(&air) {
    // The light reaching the sheet is taken once at its middle height and shared by every ray, so
    // a trace needs no lookup for it.
    sunlight_ = air.Sunlight(p_.altitude + p_.thickness * 0.5f);
    skyAbove_ = air.SkyAmbient({0, 1, 0});
    lightBelow_ = air.SkyAmbient({0, -1, 0});
}

float CloudLayer::Density(float x, float z, float footprint) const {
    const float wa = p_.windAzimuthDeg * kPi / 180;
    const float cw = std::cos(wa), sw = std::sin(wa);
    // along the wind the cloud streets run long
    const float u = (x * cw - z * sw) / p_.scale;
    const float v = (x * sw + z * cw) / (p_.scale * p_.stretch);
    // The footprint has to be in the same units as the noise coordinates, since OctaveWeight
    // compares it with the noise frequency.
    const float fp = footprint / p_.scale;
    // The two offsets bend the coordinates of the main noise, which breaks up its round blobs.
    // Different shifts and seeds keep them independent; equal ones would push each point along a
    // diagonal.
    const float warpX = FilteredFbm(u * 0.7f + 3.1f, v * 0.7f, fp, 2, p_.seed + 5);
    const float warpY = FilteredFbm(u * 0.7f, v * 0.7f + 7.7f, fp, 2, p_.seed + 9);
    const float base = FilteredFbm(u + 0.6f * warpX, v + 0.6f * warpY, fp, 5, p_.seed, 0.5f);
    // The coordinates are four times finer, so the footprint is multiplied by four as well.
    // Otherwise this detail would stay in until it aliased.
    const float billows = 1 - std::fabs(FilteredFbm(u * 4, v * 4, fp * 4, 3, p_.seed + 17));
    const float n = base + p_.detail * (billows - 0.6f) * 0.5f;
    // A coverage of 0.5 puts the threshold at 0, the middle of the noise. Coverage 0 raises it to
    // 0.45, leaving few clouds, and 1 lowers it to -0.45.
    const float threshold = 0.45f - 0.9f * p_.coverage;
    return noise::Smoothstep(threshold - p_.softness * 0.3f, threshold + p_.softness, n);
}

CloudLayer::Sample CloudLayer::Trace(Vec3 dir, float eyeAltitude, float pixelAngle) const {
    const Atmosphere& air = *air_;
    Sample out;
    const float r0 = kGroundRadius + eyeAltitude;
    if (HitsGround(r0, dir.y)) return out;
    const float rc = kGroundRadius + p_.altitude;
    // Below the sheet the ray leaves its sphere through the far crossing; from above it enters
    // through the near one.
    const float t = DistanceToSphere(r0, dir.y, rc, rc < r0);
    if (t <= 0 || t > kAerialMaxDistance) return out;
    const Vec3 hit = Vec3{0, r0, 0} + dir * t;
    const Vec3 up = hit * (1 / Length(hit));
    // The floor stops the slant factor at 50, so rays skimming the sheet get a large but finite
    // footprint.
    const float cosInc = std::max(std::fabs(Dot(dir, up)), 0.02f);
    // the pixel's footprint is longest along the view, stretched by the slant
    const float footprint = t * pixelAngle / cosInc;
    // The sheet is whole up to 0.6 of its extent and thins out to nothing at the extent, so it
    // ends without an edge.
    const float rho = Density(hit.x, hit.z, footprint) * noise::Smoothstep(p_.extent, p_.extent * 0.6f, t);
    if (rho <= 0.001f) return out;

    // A slanted ray passes through more cloud, but at most 12 thicknesses. The cap keeps thin
    // veils from turning solid towards the horizon.
    const float tau = rho * p_.density * std::min(p_.thickness / cosInc, p_.thickness * 12);
    out.alpha = 1 - std::exp(-tau);
    out.distance = t;

    // Sunlight into the sheet: the path through it towards the sun, probed
    // half way, gives the self-shadowing that models the cloud's relief.
    const Vec3 sun = air.SunDirection();
    const float sunUp = std::max(std::fabs(Dot(sun, up)), 0.03f);
    // For a low sun the slanted path would grow very long. Limiting it to a part of the cloud's
    // scale keeps the probe near the cloud that casts the shadow.
    const float path = std::min(p_.thickness / sunUp, p_.scale * 0.6f);
    float sx = sun.x, sz = sun.z;
    const float sl = std::sqrt(sx * sx + sz * sz);
    if (sl > 1e-4f) {
        sx /= sl;
        sz /= sl;
    }
    // The horizontal part of the path. With sunUp at 0.5 this is 0.866 of the path, and with the
    // sun overhead it is 0, so the probe stays at the hit point.
    const float reach = path * std::sqrt(1 - sunUp * sunUp);
    // the probe needs no fine detail: light is blurred inside the cloud anyway
    const float toward = Density(hit.x + sx * reach * 0.55f, hit.z + sz * reach * 0.55f, footprint * 4);
    const float tauSun = p_.density * path * (0.35f * rho + 0.65f * toward);
    const float c = Dot(dir, sun);
    // Octaves of ever softer, ever more isotropic scattering stand in for the
    // light that bounces many times inside the cloud.
    float lit = 0, a = 1, b = 1, g = 0.6f;
    for (int i = 0; i < 4; ++i) {
        // Each pass lowers the optical depth, the strength and the forward bias: a runs 1, 0.35,
        // 0.12, 0.04. The later passes let some light through even where the first is almost
        // extinguished.
        lit += b * (0.8f * HenyeyGreenstein(c, g) + 0.2f * HenyeyGreenstein(c, -0.3f * g)) * std::exp(-tauSun * a);
        a *= 0.35f;
        b *= 0.5f;
        g *= 0.6f;
    }
    const Rgb ambient = skyAbove_ * (0.55f + 0.45f * (1 - rho)) + lightBelow_ * 0.35f;
    const Rgb cloud = sunlight_ * (lit * 0.75f) + ambient;
    const Atmosphere::Haze haze = air.AerialPerspective(dir, t);
    // The air between eye and cloud is already included, so a caller just blends this radiance
    // over the background by alpha.
    out.radiance = cloud * haze.transmittance + haze.inscatter;
    return out;
}

// ---------------------------------------------------------------- cumulus

namespace {
constexpr float kCumulusExtinction = 0.012f;  // per metre of cloud

// Entry and exit of a ray in a sphere cut off below a base plane; false if missed.
bool SpanInPuff(Vec3 o, Vec3 d, Vec3 c, float r, float base, float& t0, float& t1, bool& enteredByBase) {
    // The direction must have unit length, as the quadratic is solved without its leading factor.
    // The entry may be negative when the origin is inside the puff; callers decide what to do with
    // that.
    const Vec3 oc = o - c;
    const float b = Dot(oc, d);
    const float disc = b * b - (Dot(oc, oc) - r * r);
    if (disc <= 0) return false;
    const float s = std::sqrt(disc);
    t0 = -b - s;
    t1 = -b + s;
    enteredByBase = false;
    if (std::fabs(d.y) > 1e-6f) {
        // Distance to the base plane. A rising ray that meets the plane after the sphere enters
        // through the flat base, and a falling one leaves through it, so the part below the base
        // is cut off.
        const float tb = (base - o.y) / d.y;
        if (d.y > 0 && tb > t0) {
            t0 = tb;
            enteredByBase = true;
        } else if (d.y < 0 && tb < t1) {
            t1 = tb;
        }
    } else if (o.y < base) {
        return false;
    }
    // The cut can remove the whole span, for example when the ray crosses the sphere wholly below
    // the base.
    return t1 > t0;
}
}  // namespace

std::vector<CumulusParams> ScatterCumulus(const CumulusSpread& s) {
    std::vector<CumulusParams> clouds;
    for (int i = 0; i < s.count; ++i) {
        // Each property has its own stream, so a change to one range leaves the others as they
        // were, and cloud i stays the same when count grows.
        auto draw = [&](int stream) { return noise::Random01(i, stream, s.seed); };
        CumulusParams c;
        c.z = Lerp(s.nearZ, s.farZ, draw(0));
        // The sideways range widens with distance, so clouds near and far fill the same angle of
        // view. With across = 0.5, a cloud at 10 km lies within 5 km of the axis.
        c.x = (2 * draw(1) - 1) * s.across * c.z;
        c.baseAltitude = s.baseAltitude + s.baseJitter * draw(2);
        c.width = Lerp(s.minWidth, s.maxWidth, draw(3));
        c.height = Lerp(s.minHeight, s.maxHeight, draw(4));
        c.seed = s.seed * 7U + std::uint32_t(i) * 13U;
        clouds.push_back(c);
    }
    return clouds;
}

namespace {
bool RayMeetsSphere(Vec3 o, Vec3 d, Vec3 c, float r) {
    const Vec3 oc = o - c;
    const float b = Dot(oc, d);
    // A rough test without a square root. -b is the distance along the ray to the point nearest
    // the centre, and adding r keeps a sphere that surrounds the origin or begins just behind it.
    // It may let a miss through but does not lose a hit.
    return b * b - (Dot(oc, oc) - r * r) > 0 && -b + r > 0;
}
}  // namespace

CumulusField::CumulusField(const std::vector<CumulusParams>& clouds, const Atmosphere& air, float eyeAltitude)
    : air_(&air), eye_{0, eyeAltitude, 0} {
    // All clouds of the field share sunlight taken at 1500 m, whatever their own base and height.
    sunlight_ = air.Sunlight(1500);
    skyAbove_ = air.SkyAmbient({0, 1, 0});
    lightBelow_ = air.SkyAmbient({0, -1, 0});
    // A sphere around the box that holds all the given spheres. It is larger than necessary but
    // contains each of them completely, so skipping by it does not drop a puff.
    auto bound = [](const std::vector<Sphere>& spheres) {
        Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
        for (const Sphere& s : spheres) {
            lo = {std::min(lo.x, s.centre.x - s.radius), std::min(lo.y, s.centre.y - s.radius),
                  std::min(lo.z, s.centre.z - s.radius)};
            hi = {std::max(hi.x, s.centre.x + s.radius), std::max(hi.y, s.centre.y + s.radius),
                  std::max(hi.z, s.centre.z + s.radius)};
        }
        return Sphere{(lo + hi) * 0.5f, Length(hi - lo) * 0.5f};
    };
    for (const CumulusParams& p : clouds) {
        Cloud cloud;
        cloud.base = p.baseAltitude;
        auto grow = [&](const Sphere& head, std::uint32_t seed) {
            Cluster cluster;
            std::vector<Sphere> buds;
            Bud(buds, head, p.baseAltitude, 0, seed);
            // buds[0] is the head; each level-1 bud is followed by its children
            cluster.groups.push_back({head, {head}});
            for (std::size_t i = 1; i < buds.size();) {
                Group g;
                g.puffs.push_back(buds[i]);
                // Children are told apart by size. Bud makes them at most 0.55 of their parent's
                // radius, while the next level-1 bud is at least 0.35 / 0.55 = 0.64 of this one.
                // The limit of 0.6 lies between, so it has to move with the range in Bud.
                for (++i; i < buds.size() && buds[i].radius < g.puffs[0].radius * 0.6f; ++i) g.puffs.push_back(buds[i]);
                g.bound = bound(g.puffs);
                cluster.groups.push_back(std::move(g));
            }
            cluster.bound = bound(buds);
            cloud.clusters.push_back(std::move(cluster));
        };
        // A row of big puffs, tallest near the middle, each standing on a
        // column of puffs down to the base.
        const int puffs = 4 + int(noise::Random01(1, 0, p.seed) * 4);
        for (int i = 0; i < puffs; ++i) {
            // For four puffs this gives -0.375, -0.125, 0.125 and 0.375, so the row is centred on
            // the cloud.
            const float f = (float(i) + 0.5f) / float(puffs) - 0.5f;  // -0.5 .. 0.5 across
            // A parabola with random variation: an outer puff at 0.375 gets 0.55, give or take
            // 0.25. The floor keeps a column from vanishing.
            const float tall = std::max(0.15f, 1 - 3.2f * f * f + 0.5f * (noise::Random01(i, 1, p.seed) - 0.5f));
            const float r = p.width * (0.15f + 0.08f * noise::Random01(i, 2, p.seed)) * (0.7f + 0.3f * tall);
            const float top = std::max(p.height * tall, 1.6f * r);  // a head sunk to its waist would be a plate
            // The centre sits one radius below the wanted top, so the head's summit, before its
            // buds, reaches base plus top.
            const Vec3 head{p.x + f * p.width * 0.9f, p.baseAltitude + top - r,
                            p.z + (noise::Random01(i, 3, p.seed) - 0.5f) * p.width * 0.35f};
            // Column puffs stand 0.7 r apart with a radius of 0.8 r, so neighbours overlap and
            // leave no gap between the base and the head.
            int k = 0;
            // the column is a little narrower than the head, so the flat base stays under it
            for (float y = p.baseAltitude + r * 0.5f; y < head.y - r * 0.5f; y += r * 0.7f, ++k)
                grow({{head.x + (noise::Random01(i, k, p.seed + 9) - 0.5f) * r * 0.4f, y, head.z}, r * 0.8f},
                     p.seed + 31U * std::uint32_t(i) + 7U * std::uint32_t(k) + 5U);
            grow({head, r}, p.seed + 977U * std::uint32_t(i));
        }
        std::vector<Sphere> bounds;
        for (const Cluster& c : cloud.clusters) bounds.push_back(c.bound);
        cloud.bound = bound(bounds);
        clouds_.push_back(std::move(cloud));
    }
    // nearest first, so that the first hit along a ray is found early
    std::sort(clouds_.begin(), clouds_.end(), [&](const Cloud& a, const Cloud& b) {
        // The order is by centre, not by nearest surface, so a farther cloud can still come out in
        // front. Trace therefore checks the remaining clouds instead of stopping at the first hit;
        // sorting just saves work.
        return Length(a.bound.centre - eye_) < Length(b.bound.centre - eye_);
    });
}

// Adds the parent, then each child followed by its own children. The constructor groups puffs by
// this order. The parent must not refer to an element of the vector itself, because growth would
// move it while the loop still reads it.
void CumulusField::Bud(std::vector<Sphere>& puffs, const Sphere& parent, float base, int level, std::uint32_t seed) {
    puffs.push_back(parent);
    // Nine buds with six children each, and none below that: at most 1 + 9 + 54 = 64 puffs for a
    // head.
    if (level >= 2) return;
    const int buds = level == 0 ? 9 : 6;
    for (int i = 0; i < buds; ++i) {
        // over the upper and outer side: cauliflower heads grow up and out
        const float az = 2 * kPi * noise::Random01(i, level, seed);
        // Drawing the sine evenly, not the angle, spreads the buds evenly over the sphere's
        // surface. The lower limit of -0.3 leaves the underside bare.
        const float el = std::asin(Lerp(-0.3f, 1.0f, noise::Random01(i, level + 7, seed)));
        const Vec3 d{std::cos(az) * std::cos(el), std::sin(el), std::sin(az) * std::cos(el)};
        const float r = parent.radius * Lerp(0.35f, 0.55f, noise::Random01(i, level + 13, seed));
        // The child's centre lies inside the parent's surface, so a good part of it is sunk in and
        // the two join without a gap.
        const Sphere child{parent.centre + d * (parent.radius * 0.85f), r};
        // a bud below the flat base would only widen it into a plate
        if (child.centre.y < base + 0.5f * r) continue;
        // The seed depends on the parent's and on the index, so each branch draws its own shape.
        // The final 1 keeps a seed of zero from being passed on unchanged to the first child.
        Bud(puffs, child, base, level + 1, seed * 7919U + std::uint32_t(i) * 104729U + 1U);
    }
}

// Visits the puffs of the groups whose bounds the ray meets, which include some that it misses.
// Visitors must test each puff themselves and may not expect them in order of distance.
template <class Visit>
void CumulusField::ForPuffsAlong(const Cloud& cloud, Vec3 o, Vec3 d, Visit&& visit) const {
    for (const Cluster& c : cloud.clusters) {
        if (!RayMeetsSphere(o, d, c.bound.centre, c.bound.radius)) continue;
        for (const Group& g : c.groups) {
            if (!RayMeetsSphere(o, d, g.bound.centre, g.bound.radius)) continue;
            for (const Sphere& s : g.puffs) visit(s);
        }
    }
}

float CumulusField::SoftPathAhead(const Cloud& cloud, Vec3 o, Vec3 d) const {
    float sum = 0;
    ForPuffsAlong(cloud, o, d, [&](const Sphere& s) {
        const Vec3 oc = s.centre - o;
        const float along = Dot(oc, d);
        // The squared distance by which the ray passes the centre, in units of the radius: 0 is a
        // hit through the middle, 1 touches the rim.
        const float miss2 = (Dot(oc, oc) - along * along) / (s.radius * s.radius);
        if (miss2 >= 1) return;
        // The true chord falls off steeply at the rim. This one flattens out to zero there, so the
        // shadow of a single puff shows no hard circle.
        const float chord = 2 * s.radius * (1 - miss2) * (1 - miss2);
        // Counts a puff by how far it lies ahead: nothing one radius behind the point, half at the
        // point, all of it one radius ahead. Shading then does not jump when a surface point moves
        // from one puff to the next.
        sum += chord * noise::Smoothstep(-s.radius, s.radius, along);
    });
    return sum * 0.5f;
}

float CumulusField::PathInside(const Cloud& cloud, Vec3 o, Vec3 d, float from, float to) const {
    float sum = 0;
    ForPuffsAlong(cloud, o, d, [&](const Sphere& s) {
        float t0, t1;
        bool byBase;
        if (SpanInPuff(o, d, s.centre, s.radius, cloud.base, t0, t1, byBase))
            sum += std::max(0.0f, std::min(t1, to) - std::max(t0, from));
    });
    // overlapping puffs are counted more than once: a crude but monotone thickness
    return sum * 0.5f;
}

Vec3 CumulusField::SmoothNormal(const Cloud& cloud, Vec3 p, Vec3 fallback) const {
    Vec3 sum{};
    for (const Cluster& c : cloud.clusters) {
        // A puff has influence out to 1.4 of its own radius. As it lies within the bound, 1.4
        // bound radii cover that reach, so skipping here changes nothing in the result.
        if (Length(p - c.bound.centre) > c.bound.radius * 1.4f) continue;
        for (const Group& g : c.groups) {
            if (Length(p - g.bound.centre) > g.bound.radius * 1.4f) continue;
            for (const Sphere& s : g.puffs) {
                const Vec3 d = p - s.centre;
                const float dist = Length(d);
                // puffs whose surface passes near the point shape it; deep ones do not
                const float w = noise::Smoothstep(0.4f, 0.0f, std::fabs(dist / s.radius - 1)) * s.radius;
                // d is divided by its length before weighting, so distance from the centre does
                // not count twice. A point exactly at a centre has no direction and is left out.
                if (w > 0 && dist > 0) sum = sum + d * (w / dist);
            }
        }
    }
    // Within 30 m above the base the normal is drawn downwards. At 15 m the added part is as long
    // as the sum itself, at the base twice as long, which rounds the lower edge into the flat
    // underside.
    if (p.y < cloud.base + 30) sum = sum + Vec3{0, -1, 0} * (Length(sum) * noise::Smoothstep(cloud.base + 30, cloud.base, p.y) * 2);
    return Dot(sum, sum) > 0 ? Normalize(sum) : fallback;
}

CloudLayer::Sample CumulusField::Trace(Vec3 dir) const {
    CloudLayer::Sample out;
    float nearest = 1e30f;
    const Cloud* hitCloud = nullptr;
    Vec3 normal{0, 1, 0};
    for (const Cloud& c : clouds_) {
        if (!RayMeetsSphere(eye_, dir, c.bound.centre, c.bound.radius)) continue;
        // The bound's nearest possible point is already behind the hit found so far, so nothing in
        // this cloud can replace it.
        if (Length(c.bound.centre - eye_) - c.bound.radius > nearest) continue;
        ForPuffsAlong(c, eye_, dir, [&](const Sphere& s) {
            float t0, t1;
            bool byBase;
            // Puffs that contain the eye have their entry behind it and are ignored, as is
            // anything farther than the current hit.
            if (!SpanInPuff(eye_, dir, s.centre, s.radius, c.base, t0, t1, byBase) || t0 <= 0 || t0 >= nearest) return;
            nearest = t0;
            hitCloud = &c;
            normal = byBase ? Vec3{0, -1, 0} : Normalize(eye_ + dir * t0 - s.centre);
        });
    }
    if (!hitCloud) return out;
    const Atmosphere& air = *air_;
    // Counts the nearest cloud alone. Where its edge lets light through, the background shows, not
    // another cloud behind it.
    const float thickness = PathInside(*hitCloud, eye_, dir, nearest, nearest + 20000);
    // A thickness of 100 m gives 1 - exp(-1.2), an alpha of about 0.7, so thin rims are
    // translucent.
    out.alpha = 1 - std::exp(-kCumulusExtinction * thickness);
    out.distance = nearest;

    // Billows: a little 3D noise on the normal breaks the spheres' smoothness.
    const Vec3 p = eye_ + dir * nearest;
    // One noise unit spans 90 m. The bumps depend on the position in the world and so stay
    // attached to the cloud from pixel to pixel; the footprint of 0 keeps all three octaves at any
    // distance.
    const float ns = 1.0f / 90;
    const Vec3 bump{FilteredFbm(p.y * ns, p.z * ns, 0, 3, 71), FilteredFbm(p.z * ns, p.x * ns, 0, 3, 73),
                    FilteredFbm(p.x * ns, p.y * ns, 0, 3, 79)};
    const Vec3 n = Normalize(SmoothNormal(*hitCloud, p, normal) + bump * 0.3f);

    const Vec3 sun = air.SunDirection();
    // SoftPathAhead halves its sum, so with the factor of 2 the softened chords count in full
    // here.
    const float tauSun = 2 * kCumulusExtinction * SoftPathAhead(*hitCloud, p, sun);
    float lit = 0, a = 1, b = 1;
    for (int i = 0; i < 4; ++i) {  // light that gets through after ever more bounces
        lit += b * std::exp(-tauSun * a);
        a *= 0.25f;
        b *= 0.55f;
    }
    // Without shadow the loop adds up to 1 + 0.55 + 0.30 + 0.17, about 2.02, so lit stays a little
    // below 1.
    lit /= 2.2f;
    const float facing = 0.5f + 0.5f * Dot(n, sun);  // soft: a cloud's surface is a volume
    const float c = Dot(dir, sun);
    // About 5.5 when looking straight towards the sun and 0.22 at a right angle to it. This gives
    // clouds near the sun their bright, thin edges.
    const float forward = 6.9f * HenyeyGreenstein(c, 0.6f);
    const Rgb sunLight = sunlight_ * (lit * (0.75f * facing + 0.25f * forward) * 1.3f / kPi);
    // An upward normal gets the sky's light in full and none from below. A downward one gets a
    // tenth of the sky and 0.8 of the light from below, so undersides darken and take the ground's
    // colour.
    const Rgb ambient = skyAbove_ * (0.55f + 0.45f * n.y) + lightBelow_ * (0.5f - 0.5f * n.y) * 0.8f;
    const Rgb cloud = sunLight + ambient * 0.6f;
    const Atmosphere::Haze haze = air.AerialPerspective(dir, nearest);
    out.radiance = cloud * haze.transmittance + haze.inscatter;
    return out;
}

Rgb SkyWithClouds(Vec3 dir, const Atmosphere& air, const std::vector<CloudLayer>& layers, float eyeAltitude,
                  float pixelAngle, float sunDiscScale) {
    // The sun's disc is added before the layers, so clouds in front of it dim it like the rest of
    // the sky.
    Rgb c = air.Sky(dir) + air.SunDisc(dir, sunDiscScale);
    // Layers are given far (high) to near (low); each covers what is behind it.
    for (const CloudLayer& layer : layers) {
        const CloudLayer::Sample s = layer.Trace(dir, eyeAltitude, pixelAngle);
        if (s.alpha > 0) c = c * (1 - s.alpha) + s.radiance * s.alpha;
    }
    return c;
}

// ================================================================ sky dome

SkyDome::SkyDome(const std::function<Rgb(Vec3)>& sky, float azimuthMinDeg, float azimuthMaxDeg, float elevationMaxDeg,
                 int columns, int rows, float blurDeg)
    : az0_(azimuthMinDeg), az1_(azimuthMaxDeg), el1_(elevationMaxDeg), cols_(columns), rows_(rows) {
    // The sky function runs once per table cell, after which a reflection costs a table lookup.
    // Both dimensions need at least two entries, as the spacing divides by one less.
    sharp_.resize(std::size_t(cols_) * rows_);
    for (int j = 0; j < rows_; ++j) {
        // rows run from the zenith side down to the horizon, dense near the horizon
        const float v = 1 - float(j) / float(rows_ - 1);
        // Row 0 is the highest elevation. Halfway down v is 0.5 and the elevation a quarter of the
        // maximum, so most rows serve the band that flat water mirrors.
        const float el = el1_ * v * v;
        for (int i = 0; i < cols_; ++i) {
            const float az = Lerp(az0_, az1_, float(i) / float(cols_ - 1));
            sharp_[std::size_t(j) * cols_ + i] = sky(DirectionFromAngles(az, el));
        }
    }
    blurred_ = sharp_;
    const float degPerColumn = (az1_ - az0_) / float(cols_ - 1);
    // One sigma in cells serves both directions. As rows are squared in elevation, the vertical
    // blur is narrow near the horizon and wider higher up.
    Blur(blurred_, cols_, rows_, blurDeg / degPerColumn);
}

Rgb SkyDome::Look(Vec3 dir, float roughness) const {
    // Directions below the horizon read the horizon row, and those above the maximum elevation
    // read the top one.
    const float el = std::max(std::asin(std::clamp(dir.y, -1.0f, 1.0f)) * 180 / kPi, 0.0f);
    const float az = std::atan2(dir.x, dir.z) * 180 / kPi;
    const float row = (1 - std::sqrt(std::min(el / el1_, 1.0f))) * float(rows_ - 1);
    // Azimuths come from atan2 and lie in -180 to 180 degrees, so the dome's range must too. Those
    // outside the range read the edge column.
    const float col = (az - az0_) / (az1_ - az0_) * float(cols_ - 1);
    const Rgb a = Bilinear(sharp_, rows_, cols_, row, col);
    if (roughness <= 0) return a;
    return Mix(a, Bilinear(blurred_, rows_, cols_, row, col), Clamp01(roughness));
}

// ================================================================ water

WaveField::WaveField(const WaveParams& params)
    : p_(params),
      cosW_(std::cos(params.windAzimuthDeg * kPi / 180)),
      sinW_(std::sin(params.windAzimuthDeg * kPi / 180)) {
    for (int i = 0; i < p_.octaves; ++i) {  // each octave runs a little more askew
        octaveCos_.push_back(std::cos(0.35f * float(i)));
        octaveSin_.push_back(std::sin(0.35f * float(i)));
    }
}

WaveField::Slope WaveField::At(float x, float z, float footprint) const {
    // (u, v): along the wind and along the crests, in units of the longest wave
    const float u = (x * sinW_ + z * cosW_) / p_.wavelength;
    const float v = (x * cosW_ - z * sinW_) / (p_.wavelength * p_.stretch);
    float du = 0, dv = 0, variance = p_.microRoughness;
    float frequency = 1;
    // Each octave carries about the same slope, as the short waves of a real
    // sea do; its height is therefore slope / frequency.
    const float fpu = footprint / p_.wavelength;
    for (int i = 0; i < p_.octaves; ++i) {
        const float slope = p_.steepness * (1 + 0.08f * float(i));
        const float w = OctaveWeight(frequency, fpu, 1.2f);
        // A faded octave skips the noise, but the loop goes on because its slope still has to be
        // added to the variance.
        if (w > 0) {
            const float ca = octaveCos_[i], sa = octaveSin_[i];
            const float pu = (u * ca - v * sa) * frequency, pv = (u * sa + v * ca) * frequency;
            const NoiseD n = GradientD(pu, pv, p_.seed + std::uint32_t(i) * 977U);
            const float k = slope * 0.6f * w;
            du += k * (n.dx * ca + n.dy * sa);
            dv += k * (-n.dx * sa + n.dy * ca);
        }
        // Slope that the pixel no longer resolves is handed to the variance. A wave of slope s has
        // a mean square of s² / 2, and w scales the slope, so w² of it stays visible: at w = 0.5,
        // three quarters move here. Distant water thus turns rougher instead of flat.
        variance += (1 - w * w) * slope * slope * 0.5f;
        frequency *= 2;
    }
    // back from (u, v) to world x, z; the stretch scales slopes along the crests
    dv /= p_.stretch;
    Slope s;
    // The transpose of the rotation that made u and v, which turns the two slopes back to the
    // world axes.
    s.sx = du * sinW_ + dv * cosW_;
    s.sz = du * cosW_ - dv * sinW_;
    s.variance = variance;
    return s;
}

// The water follows the curve of the ground, so from an eye at 2 m it ends about 5 km away. Rays
// above that horizon return -1. The radius is a double because a float could not hold the eye's
// height to better than half a metre.
float WaterDistance(Vec3 dir, float eyeHeight) {
    const double r = double(kGroundRadius) + eyeHeight;
    return HitsGround(r, dir.y) ? DistanceToSphere(r, dir.y, kGroundRadius, true) : -1;
}

Vec3 WaterNormal(const WaveField::Slope& s) { return Normalize({-s.sx, 1, -s.sz}); }

// Rises from f0 when looking straight down to 1 at grazing angles. With f0 = 0.02 and a cosine of
// 0.5 it is 0.02 + 0.98 / 32, about 0.05. A normal turned away from the viewer counts as grazing.
float WaterFresnel(Vec3 viewDir, Vec3 normal, float f0) {
    const float c = Clamp01(-Dot(viewDir, normal));
    const float m = 1 - c;
    return f0 + (1 - f0) * m * m * m * m * m;
}

Rgb SunGlitter(Vec3 viewDir, const WaveField::Slope& s, const Atmosphere& air, float f0) {
    const Vec3 toEye = viewDir * -1;
    const Vec3 sun = air.SunDirection();
    if (sun.y <= 0) return {};
    // The normal a facet needs to mirror the sun into the eye. The glitter's strength depends on
    // how many of the unresolved ripples have it.
    const Vec3 h = Normalize(toEye + sun);
    if (h.y <= 0.05f) return {};
    // The slope of such a facet, read back from its normal as WaterNormal builds it. Subtracting
    // the resolved slope leaves what the small ripples must supply.
    const float zx = -h.x / h.y, zz = -h.z / h.y;
    const float ex = zx - s.sx, ez = zz - s.sz;
    const float var = std::max(s.variance, 1e-5f);
    // A normal distribution of slopes that integrates to 1. A small variance gives a narrow,
    // bright glint and a large one a wide, dim path of light. The floor above keeps it finite on
    // smooth water.
    const float p = std::exp(-(ex * ex + ez * ez) / (2 * var)) / (2 * kPi * var);
    const float cosView = std::max(toEye.y, 0.01f);
    const float h4 = h.y * h.y * h.y * h.y;
    const float fresnel = WaterFresnel(viewDir, h, f0);
    // The divisor turns the density of slopes into reflected light per direction. The view's
    // cosine has a floor, so the glitter does not grow without limit at the horizon.
    return air.Sunlight(0) * (fresnel * p / (4 * cosView * h4));
}

// The slope is taken by value because it is tilted below, and the tilted one serves the normal,
// the Fresnel term and the glitter alike.
Rgb WaterSurface(Vec3 viewDir, WaveField::Slope slope, const WaterLook& look, const Atmosphere& air,
                 const ReflectionSource& reflected) {
    const float grazing = std::max(-viewDir.y, 0.0f);
    const float sigma = std::sqrt(slope.variance);
    const float hl = std::sqrt(viewDir.x * viewDir.x + viewDir.z * viewDir.z);
    if (hl > 1e-4f) {
        // At grazing angles the wave sides that face the viewer hide the others. Making the water
        // rise away from the viewer tilts the mean normal towards the eye; this fades out once the
        // view is steeper than 2.5 sigma.
        const float bias = 0.5f * sigma * (1 - noise::Smoothstep(0.0f, 2.5f * sigma, grazing));
        slope.sx += bias * viewDir.x / hl;
        slope.sz += bias * viewDir.z / hl;
    }
    const Vec3 n = WaterNormal(slope);
    Vec3 r = Reflect(viewDir, n);
    // Waves can throw the reflected ray below the horizon, where there is no sky to see. Lifting
    // it just above gives the reflection source an upward direction.
    r.y = std::max(r.y, 0.001f);
    const float f = WaterFresnel(viewDir, n, look.f0);
    const Rgb daylight = air.SkyAmbient({0, 1, 0}) + air.Sunlight(0) * (std::max(air.SunDirection().y, 0.0f) / kPi);
    // Daylight enters by its luminance alone, so the water body keeps its own hue under a red or
    // blue sky.
    const Rgb body = look.body * Luminance(daylight);
    const Rgb mirror = reflected(Normalize(r), Clamp01(sigma * 6));
    // The sun comes in through the glitter. A reflection source that also shows the sun's disc
    // would count it twice.
    return mirror * f + body * (1 - f) + SunGlitter(viewDir, slope, air, look.f0);
}

// ================================================================ mirror

Mirror::Mirror(const HdrFrame& frame, const Camera& cam, float smearPixels, const std::function<Rgb(Vec3)>& sky)
    : sharp(frame.width, frame.height), smeared(frame.width, frame.height) {
    const int w = frame.width, h = frame.height;
    // Holds the depth of the nearest point drawn so far in each mirrored pixel, as several points
    // of a column can land on the same row.
    std::vector<float> depth(std::size_t(w) * h, kInfinity);
    for (int x = 0; x < w; ++x) {
        // Far to near down the column; each pixel fills the mirrored rows from
        // the previous pixel's image to its own, so no gaps open.
        float previous = -1;
        for (int y = 0; y < h; ++y) {
            const float dist = frame.DepthAt(x, y);
            if (dist >= kInfinity) {
                // Sky, or a point at the water's level, ends the run. Filling across it would
                // stretch one object's reflection over the gap to the next.
                previous = -1;
                continue;
            }
            const Vec3 d = cam.Ray(float(x) + 0.5f, float(y) + 0.5f);
            const float z = dist * d.z;
            const float above = cam.eyeHeight + d.y * dist;  // height over the water
            if (above <= 0.02f) {
                previous = -1;
                continue;
            }
            // A point at height a has its image at height -a, that is (a + eye) * focal / z below
            // the horizon. Putting in the point's own row gives this formula. With the horizon at
            // 400, row 350, the eye at 2, focal 500 and z = 100 it is 800 - 350 + 20 = 470; a very
            // distant point would land at 450.
            const float mirrored = 2 * cam.horizonRow - (float(y) + 0.5f) + 2 * cam.eyeHeight * cam.focal / z;
            const float from = previous < 0 ? mirrored : std::min(previous, mirrored);
            const float to = previous < 0 ? mirrored : std::max(previous, mirrored);
            for (int r = std::max(0, int(std::floor(from))); r <= std::min(h - 1, int(std::floor(to))); ++r) {
                float& dr = depth[std::size_t(r) * w + x];
                // The nearer point wins, so a reflected foreground covers what lies behind it.
                if (z < dr) {
                    dr = z;
                    sharp.At(x, r) = frame.At(x, y);
                }
            }
            previous = mirrored;
        }
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (depth[std::size_t(y) * w + x] < kInfinity) continue;
            // rows just above the horizon too: ripples near it look a little upwards
            const Vec3 d = cam.Ray(float(x) + 0.5f, float(y) + 0.5f);
            // Rows more than 60 above the horizon are left as the frame constructor made them.
            if (d.y >= 0 && float(y) <= cam.horizonRow - 60) continue;
            // the mirrored ray is the direct ray of the row as far above the horizon
            const int direct = int(std::floor(2 * cam.horizonRow - (float(y) + 0.5f)));
            // Where the picture shows open sky in the opposite row, that pixel is reused, which
            // brings along whatever was drawn there. Otherwise the sky function is asked for the
            // mirrored direction.
            if (d.y < 0 && direct >= 0 && direct < h && frame.DepthAt(x, direct) >= kInfinity)
                sharp.At(x, y) = frame.At(x, direct);
            else
                sharp.At(x, y) = sky({d.x, std::fabs(d.y), d.z});
        }
    smeared.radiance = sharp.radiance;
    // ripples smear a reflection along the view, i.e. up and down the picture
    std::vector<Rgb> column(static_cast<std::size_t>(h));
    const int reach = std::max(1, int(smearPixels));
    const int firstWater = std::clamp(int(cam.horizonRow) - reach, 0, h);  // nothing above looks at the mirror
    for (int x = 0; x < w; ++x) {
        for (int y = firstWater; y < h; ++y) {
            Rgb sum{};
            float wsum = 0;
            // The window reaches three times as far down as up. With a reach of 30 it covers rows
            // -10 to 30 around the pixel.
            for (int k = -reach / 3; k <= reach; ++k) {
                const int yy = std::clamp(y + k, 0, h - 1);
                // Weights fall linearly and are still above zero at the ends of the window, so
                // their sum cannot be zero.
                const float wk = 1 - std::fabs(float(k)) / float(reach + 1);
                sum = sum + sharp.At(x, yy) * wk;
                wsum += wk;
            }
            column[y] = sum * (1 / wsum);
        }
        for (int y = firstWater; y < h; ++y) smeared.At(x, y) = column[y];
    }
}

Rgb Mirror::Look(float x, float y, float roughness) const {
    // Callers pass picture coordinates with pixel centres at half values, while Sample expects
    // centres at whole numbers; hence the shift.
    const Rgb a = sharp.Sample(x - 0.5f, y - 0.5f);
    if (roughness <= 0) return a;
    return Mix(a, smeared.Sample(x - 0.5f, y - 0.5f), Clamp01(roughness));
}

// ================================================================ sun shadow

SunShadow::SunShadow(const std::function<float(float, float)>& height, float x0, float z0, float x1, float z1,
                     float cell, Vec3 toSun)
    : x0_(x0), z0_(z0), cell_(cell), sun_(toSun) {
    // One more sample than cells, so a span of 10 with a cell of 2 gets 6. The minimum of 2 is
    // what Bilinear needs.
    nx_ = std::max(2, int((x1 - x0) / cell) + 1);
    nz_ = std::max(2, int((z1 - z0) / cell) + 1);
    heights_.resize(std::size_t(nx_) * nz_);
    for (int j = 0; j < nz_; ++j)
        for (int i = 0; i < nx_; ++i)
            heights_[std::size_t(j) * nx_ + i] = height(x0 + float(i) * cell, z0 + float(j) * cell);
}

float SunShadow::HeightAt(float x, float z) const {
    // Rows run along z and columns along x, so the arguments are swapped. Points outside the map
    // read its border.
    return Bilinear(heights_, nz_, nx_, (z - z0_) / cell_, (x - x0_) / cell_);
}

float SunShadow::At(Vec3 p) const {
    const float horizontal = std::sqrt(sun_.x * sun_.x + sun_.z * sun_.z);
    // With the sun overhead there is no horizontal direction to walk in, so the point counts as
    // lit.
    if (horizontal < 1e-4f) return 1;
    const float rise = sun_.y / horizontal;  // metres up per metre towards the sun
    const float dx = sun_.x / horizontal, dz = sun_.z / horizontal;
    float light = 1;
    // The walk starts a little way off the point, so that the ground it stands on does not shade
    // it.
    float step = cell_ * 0.7f, s = step;
    for (int i = 0; i < 48; ++i) {
        const float x = p.x + dx * s, z = p.z + dz * s;
        const float gi = (x - x0_) / cell_, gj = (z - z0_) / cell_;
        // Nothing is known beyond the map, so the walk ends there with the light found so far.
        if (gi < 0 || gj < 0 || gi > float(nx_ - 1) || gj > float(nz_ - 1)) break;
        const float ray = p.y + rise * s;
        const float ground = HeightAt(x, z);
        // the sun's disc is half a degree wide: the shadow's edge blurs with distance
        const float penumbra = 0.5f + s * 0.009f;
        // A ray level with the ground gets half the light, one that clears it by half the penumbra
        // gets all, and one as far below gets none. The darkest place along the way decides.
        light = std::min(light, Clamp01((ray - ground) / penumbra + 0.5f));
        if (light <= 0) break;
        s += step;
        // Growing steps let 48 samples reach about 610 cells, with fine steps near the point,
        // where shadows are sharpest.
        step *= 1.1f;
    }
    return light;
}

// ================================================================ film

HdrFrame::HdrFrame(int w, int h)
    : width(w), height(h), radiance(std::size_t(w) * h), depth(std::size_t(w) * h, kInfinity) {}

// Pixel centres lie at whole coordinates, and positions outside read the border. The frame must be
// at least two pixels wide and high, because a right and a lower neighbour are read.
Rgb HdrFrame::Sample(float x, float y) const {
    x = std::clamp(x, 0.0f, float(width - 1));
    y = std::clamp(y, 0.0f, float(height - 1));
    const int x0 = std::min(int(x), width - 2), y0 = std::min(int(y), height - 2);
    const float fx = x - float(x0), fy = y - float(y0);
    return Mix(Mix(At(x0, y0), At(x0 + 1, y0), fx), Mix(At(x0, y0 + 1), At(x0 + 1, y0 + 1), fx), fy);
}

// Shades every second pixel, fills in smooth areas by interpolation, then resamples pixels at
// edges with n by n rays. The shade function gets positions with pixel centres at half values and
// may be asked for the same one more than once, so it should give the same answer each time.
void RenderFrame(HdrFrame& frame, int n, const std::function<Shaded(float, float)>& shade) {
    const int w = frame.width, h = frame.height;
    // Contrast is judged on a log scale, as the eye and the film see it.
    auto level = [](Rgb c) { return std::log(Luminance(c) + 1e-4f); };
    // One coarse sample beyond the last pixel pair, odd sizes included.
    const int cw = (w + 1) / 2 + 1, ch = (h + 1) / 2 + 1;
    std::vector<Shaded> coarse(std::size_t(cw) * ch);
    std::vector<float> coarseLevel(coarse.size());
    for (int j = 0; j < ch; ++j)
        for (int i = 0; i < cw; ++i) {
            const std::size_t k = std::size_t(j) * cw + i;
            // The extra samples are clamped to the last pixel. A width of 5 samples pixels 0, 2, 4
            // and 4, and a width of 4 samples 0, 2 and 3.
            coarse[k] = shade(float(std::min(2 * i, w - 1)) + 0.5f, float(std::min(2 * j, h - 1)) + 0.5f);
            coarseLevel[k] = level(coarse[k].radiance);
        }
    constexpr float kSmooth = 0.03f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int i = x / 2, j = y / 2;
            const std::size_t k00 = std::size_t(j) * cw + i, k10 = k00 + 1, k01 = k00 + cw, k11 = k01 + 1;
            const float lo = std::min({coarseLevel[k00], coarseLevel[k10], coarseLevel[k01], coarseLevel[k11]});
            const float hi = std::max({coarseLevel[k00], coarseLevel[k10], coarseLevel[k01], coarseLevel[k11]});
            const float dmin = std::min({coarse[k00].depth, coarse[k10].depth, coarse[k01].depth, coarse[k11].depth});
            const float dmax = std::max({coarse[k00].depth, coarse[k10].depth, coarse[k01].depth, coarse[k11].depth});
            Shaded s;
            // Interpolates if the corners differ by less than about 3 percent in brightness and 5
            // percent in depth. Infinity has its own case because it is not less than itself: four
            // sky corners pass, a mix of sky and surface does not.
            if (hi - lo < kSmooth && (dmax == kInfinity ? dmin == kInfinity : dmax < dmin * 1.05f)) {
                const float fx = float(x - 2 * i) * 0.5f, fy = float(y - 2 * j) * 0.5f;
                s.radiance = Mix(Mix(coarse[k00].radiance, coarse[k10].radiance, fx),
                                 Mix(coarse[k01].radiance, coarse[k11].radiance, fx), fy);
                s.depth = dmin;
            } else {
                s = shade(float(x) + 0.5f, float(y) + 0.5f);
            }
            frame.At(x, y) = s.radiance;
            frame.DepthAt(x, y) = s.depth;
        }
    if (n <= 1) return;
    // Contrast is judged on a log scale, as the eye and the film see it.
    std::vector<float> levels(std::size_t(w) * h);
    // Levels are taken before any pixel is refined, so the choice of pixels does not depend on the
    // order in which they are processed.
    for (std::size_t i = 0; i < levels.size(); ++i) levels[i] = level(frame.radiance[i]);
    std::vector<char> refine(std::size_t(w) * h, 0);
    constexpr float kEdge = 0.2f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float c = levels[std::size_t(y) * w + x];
            const int nx[4] = {std::max(x - 1, 0), std::min(x + 1, w - 1), x, x};
            const int ny[4] = {y, y, std::max(y - 1, 0), std::min(y + 1, h - 1)};
            // Each pixel looks at all four neighbours, so both sides of an edge get marked. At the
            // border the neighbour is the pixel itself and adds no contrast. The limit of 0.2 is a
            // brightness ratio of about 1.22.
            for (int k = 0; k < 4; ++k)
                if (std::fabs(levels[std::size_t(ny[k]) * w + nx[k]] - c) > kEdge) refine[std::size_t(y) * w + x] = 1;
        }
    const float step = 1.0f / float(n);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!refine[std::size_t(y) * w + x]) continue;
            Rgb sum{};
            float depth = kInfinity;
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    const Shaded s = shade(float(x) + (float(i) + 0.5f) * step, float(y) + (float(j) + 0.5f) * step);
                    sum = sum + s.radiance;
                    depth = std::min(depth, s.depth);
                }
            frame.At(x, y) = sum * (step * step);
            // Keeps the nearest depth instead of an average, which would lie between surface and
            // sky or be infinite. A pixel that holds even a sliver of a surface thus counts as
            // surface.
            frame.DepthAt(x, y) = depth;
        }
}

namespace {
// One box pass of the given radius along rows (stride 1) or columns.
void BoxPass(std::vector<Rgb>& px, int count, int length, int stride, int lineStride, int radius) {
    std::vector<Rgb> line(static_cast<std::size_t>(length));
    const float inv = 1.0f / float(2 * radius + 1);
    for (int l = 0; l < count; ++l) {
        Rgb* base = px.data() + std::size_t(l) * lineStride;
        // The line is copied first because results are written in place, and the sliding window
        // still needs values that have been overwritten.
        for (int i = 0; i < length; ++i) line[i] = base[std::size_t(i) * stride];
        auto at = [&](int i) { return line[std::clamp(i, 0, length - 1)]; };
        Rgb sum{};
        for (int i = -radius; i <= radius; ++i) sum = sum + at(i);
        for (int i = 0; i < length; ++i) {
            base[std::size_t(i) * stride] = sum * inv;
            // Moves the window on by one: the entering pixel is added and the leaving one
            // subtracted, so the cost does not depend on the radius. Past the ends the border
            // pixel repeats, so an even area stays even.
            sum = sum + at(i + radius + 1) - at(i - radius);
        }
    }
}
}  // namespace

void Blur(std::vector<Rgb>& pixels, int width, int height, float sigma) {
    // Three boxes of width w have a total variance of (w² - 1) / 4, so w = sqrt(4 sigma² + 1) and
    // the radius is about half of it: a sigma of 10 gives 10. At least 1 is used, so even a sigma
    // of 0 blurs slightly.
    const int radius = std::max(1, int(std::lround(std::sqrt(4 * sigma * sigma + 1) * 0.5f)));
    for (int pass = 0; pass < 3; ++pass) {
        BoxPass(pixels, height, width, 1, width, radius);
        // For columns the roles swap: neighbouring pixels are a full row apart and neighbouring
        // lines a single pixel.
        BoxPass(pixels, width, height, width, 1, radius);
    }
}

namespace {
// The picture blurred by `sigma` pixels, worked out at a quarter of the size
// (a glare so wide has no fine detail) and read back bilinearly.
HdrFrame WideBlur(const HdrFrame& frame, float sigma) {
    constexpr int kStep = 4;
    // Sizes are rounded up, so a width of 10 gives 3 blocks, the last 2 pixels wide. Each block
    // holds at least one pixel and the average below can divide by its count.
    HdrFrame small((frame.width + kStep - 1) / kStep, (frame.height + kStep - 1) / kStep);
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x) {
            Rgb sum{};
            int n = 0;
            for (int j = y * kStep; j < std::min((y + 1) * kStep, frame.height); ++j)
                for (int i = x * kStep; i < std::min((x + 1) * kStep, frame.width); ++i, ++n) sum = sum + frame.At(i, j);
            small.At(x, y) = sum * (1.0f / float(n));
        }
    Blur(small.radiance, small.width, small.height, sigma / kStep);
    return small;
}
Rgb ReadBack(const HdrFrame& small, int x, int y) {
    constexpr float kStep = 4;
    // Maps the centre of a full-size pixel into the small picture: pixel 5 reads at 5.5 / 4 - 0.5
    // = 0.875. Without the half-pixel shifts the glare would sit off its source.
    return small.Sample((float(x) + 0.5f) / kStep - 0.5f, (float(y) + 0.5f) / kStep - 0.5f);
}
}  // namespace

FloatImage Develop(const HdrFrame& frame, const FilmParams& film) {
    const int w = frame.width, h = frame.height;
    HdrFrame near(1, 1), wide(1, 1);
    if (film.glare > 0) {
        // The radius is a fraction of the width, so the glare looks the same at any picture size.
        // The second blur, five times wider, adds the long faint tail.
        near = WideBlur(frame, film.glareRadius * float(w));
        wide = WideBlur(frame, film.glareRadius * float(w) * 5);
    }
    // sRGB encoding of the film curve's output, tabulated: a power per channel
    // and pixel would cost more than the rest of the development
    constexpr int kTable = 4096;
    std::vector<float> encode(kTable + 1);
    for (int i = 0; i <= kTable; ++i) encode[i] = LinearToSrgbChannel(float(i) / kTable);
    auto toDisplay = [&](float v) {
        // Raising the saturation can drive a channel below zero, which the curve would not handle
        // properly.
        v = std::max(v, 0.0f);
        const float filmic = (v * (2.51f * v + 0.03f)) / (v * (2.43f * v + 0.59f) + 0.14f);  // ACES fit
        const float at = Clamp01(filmic) * kTable;
        // The index stops one short so that a full 1.0 interpolates to the last entry; the table
        // has one entry more than steps for this.
        const int i = std::min(int(at), kTable - 1);
        return Lerp(encode[i], encode[i + 1], at - float(i));
    };
    FloatImage out(w, h);
    const float cx = 0.5f * float(w), cy = 0.5f * float(h);
    const float corner2 = cx * cx + cy * cy;
    for (int y = 0; y < h; ++y) {
        // Acts like a graduated filter: the top of the picture is darkened by gradStops, each stop
        // halving the light, and the effect fades to none across gradRow. It depends on the row
        // alone and is therefore worked out once per row.
        const float grad = std::exp2(-film.gradStops * noise::Smoothstep(film.gradRow + 0.5f * film.gradSoftness,
                                                                        film.gradRow - 0.5f * film.gradSoftness,
                                                                        (float(y) + 0.5f) / float(h)));
        for (int x = 0; x < w; ++x) {
            Rgb c = frame.At(x, y);
            // Glare takes away as much of the direct light as it spreads, and its two parts add up
            // to 1, so it moves light around without brightening an even picture. It acts before
            // the curve, where highlights still have their full strength.
            if (film.glare > 0)
                c = c * (1 - film.glare) + (ReadBack(near, x, y) * 0.6f + ReadBack(wide, x, y) * 0.4f) * film.glare;
            const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
            // The distance is relative to the corner, so the light falls by the full vignette
            // amount there and by half of it at half the squared distance.
            const float fall = 1 - film.vignette * (dx * dx + dy * dy) / corner2;
            c = c * (film.exposure * fall * grad);
            const float lum = Luminance(c);
            // Pushes each channel away from the grey of equal luminance or towards it: 0 gives a
            // grey picture, 1 leaves the colour alone.
            c = Grey(lum) + (c - Grey(lum)) * film.saturation;
            out.At(x, y) = {toDisplay(c.r), toDisplay(c.g), toDisplay(c.b)};
        }
    }
    return out;
}

}  // namespace skywater
