"""IMG07: a path seen from the shade of a wood, out towards a sunlit hill."""
import math
import os
import random
import sys

import bmesh
import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenekit import materials, plants, render, scatter, sky, terrain  # noqa: E402
from scenekit.nodes import Graph  # noqa: E402

shot = render.Shot(1200, 900, exposure=-1.55, samples=64)
shot.camera((0.0, 0.0, 1.6), yaw=0.0, pitch=2.0, equiv_mm=35.0, shift_y=0.06, focus=12.0, fstop=2.8)
sky.sky(shot.scene, 40.0, 35.0, air=1.0, dust=1.6, ozone=1.0)
rng = random.Random(7)
# Haze over the hill: a summer afternoon's air, bluer and thicker with distance.
HAZE = ((0.5, 0.62, 0.88), 1.2, 7000.0)
materials.air(*HAZE)


def path_x(y):
    return 1.5 * math.sin(y / 18.0) + 0.02 * y


def land(x, y):
    hill = 95.0 * terrain.smoothstep(70.0, 380.0, y) * (0.7 + 0.3 * terrain.fbm(x, y, 300.0, 4, 2.0))
    # Folds and shallow combes on the hill's face, for the sun to model.
    hill += 9.0 * terrain.fbm(x, y, 90.0, 3, 4.0) * terrain.smoothstep(80.0, 160.0, y)
    rut = -0.08 * math.exp(-((x - path_x(y)) / 1.1) ** 2)
    return hill + rut + terrain.fbm(x, y, 6.0, 4, 3.0) * 0.25


FIELD = 42.0   # metres across a field on the hill
HEDGE = 1.5    # half the width of a hedge, metres


def field_cells(g, p, output):
    """The hill's fields as Voronoi cells in x, y: the same cells in shaders
    and in geometry nodes, so that the hedges stand on the fields' edges."""
    flat = g.vec('MULTIPLY', p, (1.0, 1.0, 0.0))
    if output == 'edge':
        return g.mul(g.voronoi(flat, 1.0 / FIELD, feature='DISTANCE_TO_EDGE'), FIELD)
    return g.voronoi(flat, 1.0 / FIELD, output='Color')


def fields():
    """Pasture, hay meadows, mown hay in swaths, stubble and ploughland, a
    crop to each field, a strip of rank grass under the hedges."""
    mat = bpy.data.materials.new('fields')
    mat.use_nodes = True
    g = Graph(mat.node_tree)
    p = materials.world_pos(g)
    x, y, _ = g.xyz(p)
    which, vigour, heading = g.xyz(field_cells(g, p, 'Color'))
    crop = g.ramp(which, [(0.0, (0.04, 0.058, 0.02)), (0.2, (0.05, 0.065, 0.022)), (0.38, (0.075, 0.078, 0.03)),
                          (0.55, (0.13, 0.11, 0.055)), (0.66, (0.06, 0.043, 0.03)), (0.76, (0.045, 0.062, 0.02)),
                          (0.88, (0.15, 0.125, 0.07))])
    crop.node.color_ramp.interpolation = 'CONSTANT'
    # Swaths and drill rows run one way in each field.
    angle = g.mul(heading, 3.1416)
    along = g.add(g.mul(x, g.math('COSINE', angle)), g.mul(y, g.math('SINE', angle)))
    rows = g.math('SINE', g.mul(along, 2 * 3.1416 / 6.0))
    col = g.scale(crop, g.add(1.0, g.mul(rows, g.mul(vigour, 0.14))))
    patches = g.noise(p, 1.0 / 14.0, 4.0, 0.6)
    col = g.scale(col, g.remap(patches, 0.3, 0.7, 0.6, 1.3))
    tussocks = g.noise(p, 0.7, 3.0, 0.7)
    col = g.scale(col, g.remap(tussocks, 0.35, 0.65, 0.75, 1.15))
    turf = g.add(g.noise(p, 5.0, 2.0, 0.6), g.mul(g.sub(g.noise(p, 22.0, 2.0, 0.6), 0.5), 0.8))
    col = g.mix(g.remap(turf, 0.25, 0.75), g.scale(col, 0.7), g.hsv(col, 0.47, 0.8, 1.25))
    edge = field_cells(g, p, 'edge')
    col = g.mix(g.remap(edge, HEDGE * 3.0, HEDGE * 1.2), col, (0.03, 0.05, 0.015))
    col = g.mix(g.remap(edge, HEDGE * 1.1, HEDGE * 0.7), col, (0.02, 0.03, 0.012))
    # Buttercups and ox-eye daisies speckle the meadow just beyond the wood.
    unmown = g.remap(y, 110.0, 80.0)
    buttercups = g.mul(g.remap(g.noise(p, 2.5, 2.0, 0.6), 0.64, 0.7), unmown)
    col = g.mix(g.mul(buttercups, g.remap(patches, 0.35, 0.6)), col, (0.38, 0.3, 0.05))
    daisies = g.mul(g.remap(g.noise(g.vec('ADD', p, (7.3, 1.1, 0.0)), 3.0, 2.0, 0.6), 0.68, 0.72), unmown)
    col = g.mix(g.mul(daisies, 0.7), col, (0.45, 0.45, 0.38))
    h = g.add(g.add(g.mul(tussocks, 0.5), g.mul(rows, 0.15)), g.mul(turf, 0.3))
    # Matt: seen against the light, turf shows no sheen of a smooth surface.
    shader = g.node('ShaderNodeBsdfDiffuse', {'Color': col, 'Roughness': 1.0})
    g.put(shader.inputs['Normal'], g.bump(h, 0.3, 0.1))
    g.put(g.node('ShaderNodeOutputMaterial').inputs['Surface'], materials.aerial(g, shader.outputs[0]))
    mat.cycles.sample_as_light = False
    return mat


def woods(x, y, z):
    """Trees off the path, thinning out at the wood's edge; small glades
    where one has fallen let the sun through onto the floor."""
    off = abs(x - path_x(y))
    glade = terrain.smoothstep(0.5, 0.6, terrain.fbm(x, y, 9.0, 3, 12.0))
    return terrain.smoothstep(2.8, 4.5, off) * (1.0 - terrain.smoothstep(40.0, 55.0, y)) * (1.0 - glade)


def copses(x, y, z):
    """Copses and hedgerow trees on the hill beyond the wood."""
    copse = terrain.smoothstep(0.25, 0.4, terrain.fbm(x, y, 60.0, 3, 9.0)) * terrain.smoothstep(130.0, 160.0, y)
    return copse * (1.0 - terrain.smoothstep(700.0, 900.0, y))


def farmland(x, y, z):
    """The hill's fields, beyond the wood."""
    return terrain.smoothstep(95.0, 110.0, y) * (1.0 - terrain.smoothstep(900.0, 1100.0, y))


def meadow(x, y, z):
    """Uncut grass between the wood and the first hedge."""
    return terrain.smoothstep(42.0, 50.0, y) * (1.0 - terrain.smoothstep(100.0, 110.0, y))


def track(x, y, z):
    return 1.0 - terrain.smoothstep(0.7, 1.6, abs(x - path_x(y)) + 0.3 * terrain.fbm(x, y, 3.0, 2, 1.0))


ground = terrain.fan('floor', (0, 0), 0.0, shot.half_fov + 30, 0.4, 9000.0, 300, 380, land,
                     attributes=[('woods', woods), ('copses', copses), ('farmland', farmland), ('track', track), ('meadow', meadow),
                                 ('grass', lambda x, y, z: 1.0 - track(x, y, z))])
floor = materials.meadow('floor', lush=(0.07, 0.1, 0.03), dry=(0.16, 0.12, 0.06), soil=(0.12, 0.09, 0.06),
                         patch=5.0, dryness=0.7, soil_amount=0.7, bare='track',
                         earth=(0.13, 0.095, 0.065))
hillside = fields()
ground.data.materials.append(floor)
ground.data.materials.append(hillside)
for poly in ground.data.polygons:
    if poly.center.y > 42.0:
        poly.material_index = 1

# A mixed wood: oaks with furrowed bark, grey beeches, birches, aspens; each
# species its own bark, small leaves cut to shape, each leaf its own shade.
# Beech, birch and aspen bark is marked: dark lenticels, scars, dark feet.
# In the air like everything else, so that the copses far off pale with it.
# Their finest grain fades out with distance, so that far trunks do not speckle.
FADE = (5.0, 15.0)
oak = materials.bark('oak', (0.12, 0.1, 0.08), scale=0.9, moss=0.5, kind='ridged', lichen=0.12, plates=1.0,
                     fade=FADE)
beech = materials.bark('beech', (0.22, 0.22, 0.2), scale=1.0, moss=0.45, kind='smooth', lichen=0.25, marks=0.7,
                       fade=FADE)
birch = materials.bark('birch', (0.6, 0.58, 0.53), scale=0.8, moss=0.2, kind='birch', lichen=0.2, marks=0.8,
                       fade=FADE)
aspen = materials.bark('aspen', (0.3, 0.31, 0.26), scale=0.8, moss=0.3, kind='smooth', marks=1.0,
                       fade=FADE)
leaf = materials.foliage('leaf', (0.06, 0.13, 0.025), 0.1, 0.6, alpha_shape=True, per_leaf=True,
                        sun=(sky.sun_direction(40.0, 35.0), 0.6))
for hazed in (oak, beech, birch, aspen, leaf):
    hazed.cycles.sample_as_light = False
materials.air(HAZE[0], 0.0, HAZE[2])
# Trees grown in a wood: tall, their lower branches long shed; boughs reach
# up and out and their twigs are short, so that the leaves gather in masses
# at the boughs' ends with sky between the masses; holes in the foliage let
# sky and sun flecks through the canopy overhead.
MASSES = dict(attractUp=(0.0, -0.15, 0.05, 0.0), curveBack=(0.0, 0.0, 0.0, 0.0), downAngle=(90.0, 62.0, 45.0, 45.0),
              length=(1.0, 0.55, 0.24, 0.45), lengthV=(0.0, 0.15, 0.3, 0.0), branches=(0, 70, 22, 10), leaves=75,
              leafScale=0.22, leafScaleV=0.4, gaps=(2.0, 0.5))
kinds = [('small_maple', oak, dict(MASSES, scale=16.0, ratio=0.022, baseSize=0.45), 0.8),
         ('small_maple', beech, dict(MASSES, scale=18.0, ratio=0.018, baseSize=0.5, branches=(0, 60, 24, 10)), 0.5),
         ('white_birch', birch, dict(leaves=100, leafScale=0.13, baseSize=0.45), 0.3),
         ('small_maple', aspen, dict(MASSES, scale=12.0, ratio=0.016, baseSize=0.5, leafScale=0.2), 0.3),
         ('small_maple', oak, dict(MASSES, scale=14.0, ratio=0.026, baseSize=0.4, branches=(0, 80, 20, 10)), 1.0),
         ('small_maple', beech, dict(MASSES, scale=17.0, ratio=0.016, baseSize=0.5, leafScale=0.21), 0.4)]
# Boles ribbed and bulging, none a turned column.
trees = [plants.tree_mesh(preset, 70 + k, mat, leaf, flare=flare, gnarl=0.3, **extra)
         for k, (preset, mat, extra, flare) in enumerate(kinds)]
wood = scatter.variants('trees', trees)


BOLE = 6.0  # metres of the near oak's trunk diced finely, up out of the picture


def in_bole(face):
    return face.material_index == 0 and all(v.co.z < BOLE for v in face.verts)


def faces_of(mesh, keep):
    """A copy of `mesh` with only the faces of its bole (keep) or only the
    others."""
    part = mesh.copy()
    bm = bmesh.new()
    bm.from_mesh(part)
    bmesh.ops.delete(bm, geom=[f for f in bm.faces if in_bole(f) != keep], context='FACES')
    bm.to_mesh(part)
    bm.free()
    return part


# An old oak close by on the left, its mossy foot in the picture. Its bark
# has its own material, truly displaced on a trunk diced finely where it is
# near, so that the furrows break its outline and the ridges cast shade.
near_bark = materials.bark('near_oak', (0.12, 0.1, 0.08), scale=0.9, moss=0.7, kind='ridged', lichen=0.12,
                           plates=1.0, relief=(0.035, BOLE - 1.0), foot_moss=1.4, blocks=(0.14, 0.85))
shot.scene.cycles.feature_set = 'EXPERIMENTAL'
near_trunk = faces_of(trees[4].data, True)
near_trunk.materials[0] = near_bark
for name, mesh in (('near_oak', near_trunk), ('near_crown', faces_of(trees[4].data, False))):
    part = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(part)
    part.location = (path_x(9.0) - 3.9, 9.0, land(path_x(9.0) - 3.9, 9.0) - 0.1)
    part.rotation_euler = (0.04, -0.05, 2.1)
    part.scale = (1.3, 1.3, 1.25)
    if mesh is near_trunk:
        part.modifiers.new('dice', 'SUBSURF').subdivision_type = 'SIMPLE'
        part.cycles.use_adaptive_subdivision = True
        part.cycles.dicing_rate = 2.0
scatter.scatter(ground, wood, 0.024, 71, mask='woods', scale=(0.75, 1.5), tilt=0.08, stretch=0.15)
# Copses on the hill: the same trees, sparser.
scatter.scatter(ground, wood, 0.008, 76, mask='copses', scale=(0.8, 1.3), tilt=0.05)
# Hedges round the fields, gappy, and standard trees left growing in them.
materials.air(*HAZE)
# Matt, dark leathery leaves: sunlit hedges show deep shade between their sprigs, no sheen.
hedge_leaf = materials.foliage('hedge_leaf', (0.04, 0.075, 0.018), 0.18, 0.3, patches=(6.0, 0.6), rough=0.8)
hedge_leaf.cycles.sample_as_light = False
materials.air(HAZE[0], 0.0, HAZE[2])
# Hawthorn, hazel and blackthorn: several stems from the foot, a few
# crooked boughs of uneven length with their sprigs in clumps, a ragged
# outline with sky between the twigs and holes in the leafage.
SHRUB = dict(ratio=0.03, baseSize=0.05, baseSplits=3, splitAngle=(28.0, 20.0, 18.0, 0.0),
             branches=(0, 16, 12, 10), length=(1.0, 0.6, 0.3, 0.45), lengthV=(0.0, 0.8, 0.5, 0.0),
             attractUp=(0.0, 0.3, 0.1, 0.0), curveBack=(0.0, 0.0, 0.0, 0.0), downAngleV=(0.0, 40.0, 30.0, 10.0),
             curveV=(30.0, 60.0, 40.0, 0.0), leafScale=0.22, leafScaleV=0.4, gaps=(0.6, 0.45))
shrubs = [plants.tree_mesh('small_maple', 90 + k, oak, hedge_leaf, scale=size, scaleV=0.3 * size, leaves=leaves,
                           **SHRUB)
          for k, (size, leaves) in enumerate([(1.8, 32), (2.5, 36), (1.3, 28), (3.0, 40)])]


def in_hedge(width, gaps):
    """A scatter's keep-field: within `width` of a field's edge, except in
    gaps (a higher `gaps` leaves more of the hedge out)."""
    def keep(g, at, r):
        gap = g.remap(g.noise(at, 1.0 / 25.0, 2.0, 0.5), gaps, gaps + 0.05)
        return g.mul(g.math('LESS_THAN', field_cells(g, at, 'edge'), width), gap)
    return keep


# With `near` beyond the hill they do not thin out: as many per square metre far off as near.
scatter.scatter(ground, scatter.variants('shrubs', shrubs), 0.5, 77, (0, 0), near=2000.0, far=1000.0,
                mask='farmland', scale=(0.6, 1.3), stretch=0.4, tilt=0.25, keep=in_hedge(HEDGE, 0.45))
scatter.scatter(ground, wood, 0.004, 78, (0, 0), near=2000.0, far=1000.0, mask='farmland', scale=(0.5, 0.9),
                tilt=0.05, keep=in_hedge(1.2, 0.45))

grass_mat = materials.foliage('grass', (0.09, 0.14, 0.035), 0.08, 0.4, dry=0.5, dry_color=(0.3, 0.25, 0.1))
tufts = [plants.grass_tuft(rng, grass_mat, blades=rng.randint(15, 35), height=rng.uniform(0.15, 0.4),
                           lean=rng.uniform(0.3, 0.6)) for _ in range(8)]
# One collection for both scatters: making another from the same tufts would take them out of this one.
tuft_variants = scatter.variants('tufts', tufts)
scatter.scatter(ground, tuft_variants, 14.0, 72, (0, 0), near=3.0, falloff=1.4, far=70.0,
                mask='grass', scale=(0.6, 1.3), grow=0.2)
# Tussocks and seeding grass in the sunlit meadow beyond the wood.
scatter.scatter(ground, tuft_variants, 3.0, 79, (0, 0), near=45.0, falloff=1.0, far=110.0,
                mask='meadow', scale=(0.7, 1.5), stretch=0.4, tilt=0.2)
# Leaf litter: last year's leaves in every shade of brown, cupped and curled,
# lying on each other and on twigs; fewer where feet have cleared the path.
litter = [materials.foliage('litter', (0.2, 0.12, 0.05), 0.035, 0.2, dry=0.7, dry_color=(0.3, 0.2, 0.08)),
          materials.foliage('old_litter', (0.09, 0.065, 0.04), 0.03, 0.1),
          materials.foliage('bleached_litter', (0.27, 0.23, 0.17), 0.04, 0.15),
          materials.foliage('red_litter', (0.2, 0.085, 0.04), 0.04, 0.2, dry=0.5, dry_color=(0.25, 0.15, 0.06))]
fallen = [plants.fallen_leaf(rng, litter[k % 4] if k % 3 else litter[1]) for k in range(16)]
twig_mat = materials.bark('twig', (0.1, 0.08, 0.06), scale=0.1, moss=0.0, lichen=0.0)
twigs = [plants.twig(rng, twig_mat, rng.uniform(0.15, 0.5), rng.uniform(0.003, 0.008)) for _ in range(5)]
litter_coll = scatter.variants('fallen', fallen)
# A thin layer everywhere, drifts where the wind has heaped them.
scatter.scatter(ground, litter_coll, 250.0, 73, (0, 0), near=2.5, falloff=1.3, far=35.0,
                mask='grass', scale=(0.5, 1.5), tilt=0.5, grow=0.4)
scatter.scatter(ground, litter_coll, 700.0, 80, (0, 0), near=2.5, falloff=1.3, far=35.0,
                mask='grass', scale=(0.6, 1.4), tilt=0.6, grow=0.4, clumps=(1.4, 0.45))
scatter.scatter(ground, litter_coll, 35.0, 74, (0, 0), near=2.5, falloff=1.7, far=30.0,
                mask='track', scale=(0.6, 1.1), tilt=0.4)
scatter.scatter(ground, scatter.variants('twigs', twigs), 3.0, 75, (0, 0), near=3.0, falloff=1.5, far=25.0,
                mask='grass', scale=(0.7, 1.3), tilt=0.1)
# Grit and stones trodden into the path, in clusters where the rain has
# washed the sand off them.
grit = materials.stone('grit', palette=((0.16, 0.14, 0.11), (0.1, 0.09, 0.07), (0.21, 0.19, 0.15), (0.14, 0.12, 0.09)),
                       veins=(4.0, 0.5))
stones = [plants.pebble(rng, grit, rng.uniform(0.012, 0.07), rng.uniform(0.25, 0.5), k % 2 == 0) for k in range(10)]
scatter.scatter(ground, scatter.variants('stones', stones), 70.0, 81, (0, 0), near=2.5, falloff=1.6, far=25.0,
                mask='track', scale=(0.6, 1.3), tilt=0.3, clumps=(0.8, 0.6))

# Roots of the trees beside the path run across it, half bared by feet and
# rain: dark brown, finely cracked, knobbly, flattened where they are
# trodden, diving under the earth and out again along their length.
root_bark = materials.bark('root', (0.09, 0.072, 0.055), scale=0.12, moss=0.25, kind='furrowed', lichen=0.0)


def lay_root(rng, y):
    """A root from one side of the path across it at `y`, following the
    ground, flattened and sunk to about half its girth, in places under the
    earth."""
    side = rng.choice((-1.0, 1.0))
    radius = rng.uniform(0.035, 0.08)
    root = plants.twig(rng, root_bark, rng.uniform(2.8, 4.5), radius, rise=0.0)
    turn = (0.0 if side < 0 else math.pi) + rng.uniform(-0.5, 0.5)
    x0 = path_x(y) + side * rng.uniform(1.8, 2.8)
    c, s = math.cos(turn), math.sin(turn)
    for v in root.data.vertices:
        knob = v.normal * radius * 0.4 * terrain.fbm(v.co.x, v.co.y, 0.15, 2, 9.0)
        vx, vy, vz = v.co + knob
        x, y1 = x0 + c * vx - s * vy, y + s * vx + c * vy
        sink = radius * (1.1 + 2.4 * terrain.fbm(x, y1, 0.6, 2, 5.0))
        v.co = (x, y1, land(x, y1) + radius + (vz - radius) * 0.65 - sink)


root_rng = random.Random(17)
for y in (4.5, 7.0, 11.5, 16.0, 22.0):
    lay_root(root_rng, y + root_rng.uniform(-1.0, 1.0))

sky.clouds((-30000, 2000, 1500), (30000, 30000, 2800), seed=7.0, cell=4500.0, coverage=0.05, density=0.06,
           billow=260.0, multiple=0.35)
# Shooting out of the shade against a bright sky, the small lens veils
# the picture with glare and the camera opens up the deepest shadows.
shot.develop(flare=(2.0, [(0.02, 0.05), (0.1, 0.03), (0.35, 0.02)]), lift=(0.06, 1.8))
shot.render()
