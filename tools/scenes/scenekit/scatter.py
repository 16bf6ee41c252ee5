"""Scattering with geometry nodes: points on a surface, density falling off
with distance from the camera, each point an instance picked at random from a
collection of variants and turned, tilted and scaled at random."""
import math

import bpy

from .nodes import Graph


def variants(name, objects):
    """A collection of variant objects kept out of the render itself."""
    coll = bpy.data.collections.new(name)
    bpy.context.scene.collection.children.link(coll)
    for o in objects:
        for c in list(o.users_collection):
            c.objects.unlink(o)
        coll.objects.link(o)
        o.location = (0, 0, 0)
    bpy.context.view_layer.layer_collection.children[coll.name].exclude = True
    return coll


def scatter(surface, coll, density, seed, camera_xy=None, near=3.0, falloff=1.4, far=None, mask=None,
            scale=(0.7, 1.3), stretch=0.15, tilt=0.15, align=0.0, grow=0.0, min_distance=None, keep_surface=True):
    """Adds a geometry-nodes modifier to `surface` that scatters `coll`.
    density: instances per square metre within `near` of the camera; beyond,
    density falls as (near / r) ** falloff and instances grow by (r / near) ** grow
    so that far ground stays covered; `mask` names a point attribute (0..1)."""
    ng = bpy.data.node_groups.new('scatter_' + coll.name, 'GeometryNodeTree')
    ng.inputs.new('NodeSocketGeometry', 'Geometry')
    ng.outputs.new('NodeSocketGeometry', 'Geometry')
    g = Graph(ng)
    gin = g.node('NodeGroupInput')
    gout = g.node('NodeGroupOutput')
    pos = g.out('GeometryNodeInputPosition', 'Position')
    dens = density
    factor = None
    if camera_xy is not None:
        d = g.vec('DISTANCE', g.vec('MULTIPLY', pos, (1, 1, 0)), (camera_xy[0], camera_xy[1], 0.0))
        rel = g.math('MAXIMUM', g.math('DIVIDE', d, near), 1.0)
        factor = g.math('POWER', rel, -falloff)
        if far is not None:
            factor = g.mul(factor, g.math('LESS_THAN', d, far))
        dens = g.mul(factor, density)
    if mask is not None:
        attr = g.node('GeometryNodeInputNamedAttribute', {'Name': mask}, data_type='FLOAT').outputs['Attribute']
        dens = g.mul(dens, attr)
    dist = g.node('GeometryNodeDistributePointsOnFaces', {'Mesh': gin.outputs[0], 'Seed': seed},
                  distribute_method='RANDOM')
    g.put(dist.inputs['Density'], dens)
    info = g.node('GeometryNodeCollectionInfo', {'Collection': coll, 'Separate Children': True,
                                                 'Reset Children': True}, transform_space='ORIGINAL')
    count = len(coll.objects)
    pick = g.node('FunctionNodeRandomValue', data_type='INT')
    pick.inputs[4].default_value = 0
    pick.inputs[5].default_value = count - 1
    pick.inputs[8].default_value = seed + 1
    rot = g.node('FunctionNodeRandomValue', data_type='FLOAT_VECTOR')
    rot.inputs[0].default_value = (-tilt, -tilt, 0.0)
    rot.inputs[1].default_value = (tilt, tilt, 2 * math.pi)
    rot.inputs[8].default_value = seed + 2
    rotation = rot.outputs[0]
    if align > 0:
        # Lean with the ground's normal by `align` (0 upright, 1 perpendicular).
        up = g.vec('ADD', g.vec('SCALE', dist.outputs['Normal'], scale=align), (0, 0, 1.0 - align))
        tilted = g.node('FunctionNodeAlignEulerToVector', {'Vector': up}, axis='Z')
        g.put(tilted.inputs['Rotation'], (0, 0, 0))
        spun = g.node('FunctionNodeRotateEuler', space='LOCAL')
        g.put(spun.inputs[0], tilted.outputs[0])
        g.put(spun.inputs[1], rotation)
        rotation = spun.outputs[0]
    size = g.node('FunctionNodeRandomValue', data_type='FLOAT')
    size.inputs[2].default_value = scale[0]
    size.inputs[3].default_value = scale[1]
    size.inputs[8].default_value = seed + 3
    shape = g.node('FunctionNodeRandomValue', data_type='FLOAT_VECTOR')
    shape.inputs[0].default_value = (1 - stretch, 1 - stretch, 1 - stretch)
    shape.inputs[1].default_value = (1 + stretch, 1 + stretch, 1 + stretch)
    shape.inputs[8].default_value = seed + 4
    sc = g.vec('SCALE', shape.outputs[0], scale=size.outputs[1])
    if grow and factor is not None:
        sc = g.vec('SCALE', sc, scale=g.math('POWER', factor, -grow / falloff))
    inst = g.node('GeometryNodeInstanceOnPoints', {'Points': dist.outputs['Points'], 'Instance': info.outputs[0],
                                                   'Pick Instance': True})
    g.put(inst.inputs['Instance Index'], pick.outputs[2])
    g.put(inst.inputs['Rotation'], rotation)
    g.put(inst.inputs['Scale'], sc)
    if keep_surface:
        join = g.node('GeometryNodeJoinGeometry')
        g.put(join.inputs[0], inst.outputs[0])
        g.put(join.inputs[0], gin.outputs[0])
        result = join.outputs[0]
    else:
        result = inst.outputs[0]
    g.put(gout.inputs[0], result)
    mod = surface.modifiers.new('scatter_' + coll.name, 'NODES')
    mod.node_group = ng
    return mod
