"""IMG09: a field of dry maize, standing late in the season, before a snow-capped volcano."""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenekit import materials, plants, render, scatter, sky, terrain  # noqa: E402

shot = render.Shot(1200, 825, exposure=-3.2, samples=64)
cam = shot.camera((0.0, 0.0, 1.7), yaw=0.0, pitch=3.0, equiv_mm=45.0, shift_y=0.1, focus=5.0, fstop=2.8)
sky.sky(shot.scene, 22.0, 105.0, air=1.0, dust=1.2, ozone=1.0, altitude=2200.0)
rng = random.Random(9)
materials.air((0.55, 0.66, 0.88), 1.4, 60000.0)


VENT = (1500.0, 19000.0, 8500.0)  # the volcano's centre and radius, metres


HEIGHT = 4300.0
# Gullies of three sizes: (cell of the ridged noise in radii, depth as a
# share of the cone's height, seed). Few big barrancas, many small ones,
# the middle size shallow, so that it does not rib the face evenly.
GULLY_SIZES = ((0.15, 0.05, 51.0), (0.05, 0.028, 53.0), (0.018, 0.028, 57.0))
# Gullies finer than the eroded grid, added at every vertex of the mesh, so
# that the ridges between them come to sharp crests.
FINE_GULLIES = ((0.007, 0.012, 67.0), (0.003, 0.006, 71.0))


def polar(x, y, bend, seed):
    """Angle round the vent from the camera's side (so that its seam lies
    behind the cone) and distance from the vent in radii, bent by a domain warp."""
    wx, wy = terrain.warp(x, y, VENT[2] * 0.3, VENT[2] * bend, seed)
    dx, dy = wx - VENT[0], wy - VENT[1]
    return math.atan2(dx, -dy), math.hypot(dx, dy) / VENT[2]


def gully_cut(u, w, cell, seed):
    """One size of gully: ridged noise stretched downslope, wandering as it
    runs down so that channels meet and part, bunched in some stretches of
    the cone's round and spread in others, each stretch cut to its own depth,
    deep here and shallow there along its course, so that channels begin
    and fade out at heights of their own."""
    u += terrain.fbm(u, w, cell * 1.5, 2, seed + 1.0) * cell * 1.2
    u += terrain.fbm(u, 0.0, cell * 5.0, 2, seed + 2.0) * cell * 2.0
    depth = 0.1 + 1.8 * terrain.smoothstep(-0.3, 0.3, terrain.fbm(u, w, cell * 2.0, 2, seed + 4.0))
    return (terrain.ridges(u, w, cell, 4, seed) - 1.0) * depth


def gullies(x, y, sizes=GULLY_SIZES):
    """Relief in metres cut into the cone by rain: ridges between gullies."""
    ang, r = polar(x, y, 0.12, 61.0)
    u, w = ang * VENT[2] * 0.35, math.log(r + 0.02) * VENT[2] * 0.08
    cut = sum(share * gully_cut(u, w, cell * VENT[2], seed) for cell, share, seed in sizes)
    return HEIGHT * math.exp(-1.5 * r) * min(1.0, r * 3.0) * cut * worn(u)


def worn(u):
    """How deeply rain has cut the cone at u round it: younger lava has
    covered some sectors, barely cut yet, while others are deeply worn."""
    return 0.3 + 1.1 * terrain.smoothstep(-0.2, 0.2, terrain.fbm(u, 0.0, VENT[2] * 0.3, 2, 67.0))


def base(x, y):
    plain = terrain.fbm(x, y, 800.0, 4, 1.0) * 25.0 * terrain.smoothstep(100.0, 2000.0, y)
    v = terrain.volcano(x, y, VENT[0], VENT[1], HEIGHT, VENT[2], 4.0, gully=0.0)
    return plain + v + gullies(x, y) + terrain.fbm(x, y, 3.0, 3, 2.0) * 0.06


# The face of the volcano that the camera sees, worn into gullies by rain.
relief = terrain.Relief(-9000.0, 9000.0, 12000.0, 21000.0, 100.0, base)
relief.erode(10000, seed=9, steps=80, capacity=2.0, deposition=0.05, inertia=0.1)


def flows(x, y):
    """Relief too fine for the eroded grid on the volcano's lower flanks:
    tongues of old lava running down the slope, each raised on its own
    steep-sided bed and ending in a lobe of its own, and rough hummocky
    ground between them."""
    ang, r = polar(x, y, 0.03, 31.0)
    if r < 0.1 or r > 1.6:
        return 0.0
    across = ang * VENT[2] * 0.5
    # Each flow wanders as it runs down, and they are of many widths.
    across += terrain.fbm(across, r * VENT[2], 900.0, 3, 37.0) * 300.0
    bed = terrain.fbm(across, r * VENT[2] * 0.2, 380.0, 4, 41.0, rough=0.6)
    reach = 0.6 + 0.9 * (terrain.fbm(across, 0.0, 500.0, 2, 47.0) + 0.5)
    thick = 0.5 + terrain.fbm(across, 0.0, 300.0, 2, 49.0) + 0.5
    tongue = terrain.smoothstep(0.12, 0.3, bed) * terrain.smoothstep(reach, reach - 0.12, r) * thick
    hummocks = terrain.fbm(x, y, 180.0, 4, 43.0)
    return terrain.smoothstep(0.3, 0.5, r) * terrain.smoothstep(1.6, 1.0, r) * (tongue * 18.0 + hummocks * 16.0)


def crags(x, y):
    """The fine gullies on the cone, fading out on the plain round it."""
    r = math.hypot(x - VENT[0], y - VENT[1]) / VENT[2]
    return gullies(x, y, FINE_GULLIES) * terrain.smoothstep(1.8, 1.2, r) if r < 1.8 else 0.0


def land(x, y):
    """The eroded relief where it was computed, blending into the raw one,
    with the lava flows and the fine gullies on top."""
    worn = relief.blended(x, y, base, (10500.0, 9300.0), (19500.0, 20700.0), (9000.0, 10300.0), 1500.0)
    return worn + flows(x, y) + crags(x, y)


# From the top of the bank where the track meets the field, over the plants.
cam.location.z = land(0.0, 0.0) + 2.4
# The plain round the camera, and beyond 6 km a finer fan for the volcano,
# three of its spokes to each of the near fan's, so the rings meet.
ground = terrain.fan('plain', (0, 0), 0.0, shot.half_fov + 15, 0.4, 6000.0, 300, 460, land)
far = terrain.fan('volcano', (0, 0), 0.0, shot.half_fov + 15, 6000.0, 80000.0, 700, 1380, land,
                  attributes=[('gully', lambda x, y, z: relief.gully(x, y))], hole=True)
soil = materials.meadow('stubble', lush=(0.2, 0.17, 0.1), dry=(0.3, 0.25, 0.15), soil=(0.16, 0.12, 0.08),
                        patch=8.0, dryness=0.6, soil_amount=0.6)
# Clearer air up at the snow, so that it stands out white above the plain's haze.
materials.air((0.55, 0.66, 0.88), 1.4, 110000.0)
rock = materials.rock('volcano', (0.17, 0.15, 0.14), snow_line=2700.0, snow_soft=110.0, scale=60.0, couloirs=0.6,
                      veg=(0.05, 0.07, 0.03), veg_line=2300.0, gully='gully', scree=(0.3, 0.28, 0.26),
                      relief=10.0, stands=(700.0, 0.8), couloir_gaps=0.5, stains=0.5, snow_ribs=0.6)
ground.data.materials.append(soil)
far.data.materials.append(soil)
far.data.materials.append(rock)
for poly in far.data.polygons:
    if poly.center.z > 250.0:
        poly.material_index = 1
materials.air((0.55, 0.66, 0.88), 0.0, 70000.0)

stalk = materials.simple('stalk', (0.27, 0.22, 0.14), 0.7, spread=0.05, bump=0.2, bump_scale=80.0)
STRAW = (0.28, 0.228, 0.145)  # yellow rather than orange, so that pale leaves stay buff
LEAF = dict(translucency=0.35, spread=0.07, crinkle=1.0, weathered_hue=0.5, mottle=0.4, rib_tone=1.5,
            rough=0.55, specular=0.15, patches=(25.0, 0.6), weathered_sat=0.75)
# Leaves die at their own pace: some still green-yellow, some pale straw,
# others grey or dark brown; the near ones split along their veins.
TONES = (((0.28, 0.26, 0.08), 0.12), ((0.38, 0.33, 0.22), 0.12), ((0.2, 0.19, 0.17), 0.16),
         ((0.15, 0.1, 0.055), 0.14))
leaf = materials.dry_leaf('maize_leaf', STRAW, tears=0.85, tones=TONES, **LEAF)
# Beyond NEAR_FIELD metres the torn edges are finer than a pixel: whole leaves
# there spare the renderer the rays through the tears.
NEAR_FIELD = 15.0
far_leaf = materials.dry_leaf('maize_leaf_far', STRAW, tears=0.0, tones=TONES, **LEAF)
husk = materials.dry_leaf('husk', (0.42, 0.36, 0.25), veins=30.0, tears=0.2, translucency=0.25)
# Tassels bleached pale, lit through by the low sun.
tassel = materials.simple('tassel', (0.6, 0.52, 0.36), 0.6, spread=0.08, translucency=0.3)
kernels = materials.simple('kernels', (0.55, 0.36, 0.08), 0.45, spread=0.08, bump=0.5, bump_scale=260.0)
# Late in the season: long leaves, few lost, hanging from their sheaths,
# most broken over, twisted and rolled in at the edges as they dried; the
# tassels' pale branches catch the light above the field (broader far off,
# where each branch stands for its spikelets too).
LEAVES = dict(lengths=(0.75, 1.15), widths=(0.045, 0.058), lost=(0.0, 0.12), droop=(2.2, 3.8), breaks=0.6,
              spin=3.0, sheaths=0.75, keel=0.3, roll=(0.2, 1.8), tassel_mat=tassel)
plants_ = {beyond: [plants.maize(rng, stalk, far_leaf if beyond else leaf, kernels, husk,
                                 height=rng.uniform(1.9, 2.5), ruffle=0.25, tassel=0.008 if beyond else 0.004,
                                 **LEAVES)
                    for _ in range(12 if beyond else 24)]
           for beyond in (False, True)}

# Rows 0.8 m apart running away from the camera, plants every 0.2 m with
# gaps, standing out to the field's wavering far edge some 70 m off; the
# field beyond is already cut down to stubble. Where the soil was better the
# plants grew taller, in patches some metres across (within one, all of
# about one height, so that the tassels stand level), whole stretches of
# some tens of metres stayed short, where it was wet few came up at all, and wind and
# weight have laid some over.
STANDS = {'short': (0.7, 0.8), 'middling': (0.9, 1.0), 'tall': (1.06, 1.16)}
standing = {(kind, leaning, beyond): [] for kind in STANDS for leaning in (False, True) for beyond in (False, True)}
cut = []


def stand(x, y):
    # Lower stretches only and not round the camera, so that the volcano's
    # foot shows over them and near plants still stand up into the sky.
    poorer = min(0.0, terrain.fbm(x, y, 30.0, 2, 25.0)) * terrain.smoothstep(15.0, 30.0, y)
    vigour = terrain.fbm(x, y, 7.0, 3, 24.0) + poorer + 0.25 * (rng.random() - 0.5)
    return 'short' if vigour < -0.12 else 'tall' if vigour > 0.12 else 'middling'


def failed(x, y):
    """The share of plants missing at x, y: most of them in the wet hollows."""
    return 0.75 if terrain.fbm(x, y, 10.0, 2, 28.0) < -0.22 else 0.1


def field_edge(x):
    """How far off the standing maize ends in the row at x."""
    return 70.0 + 25.0 * terrain.fbm(x, 0.0, 40.0, 3, 26.0)


for i in range(-55, 56):
    x0 = i * 0.8 + 0.35
    y = 2.2 + rng.uniform(0, 0.3)
    while y < 160.0:
        x = x0 + rng.uniform(-0.06, 0.06) + 0.002 * y
        in_view = abs(x) < 0.5 * y + 3.0
        if y < field_edge(x):
            if in_view and rng.random() > failed(x, y):
                standing[stand(x, y), rng.random() < 0.15, y > NEAR_FIELD].append((x, y, land(x, y)))
            y += rng.uniform(0.14, 0.26)
            continue
        if rng.random() < 0.85 and in_view:
            cut.append((x, y, land(x, y)))
        y += rng.uniform(0.22, 0.42)


maize = {beyond: scatter.variants('maize_far' if beyond else 'maize', group) for beyond, group in plants_.items()}
for k, ((kind, leaning, beyond), spots) in enumerate(standing.items()):
    scatter.instance_points(scatter.points('maize_' + kind, spots), maize[beyond], 91 + 7 * k, scale=STANDS[kind],
                            tilt=0.4 if leaning else 0.12)
stubs = [plants.stubble(rng, stalk, leaf) for _ in range(16)]
scatter.instance_points(scatter.points('stubble', cut), scatter.variants('stubble', stubs), 92, scale=(0.8, 1.2), tilt=0.1)


def crown(verts, faces, x, y, height, r):
    """A tree seen from kilometres off: a crown `height` metres tall
    standing on the plain at x, y, gathered from a few masses of leaves of
    their own sizes, so that its outline is ragged and no two are alike."""
    z = land(x, y) - (x * x + y * y) / (2 * terrain.EARTH_RADIUS) + height * 0.55
    width = height * r.uniform(0.35, 0.55)
    for _ in range(r.randint(5, 8)):
        share = r.uniform(0.35, 0.65)
        off = (1.0 - share) * width
        centre = (x + r.uniform(-1.0, 1.0) * off, y + r.uniform(-1.0, 1.0) * off,
                  z + r.uniform(-0.6, 0.8) * (1.0 - share) * height * 0.45)
        mass(verts, faces, centre, width * share, height * 0.45 * share, r)


def mass(verts, faces, centre, width, tall, r):
    """One lumpy ellipsoid of leaves, `width` and `tall` metres in radius."""
    x, y, z = centre
    rings, around = 6, 10
    first = len(verts)
    for i in range(rings + 1):
        a = math.pi * i / rings
        for k in range(around):
            b = 2 * math.pi * (k + 0.5 * i) / around
            lump = r.uniform(0.7, 1.2)
            verts.append((x + math.sin(a) * math.cos(b) * width * lump, y + math.sin(a) * math.sin(b) * width * lump,
                          z + math.cos(a) * tall * lump))
    for i in range(rings):
        for k in range(around):
            a, b = first + i * around + k, first + i * around + (k + 1) % around
            faces.append((a, b, b + around, a + around))


def shelterbelts(material):
    """Lines of trees along the plain's field boundaries 1 to 5 km off, on
    the grid of the fields and with gaps, and a few trees standing alone:
    the plain's depth, between the maize and the volcano's foot."""
    # The trees' places and heights from one generator, their shapes from
    # another, so that each can change without moving the other.
    r, shapes = random.Random(19), random.Random(23)
    verts, faces = [], []
    for _ in range(16):
        y = r.uniform(1000.0, 5000.0)
        x = r.uniform(-0.5, 0.5) * y
        angle = r.choice((0.0, math.pi / 2)) + r.gauss(0.0, 0.1)
        length, spacing = r.uniform(150.0, 1000.0), r.uniform(6.0, 11.0)
        for k in range(int(length / spacing)):
            if r.random() < 0.2:
                continue
            t = k * spacing - length / 2
            crown(verts, faces, x + math.cos(angle) * t, y + math.sin(angle) * t, r.uniform(8.0, 20.0), shapes)
    for _ in range(40):
        y = r.uniform(1500.0, 5000.0)
        crown(verts, faces, r.uniform(-0.5, 0.5) * y, y, r.uniform(6.0, 16.0), shapes)
    return plants.mesh_object('shelterbelts', verts, faces, material)


# The trees on the plain in the same haze as the plain itself.
materials.air((0.55, 0.66, 0.88), 1.4, 60000.0)
# Sprays of leaves a metre or so across, lit and shaded.
belt_leaf = materials.simple('belt_leaf', (0.03, 0.04, 0.022), 0.8, bump=0.6, bump_scale=0.8)
belt_leaf.cycles.sample_as_light = False
shelterbelts(belt_leaf)


# Thin cirrus high above the heaps, in fibres drawn out by the wind aloft
# running askew across the view, bending, gathered in a few patches; lost
# in the haze far off.
sky.sunlit_cirrus((0.96, -0.28), (4000.0, 450.0, 5.0, 0.6, 2.0, 0.46, 0.74),
                  (18000.0, 3500.0, 4.0, 0.6, 1.0, 0.46, 0.64),
                  (45000.0, 30000.0, 0.42, 0.58), (0.3, 0.75), hooks=(12000.0, 3000.0), veil=0.3, glow=0.4)
sky.clouds((-40000, 4000, 4000), (40000, 50000, 6500), seed=11.0, cell=5000.0, coverage=-0.1, density=0.05,
           billow=500.0, multiple=0.35)
# Far off over the plain, heaps low on the horizon, some behind the volcano.
sky.clouds((-60000, 50000, 2600), (60000, 95000, 4600), seed=12.0, cell=5000.0, coverage=0.6, density=0.05,
           billow=600.0, multiple=0.35, visibility=150000.0)
shot.develop()
shot.render()
