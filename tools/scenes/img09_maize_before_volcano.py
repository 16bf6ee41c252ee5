"""IMG09: dry maize stalks after the harvest before a snow-capped volcano."""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenekit import materials, plants, render, scatter, sky, terrain  # noqa: E402

shot = render.Shot(1200, 825, exposure=-3.4, samples=56)
cam = shot.camera((0.0, 0.0, 1.7), yaw=0.0, pitch=4.0, equiv_mm=38.0, shift_y=0.06, focus=5.0, fstop=2.8)
sky.sky(shot.scene, 24.0, 120.0, air=1.0, dust=1.2, ozone=1.0, altitude=2200.0)
rng = random.Random(9)
materials.air((0.55, 0.66, 0.88), 2.5, 70000.0)


def land(x, y):
    plain = terrain.fbm(x, y, 800.0, 4, 1.0) * 25.0 * terrain.smoothstep(100.0, 2000.0, y)
    v = terrain.volcano(x, y, 1500.0, 24000.0, 3300.0, 8500.0, 4.0)
    return plain + v + terrain.fbm(x, y, 3.0, 3, 2.0) * 0.06


cam.location.z = land(0.0, 0.0) + 2.3
ground = terrain.fan('plain', (0, 0), 0.0, shot.half_fov + 15, 0.4, 80000.0, 400, 460, land,
                     attributes=[('field', lambda x, y, z: 1.0 - terrain.smoothstep(120.0, 160.0, y))])
soil = materials.meadow('stubble', lush=(0.2, 0.17, 0.1), dry=(0.3, 0.25, 0.15), soil=(0.16, 0.12, 0.08),
                        patch=8.0, dryness=0.6, soil_amount=0.6)
rock = materials.rock('volcano', (0.17, 0.15, 0.14), snow_line=4100.0 - 2200.0 + 1100.0, snow_soft=90.0, scale=60.0,
                      veg=(0.1, 0.11, 0.05), veg_line=1400.0)
ground.data.materials.append(soil)
ground.data.materials.append(rock)
for poly in ground.data.polygons:
    if poly.center.z > 250.0:
        poly.material_index = 1
materials.air((0.55, 0.66, 0.88), 0.0, 70000.0)

stalk = materials.simple('stalk', (0.3, 0.25, 0.15), 0.7, spread=0.05, bump=0.2, bump_scale=80.0)
leaf = materials.foliage('maize_leaf', (0.3, 0.24, 0.13), 0.05, 0.4, dry=0.6, dry_color=(0.3, 0.22, 0.12))
cob = materials.simple('husk', (0.5, 0.43, 0.28), 0.6, spread=0.06, bump=0.4, bump_scale=60.0)
plants_ = [plants.maize(rng, stalk, leaf, cob, height=rng.uniform(1.7, 2.5)) for _ in range(14)]

# Rows 0.8 m apart running away from the camera, plants every 0.3 m with gaps.
import bpy  # noqa: E402
mesh = bpy.data.meshes.new('hills')
verts = []
for i in range(-18, 19):
    x0 = i * 0.8 + 0.35
    y = 2.2 + rng.uniform(0, 0.5)
    while y < 130.0:
        if rng.random() > 0.12:
            x = x0 + rng.uniform(-0.08, 0.08)
            verts.append((x + 0.002 * y, y, land(x, y)))
        y += rng.uniform(0.22, 0.42) * (1 + y / 60.0)
mesh.from_pydata(verts, [], [])
hills = bpy.data.objects.new('hills', mesh)
bpy.context.scene.collection.objects.link(hills)
coll = scatter.variants('maize', plants_)
inst = hills.modifiers.new('maize', 'NODES')
from scenekit.nodes import Graph  # noqa: E402
ng = bpy.data.node_groups.new('maize_rows', 'GeometryNodeTree')
ng.inputs.new('NodeSocketGeometry', 'Geometry')
ng.outputs.new('NodeSocketGeometry', 'Geometry')
g = Graph(ng)
gin, gout = g.node('NodeGroupInput'), g.node('NodeGroupOutput')
pts = g.node('GeometryNodeMeshToPoints', {'Mesh': gin.outputs[0]})
info = g.node('GeometryNodeCollectionInfo', {'Collection': coll, 'Separate Children': True, 'Reset Children': True})
pick = g.node('FunctionNodeRandomValue', data_type='INT')
pick.inputs[5].default_value = len(coll.objects) - 1
rot = g.node('FunctionNodeRandomValue', data_type='FLOAT_VECTOR')
rot.inputs[0].default_value = (-0.12, -0.12, 0.0)
rot.inputs[1].default_value = (0.12, 0.12, 6.283)
size = g.node('FunctionNodeRandomValue', data_type='FLOAT')
size.inputs[2].default_value, size.inputs[3].default_value = 0.8, 1.15
i = g.node('GeometryNodeInstanceOnPoints', {'Points': pts.outputs[0], 'Instance': info.outputs[0], 'Pick Instance': True})
g.put(i.inputs['Instance Index'], pick.outputs[2])
g.put(i.inputs['Rotation'], rot.outputs[0])
g.put(i.inputs['Scale'], size.outputs[1])
g.put(gout.inputs[0], i.outputs[0])
inst.node_group = ng

sky.clouds((-40000, 4000, 4800), (40000, 50000, 7000), seed=9.0, cell=7000.0, coverage=0.0, density=0.035,
           billow=600.0, multiple=0.9)
shot.develop()
shot.render()
