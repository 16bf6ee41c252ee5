"""IMG06: a lone tree in a summer meadow under a blue sky with cumulus."""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenekit import materials, plants, render, scatter, sky, terrain  # noqa: E402

shot = render.Shot(1200, 754, exposure=-3.45, samples=20)
shot.camera((0.0, 0.0, 1.55), yaw=8.0, pitch=1.0, equiv_mm=40.0, shift_y=0.12, focus=40.0, fstop=2.8)
sky.sky(shot.scene, 48.0, 150.0, air=1.0, dust=1.6, ozone=1.0)
rng = random.Random(6)
materials.air((0.55, 0.66, 0.85), 2.0, 30000.0)

tree_xy = shot.ground_point(42.0, 2.0)


def height(x, y):
    r = math.hypot(x, y)
    hills = terrain.fbm(x, y, 900.0, 5, 1.3) * 60.0 * terrain.smoothstep(150.0, 900.0, r)
    swell = terrain.fbm(x, y, 120.0, 4, 4.2) * 2.5
    return hills + swell


ground = terrain.fan('meadow', (0, 0), shot.yaw, shot.half_fov + 25, 0.4, 9000.0, 260, 320, height)
ground.data.materials.append(materials.meadow(dryness=0.25, flowers=(0.55, 0.5, 0.2)))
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
                far=260.0, scale=(0.6, 1.3), grow=0.35, tilt=0.12)
scatter.scatter(ground, scatter.variants('flowers', flowers), 1.5, 12, (0, 0), near=3.0, falloff=1.7, far=80.0,
                scale=(0.7, 1.2), tilt=0.15)

bark = materials.bark('bark', (0.15, 0.13, 0.11), scale=1.5, moss=0.3)
leaf = materials.foliage('oak_leaf', (0.09, 0.19, 0.035), 0.05, 0.35)
trunk, leaves = plants.tree('small_maple', 17, bark, leaf, scale=15.0, scaleV=0.0, leaves=150, leafScale=0.33,
                            rootFlare=1.6, ratio=0.025, levels=3, branches=(0, 60, 22, 10), baseSize=0.25,
                            bevelRes=2, resU=4, curveRes=(10, 6, 4, 2), leafShape='hex')
trunk.location = (tree_xy.x, tree_xy.y, z0 - 0.15)

sky.clouds((-30000, 3000, 1300), (30000, 30000, 2700), seed=6.0, cell=4500.0, coverage=0.1, density=0.06,
           billow=260.0, multiple=0.35)
shot.develop()
shot.render()
