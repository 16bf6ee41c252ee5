"""IMG03: a pebble shore of a mountain lake, ridged peaks with snow behind."""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenekit import materials, plants, render, scatter, sky, terrain  # noqa: E402

shot = render.Shot(1200, 900, exposure=-3.8, samples=20)
shot.camera((0.0, 0.0, 1.5), yaw=0.0, pitch=-7.0, equiv_mm=36.0, shift_y=0.1, focus=6.0, fstop=2.8)
sky.sky(shot.scene, 34.0, -140.0, air=1.0, dust=1.2, ozone=1.0, altitude=900.0)
rng = random.Random(3)
materials.air((0.55, 0.66, 0.85), 1.3, 90000.0)
WATER = 0.0


def land(x, y):
    # Shore sloping into the lake just ahead, lake flat, mountains beyond 2.5 km.
    shore = 0.45 - 0.06 * y + terrain.fbm(x, y, 6.0, 3, 2.0) * 0.08
    if y < 12.0:
        return shore
    far = max(0.0, y - 9000.0)
    wx, wy = terrain.warp(x, y, 2500.0, 900.0, 5.0)
    massif = 0.45 + 1.1 * terrain.smoothstep(-0.3, 0.4, terrain.fbm(x, y, 7000.0, 3, 12.0))
    peaks = terrain.ridges(wx, wy, 2200.0, 7, 3.3, gain=1.7) * 480.0 * massif * terrain.smoothstep(0.0, 2500.0, far)
    bulk = (terrain.fbm(x, y, 3000.0, 3, 8.0) + 0.6) * 560.0 * terrain.smoothstep(0.0, 4000.0, far)
    lakebed = -3.0 - 0.01 * y
    return max(lakebed, min(shore, -1.0)) if far <= 0 else peaks + bulk - 80.0


ground = terrain.fan('land', (0, 0), 0.0, shot.half_fov + 20, 0.5, 30000.0, 900, 480, land,
                     attributes=[('pebbles', lambda x, y, z: terrain.smoothstep(-0.4, 0.3, z) *
                                  (0.4 + 0.6 * terrain.smoothstep(-0.2, 0.3, terrain.fbm(x, y, 2.0, 2, 9.0))))])
shore = materials.shore('shore', sand=(0.16, 0.145, 0.12), water_z=WATER, wet_band=0.18)
mountain = materials.rock('mountain', (0.13, 0.125, 0.12), snow_line=1000.0, snow_soft=80.0, scale=60.0,
                          veg=(0.025, 0.04, 0.018), veg_line=850.0)
materials.air((0.55, 0.68, 0.9), 0.0, 45000.0)
ground.data.materials.append(shore)
ground.data.materials.append(mountain)
for poly in ground.data.polygons:
    if poly.center.y > 6000.0:
        poly.material_index = 1

stone = materials.stone('pebble')
pebbles = [plants.pebble(rng, stone, size=rng.uniform(0.02, 0.06), flat=rng.uniform(0.35, 0.7)) for _ in range(14)]
rocks = [plants.pebble(rng, stone, size=rng.uniform(0.12, 0.3), flat=rng.uniform(0.5, 0.8)) for _ in range(5)]
scatter.scatter(ground, scatter.variants('pebbles', pebbles), 700.0, 31, (0, 0), near=2.0, falloff=1.6, far=14.0,
                mask='pebbles', scale=(0.5, 1.6), stretch=0.25, tilt=0.4, align=0.6)
scatter.scatter(ground, scatter.variants('rocks', rocks), 0.6, 32, (0, 0), near=2.0, falloff=1.0, far=14.0,
                scale=(0.5, 1.5), stretch=0.3, tilt=0.5)

lake = terrain.fan('lake', (0, 0), 0.0, shot.half_fov + 20, 1.0, 11000.0, 200, 240)
lake.location.z = WATER
lake.data.materials.append(materials.water('lake', rough=0.03, ripple=0.05, ripple_scale=1.2, clear=True,
                                           absorb=(0.55, 0.25, 0.15), absorb_density=2.5))

sky.clouds((-30000, 5000, 2600), (30000, 40000, 4200), seed=3.0, cell=6000.0, coverage=-0.35, density=0.06,
           billow=260.0, multiple=0.35)
shot.develop()
shot.render()
