"""IMG05: a gravel road climbing to a small whitewashed chapel at dusk, its
windows lit from inside, a wire fence on posts along the road."""
import math
import os
import random
import sys

import bpy
from mathutils import Matrix, Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenekit import materials, plants, render, scatter, sky, terrain  # noqa: E402
from scenekit.nodes import Graph  # noqa: E402

shot = render.Shot(1200, 900, exposure=-1.6, samples=20)
cam = shot.camera((0.0, 0.0, 1.6), yaw=0.0, pitch=3.0, equiv_mm=40.0, shift_y=0.06)
sky.sky(shot.scene, 0.6, 12.0, air=1.3, dust=2.5, ozone=1.5)
rng = random.Random(5)
materials.air((0.35, 0.33, 0.4), 0.25, 20000.0)
CHAPEL = Vector((2.2, 48.0, 0.0))


def road_x(y):
    return 0.8 * math.sin(y / 22.0) + CHAPEL.x * terrain.smoothstep(0.0, 45.0, y) - 0.3


def land(x, y):
    hill = 7.0 * terrain.smoothstep(-10.0, 50.0, y) - 6.0 * terrain.smoothstep(60.0, 140.0, y)
    far = terrain.fbm(x, y, 600.0, 5, 2.0) * 70.0 * terrain.smoothstep(300.0, 1500.0, y)
    return hill + far + terrain.fbm(x, y, 20.0, 4, 1.0) * 0.6


def road(x, y, z):
    """Two wheel tracks of gravel with a strip of grass between them."""
    off = abs(x - road_x(y)) + 0.15 * terrain.fbm(x, y, 2.0, 2, 3.0)
    band = 1.0 - terrain.smoothstep(1.3, 1.9, off)
    strip = 1.0 - terrain.smoothstep(0.12, 0.3, off + 0.1 * terrain.fbm(x, y, 1.0, 2, 5.0))
    return band * (1.0 - 0.85 * strip) * (1.0 - terrain.smoothstep(44.0, 47.0, y))


CHAPEL.z = land(CHAPEL.x, CHAPEL.y)
cam.location.z = land(0.0, 0.0) + 1.6
ground = terrain.fan('hill', (0, 0), 0.0, shot.half_fov + 20, 0.4, 9000.0, 300, 360, land,
                     attributes=[('road', road), ('verge', lambda x, y, z: 1.0 - road(x, y, z))])

# Ground: gravel with two wheel tracks on the road, dry grass off it.
mat = bpy.data.materials.new('ground')
mat.use_nodes = True
g = Graph(mat.node_tree)
p = materials.world_pos(g)
on_road = g.node('ShaderNodeAttribute', attribute_name='road').outputs['Fac']
stones = g.math('MINIMUM', g.voronoi(p, 35.0, output='Distance'), g.mul(g.voronoi(p, 11.0, output='Distance'), 1.6))
stone_col = g.voronoi(p, 11.0, output='Color')
grit = g.noise(p, 120.0, 3.0, 0.7)
big = g.noise(p, 0.4, 4.0, 0.6)
gravel = g.mix(g.remap(stones, 0.1, 0.45), g.hsv(stone_col, 0.5, 0.15, 0.45), (0.2, 0.185, 0.17))
gravel = g.mix(g.remap(grit, 0.3, 0.7), g.scale(gravel, 0.8), g.scale(gravel, 1.15))
gravel = g.mix(g.remap(big, 0.3, 0.7), g.scale(gravel, 0.75), gravel)
grass = g.mix(g.remap(big, 0.3, 0.7), (0.09, 0.08, 0.04), (0.14, 0.12, 0.06))
col = g.mix(on_road, grass, gravel)
h = g.add(g.mul(g.remap(stones, 0.0, 0.4, 1.0, 0.0), on_road), g.mul(grit, 0.2))
shader = g.node('ShaderNodeBsdfPrincipled', {'Base Color': col, 'Roughness': 0.85, 'Specular': 0.3})
g.put(shader.inputs['Normal'], g.bump(h, 0.8, 0.02))
g.put(g.node('ShaderNodeOutputMaterial').inputs['Surface'], materials.aerial(g, shader.outputs[0]))
ground.data.materials.append(mat)
materials.air((0.35, 0.33, 0.4), 0.0, 20000.0)

# The chapel: walls built round real window openings, so the light inside
# falls out through them onto the ground.
plaster = materials.simple('plaster', (0.5, 0.48, 0.44), 0.9, bump=0.4, bump_scale=3.0)
roof_mat = materials.simple('tiles', (0.22, 0.1, 0.06), 0.7, bump=1.0, bump_scale=12.0)
glass = materials.simple('glass', (0.9, 0.6, 0.3), 0.3, translucency=0.8, emission=((1.0, 0.55, 0.2), 12.0))
wood = materials.simple('door', (0.12, 0.07, 0.04), 0.6, bump=0.5, bump_scale=25.0)


def box(name, lo, hi, mat):
    bpy.ops.mesh.primitive_cube_add(size=1.0)
    o = bpy.context.active_object
    o.name = name
    o.scale = tuple((b - a) for a, b in zip(lo, hi))
    o.location = tuple((a + b) / 2 for a, b in zip(lo, hi))
    o.data.materials.append(mat)
    return o


W, L, H, T = 5.0, 9.0, 3.8, 0.4   # width, length, wall height, thickness
parts = []
# Front (gable) wall facing the road, with the door and a round window above it.
parts += [box('front_l', (-W / 2, -T, 0), (-0.6, 0, H), plaster), box('front_r', (0.6, -T, 0), (W / 2, 0, H), plaster),
          box('front_top', (-0.6, -T, 2.3), (0.6, 0, H), plaster)]
door = box('door', (-0.6, -0.04, 0), (0.6, 0.04, 2.3), wood)
door.location = (0.6 - 0.6 * math.cos(1.2), 0.6 * math.sin(1.2) - T * 0.4, 1.15)
door.rotation_euler = (0, 0, -1.2)  # standing half open, light falling out
parts.append(door)
# Side walls with two tall windows each.
for side in (-1, 1):
    x0 = side * W / 2 - (T if side > 0 else 0)
    x1 = x0 + T
    spans = [(0.0, 2.0), (2.7, 5.6), (6.3, L)]
    for a, b in spans:
        parts.append(box('side', (x0, a, 0), (x1, b, H), plaster))
    for a, b in ((2.0, 2.7), (5.6, 6.3)):
        parts.append(box('sill', (x0, a, 0), (x1, b, 1.4), plaster))
        parts.append(box('lintel', (x0, a, 2.9), (x1, b, H), plaster))
        parts.append(box('pane', (x0 + T * 0.45, a, 1.4), (x0 + T * 0.55, b, 2.9), glass))
parts.append(box('back', (-W / 2, L - T, 0), (W / 2, L, H), plaster))
# Gables and roof.
gable = bpy.data.meshes.new('gable')
rise = 2.2
gv = []
for y in (-T, 0.0, L - T, L):
    gv += [(-W / 2, y, H), (W / 2, y, H), (0.0, y, H + rise)]
gable.from_pydata(gv, [], [(0, 1, 2), (3, 5, 4), (0, 3, 4, 1), (0, 2, 5, 3), (1, 4, 5, 2),
                            (6, 7, 8), (9, 11, 10), (6, 9, 10, 7), (6, 8, 11, 9), (7, 10, 11, 8)])
gable.materials.append(plaster)
go = bpy.data.objects.new('gables', gable)
bpy.context.scene.collection.objects.link(go)
parts.append(go)
ang = math.atan2(rise, W / 2)
slab = (W / 2 + 0.45) / math.cos(ang)
for side in (-1, 1):
    r = box('roof', (-slab / 2, -T - 0.4, -0.08), (slab / 2, L + 0.4, 0.08), roof_mat)
    r.location = (side * (W / 2 - 0.45) / 2, r.location.y, H + rise / 2 + 0.1 - 0.45 * math.tan(ang) / 2)
    r.rotation_euler = (0, side * ang, 0)
    parts.append(r)
# A bell gable on the front: two piers, a bell hanging between them, a cap.
top = H + rise
parts.append(box('pier', (-0.75, -T - 0.05, top - 0.3), (-0.3, 0.15, top + 1.5), plaster))
parts.append(box('pier', (0.3, -T - 0.05, top - 0.3), (0.75, 0.15, top + 1.5), plaster))
parts.append(box('sill', (-0.75, -T - 0.05, top - 0.3), (0.75, 0.15, top + 0.35), plaster))
parts.append(box('cap', (-0.85, -T - 0.15, top + 1.5), (0.85, 0.25, top + 1.7), plaster))
bronze = materials.simple('bronze', (0.25, 0.17, 0.08), 0.4, spec=0.8)
bpy.ops.mesh.primitive_cone_add(vertices=16, radius1=0.24, radius2=0.12, depth=0.42,
                                location=(0.0, -T / 2 + 0.05, top + 0.95))
bell = bpy.context.active_object
bell.data.materials.append(bronze)
parts.append(bell)
chapel = plants.join(parts)
chapel.location = CHAPEL - Vector((0, 0, 0.3))
chapel.rotation_euler = (0, 0, math.radians(-32))
lamp = bpy.data.lights.new('inside', 'POINT')
lamp.energy = 2500.0
lamp.color = (1.0, 0.62, 0.32)
lamp.shadow_soft_size = 0.6
lo = bpy.data.objects.new('inside', lamp)
lo.location = CHAPEL + Matrix.Rotation(chapel.rotation_euler.z, 3, 'Z') @ Vector((0.0, 2.5, 2.0))
bpy.context.scene.collection.objects.link(lo)

# Fence: posts of split wood along the right of the road, each leaning its
# own way, two wires sagging between them.
post_mat = materials.simple('post', (0.2, 0.17, 0.13), 0.8, spread=0.08, bump=0.8, bump_scale=8.0)
wire_mat = materials.simple('wire', (0.25, 0.25, 0.25), 0.4, spec=0.6)
y = 5.0
tops = []
while y < 42.0:
    x = road_x(y) + 2.1 + rng.uniform(-0.1, 0.1)
    z = land(x, y)
    hgt = rng.uniform(1.05, 1.3)
    lean = (rng.uniform(-0.07, 0.07), rng.uniform(-0.07, 0.07))
    bpy.ops.mesh.primitive_cylinder_add(vertices=7, radius=rng.uniform(0.045, 0.065), depth=hgt + 0.3)
    post = bpy.context.active_object
    post.location = (x, y, z + hgt / 2 - 0.15)
    post.rotation_euler = (lean[0], lean[1], rng.uniform(0, 6.28))
    post.data.materials.append(post_mat)
    top = Vector((x + math.sin(lean[1]) * hgt / 2, y - math.sin(lean[0]) * hgt / 2, z + hgt - 0.2))
    tops.append(top)
    y += rng.uniform(2.6, 3.4)
for drop in (0.05, 0.45):
    curve = bpy.data.curves.new('wire', 'CURVE')
    curve.dimensions = '3D'
    curve.bevel_depth = 0.0018
    spline = curve.splines.new('POLY')
    pts = []
    for a, b in zip(tops, tops[1:]):
        sag = rng.uniform(0.03, 0.08)
        for k in range(8):
            t = k / 8
            pts.append(a.lerp(b, t) - Vector((0, 0, drop + sag * 4 * t * (1 - t))))
    spline.points.add(len(pts) - 1)
    for sp, pt in zip(spline.points, pts):
        sp.co = (*pt, 1.0)
    curve.materials.append(wire_mat)
    wo = bpy.data.objects.new('wire', curve)
    bpy.context.scene.collection.objects.link(wo)

grass_mat = materials.foliage('grass', (0.13, 0.12, 0.05), 0.08, 0.3, dry=0.8, dry_color=(0.25, 0.2, 0.1))
tufts = [plants.grass_tuft(rng, grass_mat, blades=rng.randint(20, 40), height=rng.uniform(0.2, 0.5),
                           lean=rng.uniform(0.2, 0.5)) for _ in range(8)]
scatter.scatter(ground, scatter.variants('tufts', tufts), 30.0, 51, (0, 0), near=2.5, falloff=1.5, far=90.0,
                mask='verge', scale=(0.6, 1.3), grow=0.2)

sky.clouds((-30000, 6000, 2500), (30000, 40000, 4000), seed=5.0, cell=6000.0, coverage=-0.2, density=0.03,
           billow=500.0, multiple=0.15, ms_tint=(1.0, 0.6, 0.45), stretch=(2.5, 1.0),
           layer=True, softness=0.06)
shot.develop(glow=1.0, glow_threshold=30.0)
shot.render()
