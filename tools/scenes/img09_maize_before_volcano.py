"""IMG09: dry maize stalks after the harvest before a snow-capped volcano."""
import os
import random
import sys

import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenekit import materials, plants, render, scatter, sky, terrain  # noqa: E402

shot = render.Shot(1200, 825, exposure=-3.4, samples=20)
cam = shot.camera((0.0, 0.0, 1.7), yaw=0.0, pitch=3.0, equiv_mm=45.0, shift_y=0.1, focus=5.0, fstop=2.8)
sky.sky(shot.scene, 24.0, 120.0, air=1.0, dust=1.2, ozone=1.0, altitude=2200.0)
rng = random.Random(9)
materials.air((0.55, 0.66, 0.88), 1.4, 90000.0)


def land(x, y):
    plain = terrain.fbm(x, y, 800.0, 4, 1.0) * 25.0 * terrain.smoothstep(100.0, 2000.0, y)
    v = terrain.volcano(x, y, 1500.0, 19000.0, 4300.0, 8500.0, 4.0)
    return plain + v + terrain.fbm(x, y, 3.0, 3, 2.0) * 0.06


cam.location.z = land(0.0, 0.0) + 1.7
ground = terrain.fan('plain', (0, 0), 0.0, shot.half_fov + 15, 0.4, 80000.0, 400, 460, land,
                     attributes=[('field', lambda x, y, z: 1.0 - terrain.smoothstep(120.0, 160.0, y))])
soil = materials.meadow('stubble', lush=(0.2, 0.17, 0.1), dry=(0.3, 0.25, 0.15), soil=(0.16, 0.12, 0.08),
                        patch=8.0, dryness=0.6, soil_amount=0.6)
rock = materials.rock('volcano', (0.17, 0.15, 0.14), snow_line=3300.0, snow_soft=90.0, scale=60.0,
                      veg=(0.05, 0.07, 0.03), veg_line=2300.0)
ground.data.materials.append(soil)
ground.data.materials.append(rock)
for poly in ground.data.polygons:
    if poly.center.z > 250.0:
        poly.material_index = 1
materials.air((0.55, 0.66, 0.88), 0.0, 70000.0)

stalk = materials.simple('stalk', (0.3, 0.25, 0.15), 0.7, spread=0.05, bump=0.2, bump_scale=80.0)
leaf = materials.foliage('maize_leaf', (0.3, 0.25, 0.15), 0.06, 0.35, dry=0.7, dry_color=(0.27, 0.21, 0.13),
                         glow=(0.45, 0.32, 0.12))
cob = materials.simple('husk', (0.5, 0.43, 0.28), 0.6, spread=0.06, bump=0.4, bump_scale=60.0)
plants_ = [plants.maize(rng, stalk, leaf, cob, height=rng.uniform(1.7, 2.5)) for _ in range(14)]

# Rows 0.8 m apart running away from the camera, plants every 0.3 m with gaps.
mesh = bpy.data.meshes.new('maize')
verts = []
for i in range(-18, 19):
    x0 = i * 0.8 + 0.35
    y = 2.2 + rng.uniform(0, 0.5)
    while y < 45.0:
        # The stand thins out: most of the field beyond is already cut.
        if rng.random() > 0.12 + 0.85 * terrain.smoothstep(6.0, 18.0, y):
            x = x0 + rng.uniform(-0.08, 0.08)
            verts.append((x + 0.002 * y, y, land(x, y)))
        y += rng.uniform(0.22, 0.42)
mesh.from_pydata(verts, [], [])
rows = bpy.data.objects.new('maize', mesh)
bpy.context.scene.collection.objects.link(rows)
scatter.instance_points(rows, scatter.variants('maize', plants_), 91, scale=(0.8, 1.15), tilt=0.12)

sky.clouds((-40000, 4000, 4800), (40000, 50000, 6400), seed=9.0, cell=7000.0, coverage=-0.15, density=0.05,
           billow=600.0, multiple=0.35)
shot.develop()
shot.render()
