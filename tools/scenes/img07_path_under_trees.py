"""IMG07: a path seen from the shade of a wood, out towards a sunlit hill."""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenekit import materials, plants, render, scatter, sky, terrain  # noqa: E402

shot = render.Shot(1200, 900, exposure=-2.3, samples=20)
shot.camera((0.0, 0.0, 1.6), yaw=0.0, pitch=2.0, equiv_mm=35.0, shift_y=0.06, focus=12.0, fstop=2.8)
sky.sky(shot.scene, 40.0, 35.0, air=1.0, dust=1.6, ozone=1.0)
rng = random.Random(7)
materials.air((0.55, 0.66, 0.85), 2.0, 25000.0)


def path_x(y):
    return 1.5 * math.sin(y / 18.0) + 0.02 * y


def land(x, y):
    hill = 95.0 * terrain.smoothstep(70.0, 380.0, y) * (0.7 + 0.3 * terrain.fbm(x, y, 300.0, 4, 2.0))
    rut = -0.08 * math.exp(-((x - path_x(y)) / 1.1) ** 2)
    return hill + rut + terrain.fbm(x, y, 6.0, 4, 3.0) * 0.25


def woods(x, y, z):
    off = abs(x - path_x(y))
    wood = terrain.smoothstep(2.2, 3.5, off) * (1.0 - terrain.smoothstep(40.0, 55.0, y))
    # Copses and hedgerow trees on the hill beyond the wood.
    copse = terrain.smoothstep(0.2, 0.35, terrain.fbm(x, y, 60.0, 3, 9.0)) * terrain.smoothstep(120.0, 160.0, y)
    return max(wood, 0.25 * copse * (1.0 - terrain.smoothstep(700.0, 900.0, y)))


def track(x, y, z):
    return 1.0 - terrain.smoothstep(0.7, 1.6, abs(x - path_x(y)) + 0.3 * terrain.fbm(x, y, 3.0, 2, 1.0))


ground = terrain.fan('floor', (0, 0), 0.0, shot.half_fov + 30, 0.4, 9000.0, 300, 380, land,
                     attributes=[('woods', woods), ('track', track), ('grass', lambda x, y, z: 1.0 - track(x, y, z))])
floor = materials.meadow('floor', lush=(0.07, 0.1, 0.03), dry=(0.16, 0.12, 0.06), soil=(0.12, 0.09, 0.06),
                         patch=5.0, dryness=0.7, soil_amount=0.7, bare='track',
                         earth=(0.24, 0.18, 0.12))
hillside = materials.meadow('hillside', lush=(0.1, 0.17, 0.04), dry=(0.22, 0.2, 0.08), patch=40.0, dryness=0.5,
                            flowers=(0.5, 0.45, 0.15))
ground.data.materials.append(floor)
ground.data.materials.append(hillside)
for poly in ground.data.polygons:
    if poly.center.y > 70.0:
        poly.material_index = 1
materials.air((0.55, 0.66, 0.85), 0.0, 25000.0)

bark = materials.bark('bark', (0.13, 0.11, 0.09), scale=1.2, moss=0.45)
leaf = materials.foliage('leaf', (0.06, 0.13, 0.025), 0.1, 0.45)
trees = []
for k, (preset, extra) in enumerate([('quaking_aspen', dict(leaves=45, leafScale=0.32)),
                                     ('small_maple', dict(leaves=60, leafScale=0.3)),
                                     ('quaking_aspen', dict(leaves=40, leafScale=0.3)),
                                     ('white_birch', dict(leaves=35, leafScale=0.32)),
                                     ('small_maple', dict(scale=10.0, leaves=70, leafScale=0.28))]):
    trees.append(plants.tree_mesh(preset, 70 + k, bark, leaf, **extra))
scatter.scatter(ground, scatter.variants('trees', trees), 0.035, 71, mask='woods', scale=(1.1, 1.6), tilt=0.05,
                stretch=0.1)

grass_mat = materials.foliage('grass', (0.09, 0.14, 0.035), 0.08, 0.4, dry=0.5, dry_color=(0.3, 0.25, 0.1))
tufts = [plants.grass_tuft(rng, grass_mat, blades=rng.randint(15, 35), height=rng.uniform(0.15, 0.4),
                           lean=rng.uniform(0.3, 0.6)) for _ in range(8)]
scatter.scatter(ground, scatter.variants('tufts', tufts), 14.0, 72, (0, 0), near=3.0, falloff=1.4, far=70.0,
                mask='grass', scale=(0.6, 1.3), grow=0.2)
litter = materials.foliage('litter', (0.22, 0.14, 0.05), 0.12, 0.2, dry=0.8, dry_color=(0.3, 0.18, 0.06))
fallen = [plants.fallen_leaf(rng, litter) for _ in range(8)]
scatter.scatter(ground, scatter.variants('fallen', fallen), 40.0, 73, (0, 0), near=3.0, falloff=1.6, far=30.0,
                scale=(0.7, 1.3), tilt=0.4)

sky.clouds((-30000, 2000, 1500), (30000, 30000, 2800), seed=7.0, cell=4500.0, coverage=0.05, density=0.06,
           billow=260.0, multiple=0.35)
shot.develop()
shot.render()
