"""IMG06: a lone oak in a summer meadow under a blue sky with cumulus; fields
and hedgerows with their trees beyond."""
import math
import os
import random
import sys

import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenekit import materials, plants, render, scatter, sky, terrain  # noqa: E402
from scenekit.nodes import Graph  # noqa: E402

shot = render.Shot(1200, 754, exposure=-3.45, samples=40)
shot.camera((0.0, 0.0, 1.55), yaw=8.0, pitch=1.0, equiv_mm=40.0, shift_y=0.12, focus=40.0, fstop=2.8)
sun = sky.sky(shot.scene, 48.0, 150.0, air=1.0, dust=1.6, ozone=1.0)
rng = random.Random(6)
materials.air((0.55, 0.66, 0.85), 2.0, 30000.0)

tree_xy = shot.ground_point(42.0, 2.0)
MEADOW = 140.0       # beyond this distance the meadow gives way to fields
ROUGH_FIELDS = 420.0  # fields nearer than this are uncut hay, seeding tussocks in them
FIELD = 95.0         # a field's side
TURN = math.radians(14)
WAVE = (9.0, 230.0)  # the field borders' bend: amplitude and wavelength


def height(x, y):
    r = math.hypot(x, y)
    hills = terrain.fbm(x, y, 900.0, 5, 1.3) * 60.0 * terrain.smoothstep(150.0, 900.0, r)
    swell = terrain.fbm(x, y, 120.0, 4, 4.2) * 2.5
    return hills + swell


def from_uv(u, v):
    return u * math.cos(TURN) - v * math.sin(TURN), u * math.sin(TURN) + v * math.cos(TURN)


ground = terrain.fan('meadow', (0, 0), shot.yaw, shot.half_fov + 25, 0.4, 9000.0, 260, 320, height)
ground.data.materials.append(materials.meadow(lush=(0.075, 0.14, 0.035), dryness=0.25, flowers=(0.55, 0.5, 0.2),
                                                streaks=(0.0, 0.0)))


def fields():
    """The same grid in the shader: each field its own crop, shade and
    mowing lines, with texture so far fields stay crisp."""
    mat = bpy.data.materials.new('fields')
    mat.use_nodes = True
    g = Graph(mat.node_tree)
    p = materials.world_pos(g)
    x, y, _ = g.xyz(p)
    c, s = math.cos(TURN), math.sin(TURN)
    u = g.add(g.mul(x, c), g.mul(y, s))
    v = g.sub(g.mul(y, c), g.mul(x, s))
    uw = g.add(u, g.mul(g.math('SINE', g.mul(v, 1.0 / WAVE[1])), WAVE[0]))
    vw = g.add(v, g.mul(g.math('SINE', g.mul(u, 1.0 / WAVE[1])), WAVE[0]))
    cell = g.combine(g.math('FLOOR', g.mul(uw, 1.0 / FIELD)), g.math('FLOOR', g.mul(vw, 1.0 / FIELD)), 0.0)
    pick = g.node('ShaderNodeTexWhiteNoise', {'Vector': cell}, noise_dimensions='3D').outputs['Value']
    crop = g.ramp(pick, [(0.0, (0.07, 0.125, 0.04)), (0.35, (0.11, 0.17, 0.04)), (0.55, (0.15, 0.155, 0.055)),
                         (0.75, (0.2, 0.165, 0.07)), (1.0, (0.09, 0.125, 0.045))])
    # Mown or drilled rows run along each field; the near fields are left
    # for hay, rough with tussocks and drifts of grass gone to seed.
    mown = g.remap(g.math('SQRT', g.add(g.mul(x, x), g.mul(y, y))), ROUGH_FIELDS, ROUGH_FIELDS * 1.4)
    rows = g.math('SINE', g.mul(g.add(uw, g.mul(pick, 50.0)), 0.8))
    crop = g.mix(g.mul(g.remap(rows, -1.0, 1.0), g.mul(mown, 0.25)), crop, g.scale(crop, 0.75))
    headed = g.noise(g.vec('ADD', p, (13.0, 71.0, 0.0)), 1.0 / 3.0, 4.0, 0.7, distortion=0.5)
    seeded = g.mix(g.remap(headed, 0.5, 0.68, smooth=True), g.hsv(crop, 0.51, 0.9, 0.6), (0.24, 0.21, 0.1))
    crop = g.mix(g.math('SUBTRACT', 1.0, mown), crop, seeded)
    patch = g.noise(p, 1.0 / 25.0, 5.0, 0.6)
    # Stubble and aftermath grow green again in patches.
    regrowth = g.remap(g.noise(g.vec('ADD', p, (3.0, 91.0, 0.0)), 1.0 / 6.0, 4.0, 0.65), 0.4, 0.65)
    crop = g.mix(g.mul(regrowth, 0.45), crop, (0.08, 0.12, 0.035))
    fine = g.noise(p, 1.0 / 2.0, 4.0, 0.6)
    col = g.mix(g.remap(patch, 0.3, 0.75), g.scale(crop, 0.8), g.scale(crop, 1.2))
    col = g.mix(g.remap(fine, 0.3, 0.7), g.scale(col, 0.9), g.scale(col, 1.08))
    # The sward is never even: dark blue-green tussocks and docks, and
    # broad drifts of richer and thinner growth.
    tussock = g.noise(p, 1.0 / 0.8, 4.0, 0.7)
    drift = g.noise(g.vec('ADD', p, (37.0, 11.0, 0.0)), 1.0 / 7.0, 4.0, 0.6, distortion=0.6)
    col = g.mix(g.mul(g.remap(tussock, 0.5, 0.72, smooth=True), 0.75), col, g.hsv(col, 0.53, 0.85, 0.5))
    col = g.mix(g.remap(drift, 0.35, 0.68, smooth=True), g.hsv(col, 0.5, 0.8, 0.72), g.hsv(col, 0.49, 0.95, 1.05))
    # Blades and stalks too fine to see one by one still grain the far fields.
    col = g.mix(materials.blade_streaks(g, p, (0.0, 0.0), patch), g.scale(col, 0.55), g.scale(col, 1.25))
    shader = g.node('ShaderNodeBsdfPrincipled', {'Base Color': col, 'Roughness': 0.92, 'Specular': 0.2})
    g.put(shader.inputs['Normal'], g.bump(g.add(g.add(patch, fine), tussock), 0.4, 0.5))
    g.put(g.node('ShaderNodeOutputMaterial').inputs['Surface'], materials.aerial(g, shader.outputs[0]))
    return mat


ground.data.materials.append(fields())
for poly in ground.data.polygons:
    if math.hypot(poly.center.x, poly.center.y) > MEADOW:
        poly.material_index = 1
materials.air((0.55, 0.66, 0.85), 0.0, 30000.0)
z0 = height(tree_xy.x, tree_xy.y)

grass_mat = materials.foliage('grass', (0.12, 0.2, 0.045), 0.07, 0.4, dry=0.35, dry_color=(0.3, 0.26, 0.1))
tufts = [plants.grass_tuft(rng, grass_mat, blades=rng.randint(25, 45), height=rng.uniform(0.25, 0.5),
                           lean=rng.uniform(0.2, 0.5)) for _ in range(8)]
yellow = materials.simple('buttercup', (0.8, 0.55, 0.02), 0.35, spread=0.04, translucency=0.3)
white = materials.simple('daisy', (0.85, 0.85, 0.8), 0.5, spread=0.03, translucency=0.3)
stem = materials.simple('stem', (0.08, 0.14, 0.03), 0.6, spread=0.05)
centre = materials.simple('centre', (0.7, 0.5, 0.02), 0.6)
flowers = [plants.flower(rng, stem, yellow if k % 2 else white, centre, rng.uniform(0.2, 0.45),
                         5 if k % 2 else 14, 0.01 if k % 2 else 0.013, 0.7 if k % 2 else 0.1) for k in range(6)]
near = 0.7 if shot.preview else 1.0
scatter.scatter(ground, scatter.variants('tufts', tufts), 60.0 * near, 11, (0, 0), near=2.5, falloff=1.45,
                far=MEADOW + 5.0, scale=(0.6, 1.3), grow=0.35, tilt=0.12)
scatter.scatter(ground, scatter.variants('flowers', flowers), 1.5, 12, (0, 0), near=3.0, falloff=1.7, far=80.0,
                scale=(0.7, 1.2), tilt=0.15)
# Beyond the oak the sward is uncut: drifts of taller, drier grass gone to
# seed stand out of it and of the near fields, tussocks with straw-pale heads.
seed_rng = random.Random(61)
hay = materials.foliage('hay', (0.15, 0.18, 0.055), 0.08, 0.4, dry=0.6, dry_color=(0.34, 0.28, 0.12))
seed_heads = materials.simple('seed_heads', (0.36, 0.3, 0.17), 0.7, spread=0.08, translucency=0.3)
seeding = [plants.grass_tuft(seed_rng, hay, blades=seed_rng.randint(30, 50), height=seed_rng.uniform(0.45, 0.75),
                             radius=0.12, lean=seed_rng.uniform(0.3, 0.6), heads=seed_rng.randint(6, 14),
                             head_mat=seed_heads) for _ in range(6)]
scatter.scatter(ground, scatter.variants('seeding', seeding), 2.5, 13, (0, 0), near=25.0, falloff=0.7,
                far=ROUGH_FIELDS, fade=0.3, start=18.0, scale=(0.7, 1.4), grow=0.25, tilt=0.15, clumps=(9.0, 0.4))

# The oak: old ridged bark, roots spreading at its foot, a clear bole and a
# broad crown pruned to a dome, its leaf cards sprays of small leaves so
# that it reads as a fine texture with sky through its gaps. Boughs set
# round their limbs at uneven turns and angles, wandering, the twigs
# rising a little and the leaves tilted at random, so that the foliage
# gathers in rounded clumps at different depths rather than flat tiers.
# Leaves spread along the twigs and turned every way, not tufted at their
# tips; holes taken out of the foliage open bays with sky and limbs in them.
# Fewer, longer boughs with more and longer twigs, for coarser masses,
# the boughs of very uneven length so that the outline is lobed.
# Limbs arch over and, with boughs and twigs, sag under their weight; twigs stand out
# wide from their boughs, so that the leaf masses hang rather than sweep up.
# (A negative downAngleV is Sapling's random spread; positive, a gradient along the limb.)
# The leaves then gather into clusters of uneven size a few metres apart,
# lit on their outsides and shaded in the hollows between them; lone
# tufts standing off the crown, and twigs left bare, are taken away.
# The clusters in turn make up a few big masses with deeper hollows between
# them, and boughs stripped bare go too. Every leaf card carries a spray of
# its own, so that no pattern of small leaves repeats; up in the crown's
# shade the limbs' bark is darker.
bark = materials.bark('bark', (0.15, 0.13, 0.11), scale=1.2, moss=0.3, kind='ridged', crown=(4.0, 0.8))
leaf = materials.foliage('oak_leaf', (0.095, 0.17, 0.04), 0.06, 0.5, per_leaf=True, spray=6, spray_each=True,
                         sun=(sun, 0.4))
oak = plants.oak(17, bark, leaf, flare=0.9, leaves=280, leafScale=0.5, branches=(0, 44, 14, 30),
                 length=(1.0, 0.7, 0.55, 0.4), lengthV=(0.0, 0.15, 0.45, 0.2), baseSize=0.42,
                 curve=(0.0, -10.0, 0.0, 0.0), curveV=(10.0, 35.0, 50.0, 45.0), rotateV=(15.0, 30.0, 45.0, 45.0),
                 downAngle=(90.0, 66.0, 60.0, 70.0), downAngleV=(0.0, 20.0, -30.0, -35.0),
                 attractUp=(0.0, -0.08, -0.2, -0.25), attractOut=(0.0, 0.4, 0.25, 0.0), leafDownAngleV=-70.0,
                 leafRotateV=180.0, leafDist='4', gaps=(4.5, 0.2), masses=(9.0, 0.1, 0.0), clumps=(3.0, 0.1, 0.2),
                 strays=(3.0, 0.04), bare=0.5, bare_boughs=1.2, prune=True, pruneBase=0.25, pruneWidth=1.05,
                 pruneWidthPeak=0.45, prunePowerHigh=0.35, prunePowerLow=0.01, scale=16.0, leafScaleX=1.0, bevelRes=4,
                 resU=4, curveRes=(12, 8, 4, 2))
oak.location = (tree_xy.x, tree_xy.y, z0 - 0.1)

# Hedgerows on the field borders, with gaps, and a tree standing in them
# every so often; bushes grow with distance so that far hedges stay whole.
far_bark = materials.bark('far_bark', (0.12, 0.1, 0.08), lichen=0.0, moss=0.0)
far_leaf = materials.foliage('far_leaf', (0.05, 0.1, 0.025), 0.1, 0.3)
# Hedges mix shrubs of several kinds: dark hawthorn, greyer blackthorn,
# paler hazel and maple, yellow-green elder in flower-light, blue-black
# holly; some taller and looser than the rest.
hedge_leaves = [materials.foliage('hedge', (0.035, 0.075, 0.02), 0.12, 0.2),
                materials.foliage('hedge_grey', (0.045, 0.07, 0.035), 0.1, 0.2),
                materials.foliage('hedge_pale', (0.06, 0.105, 0.03), 0.12, 0.3),
                materials.foliage('hedge_yellow', (0.09, 0.12, 0.03), 0.1, 0.35),
                materials.foliage('hedge_holly', (0.022, 0.05, 0.025), 0.08, 0.15)]
bushes = [plants.tree_mesh('small_maple', 90 + k, far_bark, hedge_leaves[k % 5], scale=rng.uniform(2.4, 4.4),
                           scaleV=0.8, baseSize=0.02, levels=2, leaves=rng.randint(40, 80),
                           leafScale=rng.uniform(0.3, 0.45), branches=(0, rng.randint(25, 50), 10, 10))
          for k in range(10)]
hedge_trees = [plants.tree_mesh(p, 60 + k, far_bark, far_leaf, leaves=25, leafScale=0.6)
               for k, p in enumerate(('small_maple', 'quaking_aspen', 'small_maple'))]
hedge_trees += [plants.oak(70 + k, far_bark, far_leaf, levels=3, leaves=40, leafScale=0.6) for k in range(2)]
half = math.radians(shot.half_fov + 6)
BANDS = (400.0, 1000.0, 2500.0)   # hedges in three distance bands, bushes bigger in each
bush_pts, tree_pts = [[] for _ in BANDS], []
for line in range(-40, 40):
    for across in (True, False):
        t = -6000.0
        while t < 6000.0:
            # A point on the border u = line * FIELD (or v = ...), the bend undone.
            if across:
                u, v = line * FIELD - WAVE[0] * math.sin(t / WAVE[1]), t
            else:
                u, v = t, line * FIELD - WAVE[0] * math.sin(t / WAVE[1])
            x, y = from_uv(u, v)
            r = math.hypot(x, y)
            t += 2.2 * max(1.0, r / 400.0)
            if r < MEADOW + 10 or r > BANDS[-1] or abs(math.atan2(-x, y) - math.radians(shot.yaw)) > half:
                continue
            if random.Random(int(t // 120) * 131 + line * 17 + across * 7).random() < 0.3:
                continue  # a gap, or a border without a hedge
            z = height(x, y) - r * r / (2 * terrain.EARTH_RADIUS)
            band = next(k for k, edge in enumerate(BANDS) if r <= edge)
            if rng.random() < 0.03:
                tree_pts.append((x, y, z - 0.3))
            jitter = 0.6 * (1 + band)
            # Stretches of hedge trimmed low or left to grow tall, so that
            # its top rises and falls along the border.
            trim = random.Random(int(t // 25) * 173 + line * 29 + across * 11).uniform(0.0, 1.4) * (1 + band)
            bush_pts[band].append((x + rng.uniform(-jitter, jitter), y + rng.uniform(-jitter, jitter),
                                   z - 0.1 - trim))
bush_coll = scatter.variants('bushes', bushes)
groups = [('hedges%d' % k, pts, bush_coll, (1.0 * (1 + k), 2.1 * (1 + k))) for k, pts in enumerate(bush_pts)]
groups.append(('hedge_trees', tree_pts, scatter.variants('hedge_trees', hedge_trees), (0.8, 1.3)))
for k, (name, pts, coll, sc) in enumerate(groups):
    scatter.instance_points(scatter.points(name, pts), coll, 61 + k, scale=sc, stretch=0.3, tilt=0.05)

sky.clouds((-30000, 3000, 1300), (30000, 30000, 2700), seed=9.0, cell=4500.0, coverage=0.45, density=0.06,
           billow=260.0, multiple=0.35)
shot.develop()
shot.render()
