#pragma once
// Land and plants for the landscape photographs, on SkyWater's camera,
// atmosphere and frame: height-field terrain traced column by column,
// volcanoes with snow, farmland and woods, and plants (trees, grass, stalks)
// drawn as ribbons and leaf splats, each lit by the sun and the sky and seen
// through the air. World frame as in SkyWater: metres, y up, the eye at
// (0, camera.eyeHeight, 0) looking along +z.
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/imagegen/Raster.h"
#include "tools/imagegen/scenes/SkyWater.h"

namespace land {

using skywater::Atmosphere;
using skywater::Camera;
using skywater::HdrFrame;
using skywater::Vec3;

// ---------------------------------------------------------------- seeing

inline Vec3 Eye(const Camera& camera) { return {0, camera.eyeHeight, 0}; }

struct Projection {
    float x = 0, y = 0;    // image position
    float distance = 0;    // from the eye
    float scale = 0;       // pixels per metre there
};
// False for points behind the camera.
bool Project(const Camera& camera, Vec3 point, Projection& out);

// Sun and sky on a surface, for one scene's atmosphere.
struct Lighting {
    const Atmosphere* air;
    Vec3 toSun;
    Rgb sun;  // irradiance on a surface facing the sun

    explicit Lighting(const Atmosphere& atmosphere, float altitude = 0);
    // Radiance of a matte surface; shadow scales the sun, occlusion the sky.
    Rgb Matte(Rgb albedo, Vec3 normal, float shadow, float occlusion) const;
    // The sky's share of Matte alone (for surfaces whose sun term is computed apart).
    Rgb Ambient(Rgb albedo, Vec3 normal, float occlusion) const;
};

// Radiance from a point at `distance` along `dir`, kept as the ambient part and
// the sunlit part so that a strip can shade its sunlit part per pixel.
struct LitPair {
    Rgb ambient;
    Rgb direct;
};
LitPair ThroughAir(const Atmosphere& air, LitPair light, Vec3 dir, float distance);

// The hazy lowest air of a valley or a plain, denser than the open
// atmosphere holds at that altitude and thinning with height above the
// floor: distant land fades into the colour of the sky at the horizon.
struct GroundHaze {
    float density = 5e-5f;  // extinction per metre on the floor
    float thickness = 600;  // metres over which it thins by e
    float floorY = 0;       // world y of the floor

    float Transmittance(Vec3 eye, Vec3 point) const;
    // `horizon` is the radiance of the sky low over the horizon in that direction.
    Rgb Apply(Rgb radiance, Vec3 eye, Vec3 point, Rgb horizon) const;
    // Radiance leaving a point as it reaches the eye through the atmosphere and this haze.
    Rgb Seen(const Atmosphere& air, Vec3 eye, Rgb radiance, Vec3 point) const;
};

// ---------------------------------------------------------------- terrain

// Height of the land at (x, z); footprint is the size of a pixel there, so
// the field can leave out detail that would only alias.
using HeightField = std::function<float(float x, float z, float footprint)>;

struct TerrainPoint {
    Vec3 position;
    Vec3 normal;
    Vec3 view;            // unit direction from the eye
    float distance = 0;   // from the eye
    float footprint = 0;  // metres per pixel across the view
    float stretch = 1;    // how much longer a pixel is along the view, on the slope
};

struct TraceOptions {
    float nearDepth = 0.5f;
    float farDepth = 60000;
    float stepRatio = 0.006f;  // marching step as a fraction of the depth
    float minStep = 0.01f;
    // Leave out land detail finer than the marching step, which would only
    // alias on steep faces far away; shade such land with DetailNormal.
    bool detailToStep = false;
};

// The land's normal with all the detail a pixel of this footprint resolves.
Vec3 DetailNormal(const HeightField& field, float x, float z, float footprint);

// The land each pixel sees. Coverage is 1 below the skyline, a fraction on it
// (so crests are smooth), 0 for sky.
struct TerrainView {
    int width = 0, height = 0;
    std::vector<float> coverage;
    std::vector<TerrainPoint> points;
    const TerrainPoint& At(int x, int y) const { return points[std::size_t(y) * width + x]; }
    float CoverageAt(int x, int y) const { return coverage[std::size_t(y) * width + x]; }
};

TerrainView TraceTerrain(const Camera& camera, const HeightField& field, const TraceOptions& options);

struct PlantCover;

// The land's distances into the frame, for plants to be laid before the land is shaded.
void SetLandDepth(HdrFrame& frame, const TerrainView& view);

// Fills the pixels the land leaves (partly) open with sky(x, y), image
// coordinates; with a cover, only where the plants leave the sky showing.
void PaintSky(HdrFrame& frame, const TerrainView& view, const std::function<Rgb(float x, float y)>& sky,
              const PlantCover* cover = nullptr);

// Radiance of the land at a point as it reaches the eye.
using TerrainShader = std::function<Rgb(const TerrainPoint&)>;
// Shades the land over what the frame holds (the sky) and records its
// distance; with a cover, only where the plants leave the land showing.
void PaintTerrain(HdrFrame& frame, const TerrainView& view, const TerrainShader& shade,
                  const PlantCover* cover = nullptr);

// A strato-volcano: a concave cone with a crater, radial gullies and a lumpy
// apron. Height above its foot; (x, z) from the summit's axis. The gully
// pattern has its seam on the +z side, away from a camera on the -z side.
struct Volcano {
    float height = 4000;
    float baseRadius = 16000;
    float craterRadius = 400;
    float craterDepth = 150;
    float gullies = 1.0f;     // depth of the gullies
    float ridgeLength = 0;    // > 0 draws the summit out into a ridge this long along x
    float ruggedness = 1.0f;  // lumps and crags over the smooth profile
    std::uint32_t seed = 1;

    float Height(float x, float z, float footprint) const;
    // Normal of the slope with the detail a pixel of this footprint resolves.
    Vec3 Normal(float x, float z, float footprint) const;
    // Snow in 0..1 at a point of the slope: above a ragged snow line, lying
    // longer in the gullies, blown off the steepest rock.
    float Snow(Vec3 local, Vec3 normal, float snowLine, float footprint) const;

private:
    struct Slope {
        float height = 0, dx = 0, dz = 0;
    };
    Slope Evaluate(float x, float z, float footprint, bool withSlope) const;
    Slope Gullies(float x, float z, float footprint) const;
    // Distance along x beyond the ridge's ends (0 along the ridge).
    float RidgeOffset(float x) const;
};

// Woodland seen from afar: the canopy as a roof of rounded crowns over the
// land, full height where the cover passes one half, and gone below.
struct Woodland {
    float crownSize = 7;       // metres between crowns
    float canopyHeight = 14;   // metres
    Rgb foliage = skywater::Swatch(0.16f, 0.24f, 0.08f);
    Rgb foliageVariation = skywater::Swatch(0.24f, 0.28f, 0.10f);
    std::uint32_t seed = 77;

    struct Crowns {
        float height = 0;  // of the canopy above the ground
        float tint = 0.5f; // of the crown there, 0..1
    };
    // cover in 0..1 says where trees grow.
    Crowns At(float x, float z, float cover, float footprint) const;
    Rgb Albedo(float tint) const { return Mix(foliage, foliageVariation, tint); }
    // Light reaching into the canopy at a height (low in a gap, full on top).
    float Openness(float height) const;
    // Radiance of the canopy at a point: crowns lit by the sun and the sky,
    // their leafy clumps fading into an even tone far away.
    Rgb Shade(const Crowns& crowns, Vec3 position, Vec3 normal, float footprint, const Lighting& light) const;
};

// Farmland: long parcels in staggered strips, each with its own crop, its
// rows or furrows, and hedgerows along some of its sides.
struct Farmland {
    float parcelWidth = 45;    // metres across the strips
    float parcelLength = 170;  // metres along them
    float angle = 0.5f;        // direction of the strips, radians from +x
    float hedges = 0.45f;      // share of the long sides that carry a hedge
    float hedgeWidth = 5;      // metres
    std::uint32_t seed = 61;

    struct Plot {
        float crop = 0;        // 0..1: which crop grows here
        float tone = 0;        // 0..1: this parcel's own shade of it
        float across = 0;      // metres from the parcel's middle line, across the strip
        float along = 0;       // metres along the strip
        float hedge = 0;       // 0..1: how much of a hedgerow stands here
    };
    Plot At(float x, float z) const;
    // Colour of the ground: the crop, its rows fading out where a pixel holds several.
    Rgb Albedo(const Plot& plot, float footprint) const;
};

// ---------------------------------------------------------------- plants

// A strip along an image polyline: blades, stalks, long leaves, branches.
// Each node carries its light; on a round strip the sunlit part is weighted
// per pixel by how the cylinder there faces the sun.
struct RibbonNode {
    float x = 0, y = 0, halfWidth = 0;
    LitPair light;
    float alpha = 1;
};

struct RibbonLook {
    bool round = false;
    float sunAcross = 0;    // sun direction across the strip (image right of its travel)
    float sunFacing = 1;    // sun direction towards the eye
    float barkFurrows = 0;  // strength of a bark texture
    float barkScale = 1;    // pixels per unit of bark texture along the strip
    float barkStart = 0;    // where along the texture the strip begins, pixels
    std::uint32_t seed = 0;
};

struct Splat {
    float x = 0, y = 0;
    float radiusX = 1, radiusY = 1;
    float angle = 0;
    Rgb colour;
    float alpha = 1;
    float distance = 0;
    bool pointed = false;  // a leaf's shape, tapering to a point at both ends of radiusX
};

// What the plants in front of each pixel leave of it: the light they send
// and the share of whatever lies behind them that still shows.
struct PlantCover {
    int width = 0, height = 0;
    std::vector<Rgb> gathered;
    std::vector<float> through;

    PlantCover(int w, int h);
    bool Hidden(float x, float y) const;
    // Lays a plant's share of a pixel under what lies in front of it, unless
    // the land (distances in `frame`) stands in front; plants on the land
    // pass at their own foot.
    void Under(const HdrFrame& frame, int x, int y, float distance, Rgb colour, float alpha);
    // The plants over what the frame holds.
    void Over(HdrFrame& frame) const;
};

// The plants of a scene. They are laid near to far, each under those in
// front of it, so that plants hidden behind others cost almost nothing; and
// they need only the land's distances, so that the sky and the land can be
// shaded afterwards, only where the plants leave them showing.
class Flora {
public:
    void AddRibbon(float distance, const std::vector<RibbonNode>& nodes, const RibbonLook& look);
    void AddSplat(const Splat& splat);
    // The plants in front of the land whose distances the frame holds.
    PlantCover Lay(const HdrFrame& frame) const;
    // Lay, then over the frame.
    void Draw(HdrFrame& frame) const;

private:
    struct Item {
        float distance;
        bool ribbon;
        std::size_t index;
    };
    struct RibbonEntry {
        std::size_t first, count;
        RibbonLook look;
    };
    // Coverage and colour of the ribbon being drawn, reused from one to the next.
    struct Scratch {
        std::vector<float> cover;
        std::vector<Rgb> colour;
    };
    void DrawRibbon(const HdrFrame& frame, PlantCover& cover, const RibbonEntry& entry, float distance,
                    Scratch& scratch) const;
    void DrawSplat(const HdrFrame& frame, PlantCover& cover, const Splat& splat) const;

    std::vector<Item> items_;
    std::vector<RibbonNode> nodes_;
    std::vector<RibbonEntry> ribbons_;
    std::vector<Splat> splats_;
};

// A broad-leaved tree grown by space colonisation towards points in its crown.
struct TreeShape {
    float height = 12;         // metres, ground to crown top
    float crownBase = 3;       // height where the crown begins
    float crownRadius = 6;     // horizontal half-width
    float trunkRadius = 0.3f;
    float leafSize = 0.09f;
    float leafDensity = 1.0f;  // scales the leaves on each twig
    float lean = 0;            // sideways shift of the crown top, metres
    int attractors = 900;
    Rgb leafAlbedo = skywater::Swatch(0.25f, 0.35f, 0.10f);
    Rgb leafVariation = skywater::Swatch(0.40f, 0.44f, 0.13f);
    Rgb barkAlbedo = skywater::Swatch(0.33f, 0.30f, 0.27f);
};

// A tall grass plant on one stalk: maize, reeds, sorghum. Long leaves leave
// the stalk at its nodes, arch out and droop, twisting as they go; dry ones
// hang limp. Optional tassel at the top and husked ears on the stalk.
struct Stalk {
    Vec3 base;
    float height = 2.2f;
    float radius = 0.012f;       // at the foot
    int leaves = 12;
    float leafLength = 0.8f;
    float leafWidth = 0.07f;
    float droop = 1.0f;          // 0 stiff, 1 arching, 2 hanging
    float lean = 0.05f;          // of the top, metres per metre of height
    float facing = 0;            // compass angle of the first leaf, radians
    bool tassel = true;
    int ears = 1;
    Rgb stalkAlbedo = skywater::Swatch(0.66f, 0.58f, 0.44f);
    Rgb leafAlbedo = skywater::Swatch(0.74f, 0.66f, 0.52f);
    Rgb leafVariation = skywater::Swatch(0.58f, 0.53f, 0.46f);
    float translucency = 0.15f;  // share of sunlight a leaf passes
    std::uint32_t seed = 1;

    // `shade(point)` is the sunlight's share at a point, `open(point)` the
    // sky's; `hazed` carries radiance from a point to the eye.
    void Emit(const Camera& camera, const Lighting& light, const std::function<float(Vec3)>& shade,
              const std::function<float(Vec3)>& open, const std::function<LitPair(LitPair, Vec3)>& hazed,
              Flora& flora) const;
};

// A tree too far away for its leaves and twigs to show: a lumpy crown of
// overlapping blobs, lit and self-shadowed as a whole, on a short trunk.
struct DistantTree {
    Vec3 base;
    float height = 10;
    float crownRadius = 4;
    Rgb foliage = skywater::Swatch(0.20f, 0.27f, 0.10f);
    std::uint32_t seed = 1;

    // `hazed` turns radiance leaving the tree at a point into radiance at the eye.
    void Emit(const Camera& camera, const Lighting& light, const std::function<Rgb(Rgb, Vec3)>& hazed,
              Flora& flora) const;
};

// The trees of a wood too far away for Tree: one to a cell of a jittered grid
// wherever `cover` passes one half, within the camera's view.
struct Grove {
    float spacing = 7;        // metres between trees
    float minHeight = 12, maxHeight = 20;
    Rgb foliage = skywater::Swatch(0.19f, 0.26f, 0.10f);
    Rgb foliageVariation = skywater::Swatch(0.28f, 0.32f, 0.13f);
    std::uint32_t seed = 9;

    std::vector<DistantTree> Plant(const Camera& camera, float nearZ, float farZ,
                                   const std::function<float(float x, float z)>& cover, const HeightField& land) const;
};

class Tree {
public:
    Tree(const TreeShape& shape, Vec3 base, std::uint32_t seed);
    // Adds the leaves and the limbs as the camera sees them.
    void Emit(const Camera& camera, const Lighting& light, Flora& flora) const;

private:
    friend class TreeShadow;
    struct Node {
        Vec3 position;  // world
        float radius;
        int parent;
        int mainChild;  // the child carrying the most wood, -1 at a tip
    };
    struct Leaf {
        Vec3 position, normal;
        float size, tint;
    };
    void Grow(std::uint32_t seed);
    void PlaceLeaves(std::uint32_t seed);
    void BuildDensity();
    std::size_t Cell(int x, int y, int z) const { return (std::size_t(z) * grid_ + y) * grid_ + x; }
    float Sample(const std::vector<float>& field, Vec3 point, float outside) const;
    float OpticalDepth(Vec3 from, Vec3 direction) const;
    // Share of the light from a direction that reaches each cell.
    std::vector<float> TransmittanceGrid(Vec3 direction) const;
    void EmitLimbs(const Camera& camera, const Lighting& light, const std::vector<float>& sunlit, Flora& flora) const;

    TreeShape shape_;
    Vec3 base_;
    std::uint32_t seed_;
    std::vector<Node> nodes_;
    std::vector<Leaf> leaves_;
    // Leaf density on a coarse grid around the crown, for self-shadowing.
    int grid_ = 0;
    Vec3 gridMin_;
    float cell_ = 1;
    std::vector<float> density_;   // extinction per metre
    std::vector<float> openness_;  // share of the sky seen
    float twigRadius_ = 0;
};

// A meadow: lush and dry grass in patches, mottled finer and finer down to the
// grain of single tufts, each scale fading out where a pixel is larger.
struct Meadow {
    Rgb lush = skywater::Swatch(0.30f, 0.42f, 0.13f);
    Rgb dry = skywater::Swatch(0.52f, 0.50f, 0.24f);
    Rgb dark = skywater::Swatch(0.17f, 0.27f, 0.09f);
    float patchScale = 14;   // metres
    float dryness = 0.35f;   // share of dry patches
    float bladeHeight = 0.25f;
    std::uint32_t seed = 5;

    Rgb Albedo(float x, float z, float footprint) const;
    // Height of the grass at a point, metres.
    float Height(float x, float z) const;
};

struct GrassSowing {
    float nearDepth = 1;
    float farDepth = 40;
    float spacing = 0.008f;  // blade cells, as a fraction of the depth
    float width = 0.006f;    // of a blade at its foot, metres
    Vec3 wind{1, 0, 0.3f};   // blades lean this way
    float bend = 0.45f;
    std::uint32_t seed = 3;
    // Share of the blades that grow at a point (bare ground, paths); all if empty.
    std::function<float(float x, float z)> cover;
    // Share of the blades that carry a small flower head, and its colour.
    float flowers = 0;
    Rgb flowerAlbedo = skywater::Swatch(0.85f, 0.75f, 0.2f);
};

// Blades of grass on the land near the camera, lit, shadowed by
// `sunShare(point)` and seen through the air.
void SowGrass(const Camera& camera, const Lighting& light, const HeightField& land, const Meadow& meadow,
              const GrassSowing& sowing, const std::function<float(Vec3)>& sunShare, Flora& flora);

// The shadow a tree casts for one direction of the sun: the light that gets
// through its crown and past its limbs, on a raster across the sun's rays.
// Good for points on or near the ground.
class TreeShadow {
public:
    TreeShadow(const Tree& tree, Vec3 toSun, int resolution = 160);
    // Fraction of the sunlight that gets past the tree to a point.
    float At(Vec3 point) const;

private:
    Vec3 toSun_, centre_, u_, v_;
    float half_ = 0;  // half the raster's width, metres
    float cell_ = 1;
    int size_ = 0;
    std::vector<float> raster_;
};

// The shadows of several trees, and the sunlight's share at a point under them.
std::vector<TreeShadow> ShadowsOf(const std::vector<Tree>& trees, Vec3 toSun);
float SunShare(const std::vector<TreeShadow>& shadows, Vec3 point);

// ---------------------------------------------------------------- photograph

// Radiance leaving a point as it reaches the eye through the air.
Rgb SeenThroughAir(const Atmosphere& air, Vec3 eye, Rgb radiance, Vec3 point);

// A summer day's heaped clouds, `count` of them scattered over the view with
// their bases some 1300 m above the eye.
skywater::CumulusSpread FairWeatherCumulus(int count, float eyeAltitude, std::uint32_t seed);
// The clear sky and the sun with such clouds over them.
Rgb SkyWithCumulus(Vec3 dir, const Atmosphere& air, const skywater::CumulusField& clouds);

// One photograph of a landscape: the land traced, the plants laid, the sky
// and the land shaded where the plants leave them showing, then developed.
struct Shot {
    HeightField land;
    TraceOptions trace;
    std::function<Rgb(Vec3 direction)> sky;
    TerrainShader shade;
    std::function<void(Flora& flora)> plant;  // may be empty
    skywater::FilmParams film;
};
FloatImage Expose(const Camera& camera, const Shot& shot);

}  // namespace land
