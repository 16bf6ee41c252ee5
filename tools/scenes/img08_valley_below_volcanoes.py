"""IMG08: a farmed valley of small fields and hedges below snow-capped volcanoes."""
import math
import os
import random
import sys

import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenekit import materials, plants, render, scatter, sky, terrain  # noqa: E402
from scenekit.nodes import Graph  # noqa: E402

shot = render.Shot(1200, 710, exposure=-3.6, samples=20)
shot.camera((0.0, 0.0, 260.0), yaw=0.0, pitch=-2.5, equiv_mm=42.0, shift_y=0.05)
sky.sky(shot.scene, 30.0, -120.0, air=1.0, dust=2.0, ozone=1.0, altitude=300.0)
rng = random.Random(8)
materials.air((0.58, 0.68, 0.88), 3.0, 60000.0)

PEAKS = [(-8000.0, 27000.0, 4700.0, 9000.0, 1.0), (9500.0, 33000.0, 5100.0, 10000.0, 2.0)]


def land(x, y):
    valley = terrain.fbm(x, y, 2500.0, 4, 3.0) * 12.0 + 0.0012 * (y - 3000.0) * 30 * terrain.smoothstep(0, 12000, y)
    hills = (terrain.fbm(x, y, 1800.0, 6, 6.0) + 0.4) * 300.0 * terrain.smoothstep(3500.0, 8000.0, abs(x) + 0.15 * y)
    v = max(terrain.volcano(x, y, cx, cy, h, r, s) for cx, cy, h, r, s in PEAKS)
    distant = (terrain.fbm(x, y, 6000.0, 5, 9.0) + 0.5) * 900.0 * terrain.smoothstep(36000.0, 50000.0, y)
    return valley + hills + v + distant + 180.0 * terrain.smoothstep(900.0, 0.0, y)


ground = terrain.fan('valley', (0, 0), 0.0, shot.half_fov + 12, 5.0, 80000.0, 420, 520, land)

# The valley floor: a patchwork of fields in strips of varied width, each
# field its own crop, colour and furrow direction; hedges of bushes and
# trees on most field borders. The shader and the hedge points share one
# field layout (below), so hedges sit on the borders.
ANGLE, ROW = 0.35, 130.0


def field_of(x, y):
    """(row, col, width, distance to the field's edge) at a point."""
    u = x * math.cos(ANGLE) + y * math.sin(ANGLE)
    v = -x * math.sin(ANGLE) + y * math.cos(ANGLE)
    row = math.floor(v / ROW)
    h = (row * 0.6180339887) % 1.0
    width = 90.0 + 90.0 * h
    u2 = u + h * 500.0
    col = math.floor(u2 / width)
    return row, col, width, u2, v


mat = bpy.data.materials.new('fields')
mat.use_nodes = True
g = Graph(mat.node_tree)
p = materials.world_pos(g)
px, py, pz = g.xyz(p)
c, s_ = math.cos(ANGLE), math.sin(ANGLE)
u = g.add(g.mul(px, c), g.mul(py, s_))
v = g.sub(g.mul(py, c), g.mul(px, s_))
row = g.math('FLOOR', g.math('DIVIDE', v, ROW))
h = g.math('FRACT', g.mul(row, 0.6180339887))
width = g.add(90.0, g.mul(h, 90.0))
u2 = g.add(u, g.mul(h, 500.0))
col = g.math('FLOOR', g.math('DIVIDE', u2, width))
hc = g.math('FRACT', g.mul(g.math('SINE', g.add(g.mul(row, 12.9898), g.mul(col, 78.233))), 43758.5453))
hc2 = g.math('FRACT', g.add(g.mul(hc, 7.13), 0.3))
hc3 = g.math('FRACT', g.add(g.mul(hc, 13.7), 0.6))
du = g.math('MINIMUM', g.sub(u2, g.mul(col, width)), g.sub(g.mul(g.add(col, 1.0), width), u2))
dv = g.math('MINIMUM', g.sub(v, g.mul(row, ROW)), g.sub(g.mul(g.add(row, 1.0), ROW), v))
edge = g.math('MINIMUM', du, dv)
crop = g.ramp(hc, [(0.0, (0.07, 0.13, 0.03)), (0.2, (0.22, 0.18, 0.07)), (0.35, (0.05, 0.1, 0.025)),
                   (0.5, (0.15, 0.09, 0.05)), (0.62, (0.26, 0.21, 0.09)), (0.75, (0.1, 0.15, 0.035)),
                   (0.88, (0.12, 0.08, 0.05)), (1.0, (0.05, 0.09, 0.02))])
crop = g.hsv(crop, 0.5, 1.0, g.add(0.85, g.mul(hc3, 0.3)))
# Furrows or crop rows: along or across the strip, a few metres apart.
along = g.mix(g.math('GREATER_THAN', hc2, 0.5), g.combine(u2, 0, 0), g.combine(v, 0, 0))
ax, _, _ = g.xyz(along)
spacing = g.add(1.2, g.mul(hc3, 2.5))
furrow = g.mul(g.add(g.math('SINE', g.math('DIVIDE', g.mul(ax, 6.2832), spacing)), 1.0), 0.5)
ploughed = g.math('GREATER_THAN', hc3, 0.35)
fine = g.noise(p, 1 / 8.0, 5.0, 0.6)
patchy = g.noise(p, 1 / 60.0, 3.0, 0.5)
col_ = g.mix(g.mul(g.mul(furrow, ploughed), 0.5), crop, g.scale(crop, 0.65))
col_ = g.mix(g.remap(fine, 0.3, 0.7), g.scale(col_, 0.88), g.scale(col_, 1.12))
col_ = g.mix(g.remap(patchy, 0.3, 0.7), g.scale(col_, 0.9), g.scale(col_, 1.1))
# Field margins: a strip of rough grass along each edge.
col_ = g.mix(g.remap(edge, 2.0, 5.0, 1.0, 0.0), col_, (0.08, 0.11, 0.035))
farm = g.remap(pz, 380.0, 520.0, 1.0, 0.0)
wild = g.mix(g.remap(patchy, 0.3, 0.7), (0.07, 0.1, 0.035), (0.12, 0.13, 0.06))
col_ = g.mix(farm, wild, col_)
shader = g.node('ShaderNodeBsdfPrincipled', {'Base Color': col_, 'Roughness': 0.9, 'Specular': 0.2})
g.put(shader.inputs['Normal'], g.bump(g.add(g.mul(g.mul(furrow, ploughed), 0.4), fine), 0.3, 0.3))
out = g.node('ShaderNodeOutputMaterial')
g.put(out.inputs['Surface'], materials.aerial(g, shader.outputs[0]))
rock = materials.rock('slopes', (0.2, 0.18, 0.16), snow_line=3450.0, snow_soft=120.0, scale=80.0,
                      veg=(0.05, 0.09, 0.03), veg_line=2600.0)
ground.data.materials.append(mat)
ground.data.materials.append(rock)
for poly in ground.data.polygons:
    if poly.center.z > 650.0:
        poly.material_index = 1
materials.air((0.58, 0.68, 0.88), 0.0, 60000.0)

# Hedge points along the borders of fields in view, spaced wider far off
# where one bush covers more ground.
half = math.radians(shot.half_fov + 4)
hedge_seen = set()
pts = []
for x0 in range(-9000, 9000, 60):
    for y0 in range(500, 7500, 60):
        if abs(math.atan2(x0, y0)) > half:
            continue
        row, col, width, u2, v = field_of(x0, y0)
        if (row, col) in hedge_seen:
            continue
        hedge_seen.add((row, col))
        r = math.hypot(x0, y0)
        step = 3.0 * max(1.0, r / 1500.0)
        h = (row * 0.6180339887) % 1.0
        rr = random.Random(row * 7919 + col)
        # the field's lower edge (v = row * ROW) and its left edge (u2 = col * width)
        edges = []
        if rr.random() < 0.75:
            edges.append(((col * width, row * ROW), ((col + 1) * width, row * ROW)))
        if rr.random() < 0.6:
            edges.append(((col * width, row * ROW), (col * width, (row + 1) * ROW)))
        for (ua, va), (ub, vb) in edges:
            n = max(1, int(math.hypot(ub - ua, vb - va) / step))
            for k in range(n):
                if rr.random() < 0.12 + 0.5 * terrain.smoothstep(3000.0, 7500.0, r):
                    continue  # a gap in the hedge
                t = (k + rr.random() * 0.6) / n
                uu, vv = ua + (ub - ua) * t, va + (vb - va) * t
                uu -= h * 500.0
                x = uu * math.cos(ANGLE) - vv * math.sin(ANGLE)
                y = uu * math.sin(ANGLE) + vv * math.cos(ANGLE)
                if abs(math.atan2(x, y)) > half or y < 400:
                    continue
                z = land(x, y)
                if z < 420.0:
                    pts.append((x, y, z - 0.5))
mesh = bpy.data.meshes.new('hedges')
mesh.from_pydata(pts, [], [])
hedges = bpy.data.objects.new('hedges', mesh)
bpy.context.scene.collection.objects.link(hedges)

bush_mat = materials.foliage('bush', (0.05, 0.1, 0.025), 0.1, 0.3)
bushes = [plants.pebble(rng, bush_mat, size=rng.uniform(2.0, 3.2), flat=rng.uniform(0.8, 1.1)) for _ in range(6)]
bark = materials.bark('bark', (0.14, 0.12, 0.1))
trees = [plants.tree_mesh('small_maple', 80 + k, bark, bush_mat, leaves=25, leafScale=0.5) for k in range(3)]
scatter.instance_points(hedges, scatter.variants('bushes', bushes + bushes + trees), 81, scale=(0.6, 1.5),
                        stretch=0.3, tilt=0.1)

sky.clouds((-40000, 6000, 4200), (40000, 50000, 5800), seed=8.0, cell=9000.0, coverage=-0.05, density=0.05,
           billow=800.0, multiple=0.35)
shot.develop()
shot.render()
