"""IMG08: a farmed valley of small fields and hedges below snow-capped volcanoes."""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenekit import materials, plants, render, scatter, sky, terrain  # noqa: E402
from scenekit.nodes import Graph  # noqa: E402

shot = render.Shot(1200, 710, exposure=-3.4, samples=56)
cam = shot.camera((0.0, 0.0, 260.0), yaw=0.0, pitch=-2.5, equiv_mm=42.0, shift_y=0.05)
sky.sky(shot.scene, 30.0, -120.0, air=1.0, dust=2.0, ozone=1.0, altitude=300.0)
rng = random.Random(8)
materials.air((0.58, 0.68, 0.88), 3.0, 60000.0)

PEAKS = [(-9000.0, 26000.0, 3400.0, 9000.0, 1.0), (8500.0, 31000.0, 3900.0, 10500.0, 2.0)]


def land(x, y):
    valley = terrain.fbm(x, y, 2500.0, 4, 3.0) * 40.0 + 0.0012 * (y - 3000.0) * 30 * terrain.smoothstep(0, 12000, y)
    hills = (terrain.fbm(x, y, 1800.0, 6, 6.0) + 0.4) * 260.0 * terrain.smoothstep(1500.0, 6000.0, abs(x) + 0.2 * y)
    near = -220.0 * terrain.smoothstep(800.0, 0.0, y) * (1 - terrain.smoothstep(0.0, 1200.0, abs(x)))
    v = max(terrain.volcano(x, y, cx, cy, h, r, s) for cx, cy, h, r, s in PEAKS)
    return valley + hills + v + 180.0 * terrain.smoothstep(900.0, 0.0, y)


ground = terrain.fan('valley', (0, 0), 0.0, shot.half_fov + 12, 5.0, 80000.0, 420, 520, land)

# The valley floor: fields as Voronoi cells, each with its own crop, colour
# and furrow direction; hedges of bushes on the cell borders.
mat = bpy_mat = None
import bpy  # noqa: E402
mat = bpy.data.materials.new('fields')
mat.use_nodes = True
g = Graph(mat.node_tree)
p = materials.world_pos(g)
warped = g.vec('ADD', p, g.vec('SCALE', g.noise(p, 1 / 900.0, 2.0, 0.5, color=True), scale=90.0))
cell = g.node('ShaderNodeTexVoronoi', {'Vector': warped, 'Scale': 1 / 160.0, 'Randomness': 0.85})
rnd = cell.outputs['Color']
rx, ry, rz = g.xyz(rnd)
crop = g.ramp(rx, [(0.0, (0.12, 0.17, 0.05)), (0.25, (0.22, 0.2, 0.08)), (0.45, (0.1, 0.13, 0.04)),
                   (0.6, (0.2, 0.12, 0.07)), (0.75, (0.28, 0.25, 0.12)), (1.0, (0.08, 0.14, 0.03))])
angle = g.mul(ry, 3.14159)
px, py, _ = g.xyz(p)
along = g.add(g.mul(px, g.math('COSINE', angle)), g.mul(py, g.math('SINE', angle)))
furrow = g.math('SINE', g.mul(along, 6.2832 / g.add(0.8, g.mul(rz, 2.5)) if False else 3.5))
furrow = g.mul(g.add(furrow, 1.0), 0.5)
rows = g.remap(rz, 0.3, 0.35)
edge = g.node('ShaderNodeTexVoronoi', {'Vector': warped, 'Scale': 1 / 160.0, 'Randomness': 0.85},
              feature='DISTANCE_TO_EDGE').outputs['Distance']
fine = g.noise(p, 1 / 6.0, 5.0, 0.6)
col = g.mix(g.mul(rows, 0.35), crop, g.scale(crop, 0.6))
col = g.mix(g.mul(furrow, rows), col, g.scale(col, 0.75))
col = g.mix(g.remap(fine, 0.3, 0.7), g.scale(col, 0.85), g.scale(col, 1.15))
col = g.mix(g.remap(edge, 0.0, 0.01 * 160), (0.04, 0.07, 0.02), col)
rock = materials.rock('slopes', (0.2, 0.18, 0.16), snow_line=2900.0, snow_soft=110.0, scale=80.0,
                      veg=(0.05, 0.09, 0.03), veg_line=1900.0)
shader = g.node('ShaderNodeBsdfPrincipled', {'Base Color': col, 'Roughness': 0.9, 'Specular': 0.2})
g.put(shader.inputs['Normal'], g.bump(g.add(g.mul(furrow, rows), fine), 0.3, 0.2))
out = g.node('ShaderNodeOutputMaterial')
g.put(out.inputs['Surface'], materials._aerial(g, shader.outputs[0]))
ground.data.materials.append(mat)
ground.data.materials.append(rock)
for poly in ground.data.polygons:
    if poly.center.z > 600.0:
        poly.material_index = 1
materials.air((0.58, 0.68, 0.88), 0.0, 60000.0)

bush_mat = materials.foliage('bush', (0.05, 0.1, 0.025), 0.08, 0.3)
bushes = []
for _ in range(6):
    b = plants.pebble(rng, bush_mat, size=rng.uniform(2.0, 3.5), flat=rng.uniform(0.7, 1.1))
    bushes.append(b)
bark = materials.bark('bark', (0.14, 0.12, 0.1))
trees = [plants.tree_mesh('small_maple', 80 + k, bark, bush_mat, leaves=25, leafScale=0.5) for k in range(3)]
scatter.scatter(ground, scatter.variants('bushes', bushes + trees), 0.0025, 81, (0, 0), near=1500.0,
                falloff=1.0, far=9000.0, scale=(0.6, 1.6), stretch=0.3, tilt=0.1)

sky.clouds((-40000, 6000, 4200), (40000, 50000, 6500), seed=8.0, cell=6000.0, coverage=0.05, density=0.035,
           billow=600.0, multiple=0.9)
shot.develop()
shot.render()
