"""IMG02: a green field rising up a slope to a line of trees, summer clouds."""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenekit import materials, plants, render, scatter, sky, terrain  # noqa: E402

shot = render.Shot(1200, 900, exposure=-3.3, samples=48)
cam = shot.camera((0.0, 0.0, 1.5), yaw=0.0, pitch=3.0, equiv_mm=36.0, shift_y=0.05, focus=30.0, fstop=2.8)
sun = sky.sky(shot.scene, 44.0, -60.0, air=1.0, dust=1.5, ozone=1.0)
rng = random.Random(2)
materials.air((0.55, 0.66, 0.85), 2.0, 30000.0)


def slope(x, y):
    # The field climbs from the camera to a rounded crest 140 m away.
    rise = 26.0 * terrain.smoothstep(5.0, 150.0, y) + 3.0 * terrain.smoothstep(-60.0, 120.0, x)
    roll = terrain.fbm(x, y, 45.0, 4, 1.0) * 2.5 + terrain.fbm(x, y, 8.0, 3, 2.0) * 0.25
    beyond = terrain.fbm(x, y, 700.0, 5, 4.0) * 90.0 * terrain.smoothstep(200.0, 1200.0, y)
    return rise + roll + beyond


def _crest_line(y, x):
    """How far (x, y) lies in front of the line the trees follow on the crest."""
    return y - 128.0 - 15.0 * terrain.fbm(x, y, 60.0, 2, 7.0)


def _copses(x, y):
    return terrain.smoothstep(0.1, 0.3, terrain.fbm(x, y, 35.0, 3, 3.0) + 0.15)


def treeline(x, y, z):
    band = math.exp(-(_crest_line(y, x) / 9.0) ** 2)
    # Copses, and within them gaps where the sky shows between the trees.
    copse = _copses(x, y) * terrain.smoothstep(-0.25, -0.1, terrain.fbm(x, y, 14.0, 2, 12.0))
    scattered = 0.04 * terrain.smoothstep(0.25, 0.4, terrain.fbm(x, y, 20.0, 2, 5.0))
    return min(1.0, band * copse + scattered * terrain.smoothstep(30.0, 60.0, y))


def hedge(x, y, z):
    """A hedge along the crest in front of the trees, linking the copses,
    broken where a gate or a dead stretch has left a gap."""
    line = math.exp(-((_crest_line(y, x) + 4.0) / 4.0) ** 2)
    return line * terrain.smoothstep(-0.32, -0.2, terrain.fbm(x, y, 25.0, 2, 13.0))


cam.location.z = slope(0.0, 0.0) + 1.5
ground = terrain.fan('field', (0, 0), 0.0, shot.half_fov + 25, 0.4, 9000.0, 300, 360, slope,
                     attributes=[('trees', treeline), ('hedge', hedge)])
ground.data.materials.append(materials.meadow(lush=(0.06, 0.12, 0.03), dry=(0.14, 0.15, 0.05), dryness=0.3,
                                              streaks=(0.0, 0.0)))
materials.air((0.55, 0.66, 0.85), 0.0, 30000.0)

# Grass: single tufts near the camera, then patches of hundreds of blades
# that take over where single tufts would be too many, out to the crest.
# The sward varies in patches: lusher, bluer grass in the damp hollows,
# paler where it dries out.
grass_mat = materials.foliage('grass', (0.095, 0.145, 0.055), 0.1, 0.4, dry=0.3, dry_color=(0.3, 0.28, 0.13),
                              patches=(22.0, 1.0))
lush_mat = materials.foliage('lush', (0.035, 0.085, 0.04), 0.08, 0.35, dry=0.1, dry_color=(0.3, 0.28, 0.13),
                             patches=(35.0, 0.8))
hay_mat = materials.foliage('hay', (0.2, 0.19, 0.09), 0.08, 0.4, dry=0.8, dry_color=(0.36, 0.3, 0.16),
                            patches=(16.0, 0.6))
panicle = materials.simple('panicle', (0.3, 0.25, 0.2), 0.7, spread=0.08, translucency=0.3)
tufts = [plants.grass_tuft(rng, hay_mat if k % 4 == 0 else grass_mat, blades=rng.randint(25, 45),
                           height=rng.uniform(0.2, 0.45), lean=rng.uniform(0.2, 0.5), heads=rng.randint(0, 3),
                           head_mat=panicle) for k in range(12)]
swards = [plants.grass_tuft(rng, hay_mat if k % 4 == 0 else grass_mat, blades=rng.randint(450, 600),
                            height=rng.uniform(0.22, 0.4), radius=0.6, lean=rng.uniform(0.25, 0.5),
                            heads=rng.randint(5, 30), head_mat=panicle) for k in range(9)]
lush = [plants.grass_tuft(rng, lush_mat, blades=rng.randint(450, 600), height=rng.uniform(0.28, 0.45), radius=0.6,
                          lean=rng.uniform(0.2, 0.4), heads=rng.randint(0, 8), head_mat=panicle) for k in range(4)]
hay = [plants.grass_tuft(rng, hay_mat, blades=rng.randint(350, 500), height=rng.uniform(0.3, 0.5), radius=0.6,
                         lean=rng.uniform(0.3, 0.6), heads=rng.randint(20, 50), head_mat=panicle) for k in range(5)]
scatter.scatter(ground, scatter.variants('tufts', tufts), 110.0, 21, (0, 0), near=2.5, falloff=1.45, far=24.0,
                fade=0.5, scale=(0.6, 1.3), grow=0.35, tilt=0.12)
scatter.scatter(ground, scatter.variants('swards', swards), 5.0, 24, (0, 0), near=12.0, falloff=0.8, far=175.0,
                fade=0.1, start=8.0, scale=(0.7, 1.3), grow=0.4, tilt=0.1)
# Tussocks up the slope: taller, denser clumps that stand out of the sward
# and throw their own shadows on it, gathered loosely in places (their own
# generator, so that the other plants stay as they are).
tussock_rng = random.Random(12)
tussocks = [plants.grass_tuft(tussock_rng, lush_mat if k % 3 == 0 else grass_mat,
                              blades=tussock_rng.randint(140, 220), height=tussock_rng.uniform(0.5, 0.75),
                              radius=0.16, lean=tussock_rng.uniform(0.35, 0.6), heads=tussock_rng.randint(2, 9),
                              head_mat=panicle) for k in range(6)]
scatter.scatter(ground, scatter.variants('tussocks', tussocks), 0.3, 41, (0, 0), near=12.0, falloff=0.9, far=110.0,
                fade=0.2, start=7.0, clumps=(10.0, 0.55), scale=(0.7, 1.4), grow=0.3, tilt=0.12)
# Drier, taller grass in drifts across the slope, and darker, lusher
# grass in drifts of its own, so that the sunlit slope is mottled.
scatter.scatter(ground, scatter.variants('hay', hay), 8.0, 20, (0, 0), near=6.0, falloff=0.9, far=175.0, fade=0.1,
                clumps=(25.0, 0.4), scale=(0.7, 1.3), grow=0.4, tilt=0.1)
scatter.scatter(ground, scatter.variants('lush', lush), 12.0, 31, (0, 0), near=6.0, falloff=0.9, far=175.0, fade=0.1,
                clumps=(30.0, 0.35), scale=(0.7, 1.3), grow=0.4, tilt=0.1)

# Wild flowers of several kinds, each in its own scattered colonies, most
# of them down among the grass.
stem = materials.simple('stem', (0.08, 0.14, 0.03), 0.6, spread=0.05)
buttercup = materials.simple('buttercup', (0.9, 0.72, 0.0), 0.2, spread=0.04, spec=0.6, translucency=0.25)
daisy = materials.simple('daisy', (0.8, 0.8, 0.75), 0.5, spread=0.03, translucency=0.3)
eye = materials.simple('eye', (0.7, 0.45, 0.02), 0.6, spread=0.05)
clover = materials.simple('clover', (0.5, 0.16, 0.3), 0.6, spread=0.06, translucency=0.2)
clover_leaf = materials.simple('clover_leaf', (0.06, 0.14, 0.03), 0.5, spread=0.06, translucency=0.2)
yarrow = materials.simple('yarrow', (0.75, 0.73, 0.66), 0.6, spread=0.04, translucency=0.2)


def daisy_clusters(g, at, distance):
    """Daisies crowd in clusters a metre or so across and thin out round
    them: a point stays where a fine noise beats its own random draw."""
    crowd = g.remap(g.noise(at, 1.0 / 0.9, 2.0, 0.55), 0.5, 0.64)
    draw = g.node('FunctionNodeRandomValue', data_type='FLOAT')
    draw.inputs[8].default_value = 77
    return g.add(g.sub(crowd, draw.outputs[1]), 0.5)


# Ox-eye daisies in drifts, crowded in clusters within them, tall and
# short, large and small, some sunk in the grass, some with a side head or
# a bud, each head turned its own way.
kinds = [
    ('buttercups', 110.0, (12.0, 0.65), 90.0,
     [plants.flower(rng, stem, buttercup, buttercup, rng.uniform(0.3, 0.7), 5, rng.uniform(0.016, 0.022), 0.8,
                    rng.randint(2, 6), 0.5) for _ in range(8)], {}),
    ('daisies', 190.0, (3.5, 0.25), 70.0,
     [plants.flower(rng, stem, daisy, eye, rng.uniform(0.15, 0.6), rng.randint(13, 22), rng.uniform(0.009, 0.024),
                    0.1, rng.choice((1, 1, 2, 3)), rng.uniform(0.2, 1.0)) for _ in range(10)],
     {'keep': daisy_clusters, 'scale': (0.5, 1.5)}),
    ('clover', 40.0, (2.5, 0.3), 70.0, [plants.clover(rng, clover_leaf, clover, rng.uniform(0.07, 0.18),
                                                      rng.uniform(0.009, 0.012)) for _ in range(6)], {}),
    ('yarrow', 4.0, (7.0, 0.3), 70.0, [plants.umbel(rng, stem, yarrow, rng.uniform(0.35, 0.6), rng.randint(30, 50),
                                                     rng.uniform(0.02, 0.035)) for _ in range(4)], {}),
]
for k, (name, density, clumps, far, variants, own) in enumerate(kinds):
    scatter.scatter(ground, scatter.variants(name, variants), density, 25 + k, (0, 0),
                    **{'near': 3.0, 'falloff': 1.2, 'far': far, 'fade': 0.4, 'clumps': clumps, 'scale': (0.7, 1.3),
                       'tilt': 0.2, 'grow': 0.3, **own})

# On the crest, oaks of several sizes, a few birches and maples, and
# shrubs crowding round their feet and in the gaps.
bark = materials.bark('bark', (0.14, 0.12, 0.1), scale=1.0, moss=0.4)
# Their leaf cards carry sprays of small leaves, each lit its own way, so
# that the crowns are grained with light and shade and let sky through.
leaves = [materials.foliage('leaf', (0.075, 0.14, 0.035), 0.08, 0.35, per_leaf=True, spray=4),
          materials.foliage('leaf_dark', (0.05, 0.1, 0.03), 0.06, 0.3, per_leaf=True, spray=4),
          materials.foliage('leaf_light', (0.11, 0.17, 0.045), 0.08, 0.4, per_leaf=True, spray=4)]
oaks = [plants.oak(40 + k, bark, leaves[k % 3], scale=scale, leaves=60, leafScale=0.6)
        for k, scale in enumerate((13.0, 10.0, 8.0, 15.0, 11.0, 6.5))]
# Tall birches and a tall maple stand up out of the domes of the oaks.
others = [plants.tree_mesh('white_birch', 50, bark, leaves[2], leaves=60, leafScale=0.3),
          plants.tree_mesh('white_birch', 51, bark, leaves[0], scale=12.0, leaves=50, leafScale=0.28),
          plants.tree_mesh('small_maple', 52, bark, leaves[1], scale=10.0, leaves=85, leafScale=0.3,
                           branches=(0, 90, 20, 10)),
          plants.tree_mesh('white_birch', 55, bark, leaves[2], scale=18.0, leaves=60, leafScale=0.3),
          plants.tree_mesh('white_birch', 56, bark, leaves[0], scale=16.0, leaves=60, leafScale=0.3),
          plants.tree_mesh('small_maple', 57, bark, leaves[1], scale=17.0, scaleV=2.0, leaves=70, leafScale=0.4)]
shrubs = [plants.tree_mesh('small_maple', 60 + k, bark, leaves[k % 3], scale=rng.uniform(2.5, 4.5), scaleV=0.8,
                           baseSize=0.02, levels=2, leaves=70, leafScale=0.35, branches=(0, 40, 10, 10))
          for k in range(5)]
scatter.scatter(ground, scatter.variants('trees', oaks + others), 0.013, 23, mask='trees', scale=(0.7, 1.3),
                tilt=0.06, stretch=0.18)
scatter.scatter(ground, scatter.variants('shrubs', shrubs), 0.03, 29, mask='trees', scale=(0.6, 1.4), tilt=0.1,
                stretch=0.25)
# The hedge: the same shrubs, kept lower, close together.
scatter.scatter(ground, scatter.variants('hedge', [s.copy() for s in shrubs]), 1.0, 33, mask='hedge',
                scale=(0.7, 1.1), tilt=0.12, stretch=0.3)


def cloud_shadows(height, size, cover, offset):
    """Shadows of clouds outside the picture: an unseen sheet `height` metres
    up towards the sun, opaque to shadow rays only, in patches `size` metres
    across over `cover` (0..1) of it; `offset` shifts the pattern."""
    sky.sheet('cloud_shadows', sun * (height / sun.z), (6000.0, 6000.0), ('shadow',),
              lambda g: _cloud_shade(g, size, cover, offset))


def _cloud_shade(g, size, cover, offset):
    p = g.vec('ADD', materials.world_pos(g), offset)
    n = g.noise(p, 1.0 / size, 5.0, 0.55, distortion=0.3)
    # The noise's level where shade begins, lower for more cover; a fifth of
    # the sun still gets through, as through a cloud's thinner parts.
    edge = 0.5 + 0.12 * (0.5 - cover)
    dark = g.mul(g.remap(n, edge - 0.02, edge + 0.03, smooth=True), 0.8)
    shader = g.node('ShaderNodeMixShader', {'Fac': dark, 1: g.node('ShaderNodeBsdfTransparent').outputs[0],
                                            2: g.node('ShaderNodeBsdfDiffuse').outputs[0]})
    return shader.outputs[0]


# One passes over the foot of the slope and leaves the crest in sun.
cloud_shadows(1000.0, 260.0, 0.45, (200.0, 75.0, 0.0))
# The near heap in turrets of a few hundred metres knobbed with florets,
# its edge drawn crisp (a pixel or two) on a soft ramp that the grid keeps;
# more light scattered inside, most of it up top, whitens the sunlit
# turrets, and the shade takes the sky's blue.
sky.clouds((-30000, 3000, 1300), (30000, 30000, 3000), seed=5.0, cell=3000.0, coverage=0.5, density=0.075,
           billow=160.0, multiple=1.6, overhead=3.0, ms_tint=(0.6, 0.72, 1.0), clefts=1.0, softness=0.18,
           crisp=16.0, florets=1)
shot.develop()
shot.render()
