"""IMG10: reeds and lily pads at the edge of a calm lake, wooded far shore."""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenekit import materials, plants, render, scatter, sky, terrain  # noqa: E402

shot = render.Shot(1200, 900, exposure=-3.4, samples=20)
shot.camera((0.0, 0.0, 1.4), yaw=0.0, pitch=-7.0, equiv_mm=38.0, shift_y=0.06, focus=9.0, fstop=2.8)
sky.sky(shot.scene, 36.0, -150.0, air=1.0, dust=1.5, ozone=1.0)
rng = random.Random(10)
materials.air((0.55, 0.66, 0.85), 2.0, 25000.0)


def banks(x, y):
    near = 0.25 - 0.12 * y + 0.01 * abs(x) ** 1.5 + terrain.fbm(x, y, 5.0, 3, 1.0) * 0.1
    far = max(0.0, y - 420.0)
    hill = (terrain.fbm(x, y, 300.0, 5, 2.0) + 0.5) * 45.0 * terrain.smoothstep(0.0, 120.0, far)
    return max(near, -1.5) if y < 60 else (hill + 0.6 if far > 0 else -1.5)


def wood(x, y, z):
    return terrain.smoothstep(0.5, 3.0, z) * (0.85 + 0.15 * terrain.fbm(x, y, 40.0, 2, 3.0))


def reed_bed(x, y, z):
    edge = terrain.smoothstep(-0.5, -0.05, z) * (1.0 - terrain.smoothstep(0.05, 0.35, z))
    # Beds to either side of the view, open water and lily pads between.
    sides = terrain.smoothstep(0.5, 1.6, abs(x - 0.12 * y + 0.4)) * terrain.smoothstep(1.2, 2.2, y)
    return edge * sides * terrain.smoothstep(-0.1, 0.15, terrain.fbm(x, y, 6.0, 3, 8.0) + 0.1)


ground = terrain.fan('banks', (0, 0), 0.0, shot.half_fov + 20, 0.5, 12000.0, 300, 360, banks,
                     attributes=[('wood', wood), ('reeds', reed_bed)])
ground.data.materials.append(materials.meadow(lush=(0.06, 0.11, 0.03), dry=(0.15, 0.14, 0.06), soil=(0.08, 0.06, 0.04),
                                              soil_amount=0.5))
materials.air((0.55, 0.66, 0.85), 0.0, 25000.0)

lake = terrain.fan('lake', (0, 0), 0.0, shot.half_fov + 20, 0.5, 3000.0, 220, 260)
lake.data.materials.append(materials.water('lake', rough=0.02, ripple=0.03, ripple_scale=1.0, clear=True,
                                           absorb=(0.5, 0.3, 0.35), absorb_density=2.5))

reed_mat = materials.foliage('reed', (0.16, 0.2, 0.06), 0.1, 0.35, dry=0.6, dry_color=(0.38, 0.3, 0.14))
head_mat = materials.simple('bulrush', (0.13, 0.07, 0.03), 0.8, spread=0.08, bump=0.3, bump_scale=200.0)
reeds = [plants.reed(rng, reed_mat, head_mat if k % 4 == 0 else None, height=rng.uniform(0.9, 1.7),
                     leaves=rng.randint(2, 4)) for k in range(12)]
scatter.scatter(ground, scatter.variants('reeds', reeds), 70.0, 101, (0, 0), near=4.0, falloff=1.2, far=60.0,
                mask='reeds', scale=(0.7, 1.2), tilt=0.12)

pad_mat = materials.simple('lily', (0.06, 0.15, 0.03), 0.35, spread=0.16, bump=0.1, bump_scale=30.0, spec=0.5)
pads = [plants.lily_pad(rng, pad_mat, radius=rng.uniform(0.08, 0.17)) for _ in range(10)]
patch = terrain.grid('pads', -6.0, 4.0, 8.0, 22.0, 40, 50,
                     attributes=[('pads', lambda x, y, z: terrain.smoothstep(0.0, 0.25, terrain.fbm(x, y, 5.0, 3, 4.0)))])
patch.location.z = 0.001
patch.hide_render = False
patch.data.materials.append(materials.water('under', rough=0.02, clear=True))
scatter.scatter(patch, scatter.variants('pads', pads), 9.0, 102, mask='pads', scale=(0.6, 1.4), tilt=0.03,
                keep_surface=False)

bark = materials.bark('bark', (0.14, 0.12, 0.1), scale=1.0, moss=0.3)
leaf = materials.foliage('leaf', (0.05, 0.12, 0.025), 0.1, 0.3)
trees = [plants.tree_mesh(p, 60 + k, bark, leaf, leaves=30, leafScale=0.35)
         for k, p in enumerate(('small_maple', 'quaking_aspen', 'white_birch', 'small_maple', 'quaking_aspen'))]
scatter.scatter(ground, scatter.variants('trees', trees), 0.03, 103, (0, 0), near=450.0, falloff=2.0, far=3500.0,
                mask='wood', scale=(0.8, 1.4), tilt=0.04)

sky.clouds((-30000, 2000, 1500), (30000, 30000, 2800), seed=10.0, cell=4500.0, coverage=0.1, density=0.06,
           billow=260.0, multiple=0.35)
shot.develop()
shot.render()
