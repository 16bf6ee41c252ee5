"""Scattering with geometry nodes: points on a surface, density falling off
with distance from the camera, each point an instance picked at random from a
collection of variants and turned, tilted and scaled at random."""
import math

import bpy

from .nodes import Graph, noise_cut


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


def _tree(name):
    ng = bpy.data.node_groups.new(name, 'GeometryNodeTree')
    ng.inputs.new('NodeSocketGeometry', 'Geometry')
    ng.outputs.new('NodeSocketGeometry', 'Geometry')
    g = Graph(ng)
    return ng, g, g.node('NodeGroupInput'), g.node('NodeGroupOutput')


def _random(g, kind, lo, hi, seed):
    n = g.node('FunctionNodeRandomValue', data_type=kind)
    first = {'FLOAT_VECTOR': 0, 'FLOAT': 2, 'INT': 4}[kind]
    n.inputs[first].default_value = lo
    n.inputs[first + 1].default_value = hi
    n.inputs[8].default_value = seed
    return n.outputs[{'FLOAT_VECTOR': 0, 'FLOAT': 1, 'INT': 2}[kind]]


def _instance(g, points, coll, seed, scale, stretch, tilt, normal=None, align=0.0, size_factor=None):
    """Instances of the collection's objects on points: a random pick, a
    random turn about the vertical and tilt, a random size and shape."""
    info = g.node('GeometryNodeCollectionInfo', {'Collection': coll, 'Separate Children': True,
                                                 'Reset Children': True}, transform_space='ORIGINAL')
    rotation = _random(g, 'FLOAT_VECTOR', (-tilt, -tilt, 0.0), (tilt, tilt, 2 * math.pi), seed + 2)
    if normal is not None and align > 0:
        # Lean with the ground's normal by `align` (0 upright, 1 perpendicular).
        up = g.vec('ADD', g.vec('SCALE', normal, scale=align), (0, 0, 1.0 - align))
        tilted = g.node('FunctionNodeAlignEulerToVector', {'Vector': up}, axis='Z')
        spun = g.node('FunctionNodeRotateEuler', space='LOCAL')
        g.put(spun.inputs[0], tilted.outputs[0])
        g.put(spun.inputs[1], rotation)
        rotation = spun.outputs[0]
    size = _random(g, 'FLOAT', scale[0], scale[1], seed + 3)
    shape = _random(g, 'FLOAT_VECTOR', (1 - stretch,) * 3, (1 + stretch,) * 3, seed + 4)
    sc = g.vec('SCALE', shape, scale=size)
    if size_factor is not None:
        sc = g.vec('SCALE', sc, scale=size_factor)
    inst = g.node('GeometryNodeInstanceOnPoints', {'Points': points, 'Instance': info.outputs[0],
                                                   'Pick Instance': True})
    g.put(inst.inputs['Instance Index'], _random(g, 'INT', 0, len(coll.objects) - 1, seed + 1))
    g.put(inst.inputs['Rotation'], rotation)
    g.put(inst.inputs['Scale'], sc)
    return inst.outputs[0]


def scatter(surface, coll, density, seed, camera_xy=None, near=3.0, falloff=1.4, far=None, mask=None,
            scale=(0.7, 1.3), stretch=0.15, tilt=0.15, align=0.0, grow=0.0, keep_surface=True, start=None,
            fade=0.0, clumps=None, keep=None):
    """Adds a geometry-nodes modifier to `surface` that scatters `coll`.
    density: instances per square metre within `near` of the camera; beyond,
    density falls as (near / r) ** falloff and instances grow by (r / near) ** grow
    so that far ground stays covered; `mask` names a point attribute (0..1).
    With `start`, density ramps up from nothing at `start` to full at 1.5
    times it, and with `fade` it thins out over that fraction of `far`, so
    that scatterings hand over to each other without a line. clumps = (size
    in metres, share of the ground) gathers the instances into patches.
    keep(g, position, distance) builds a field, above 0.5 where a scattered
    point stays: a pattern finer than the surface's vertices."""
    ng, g, gin, gout = _tree('scatter_' + coll.name)
    pos = g.out('GeometryNodeInputPosition', 'Position')
    dens = density
    rel = None
    if camera_xy is not None:
        d = g.vec('DISTANCE', g.vec('MULTIPLY', pos, (1, 1, 0)), (camera_xy[0], camera_xy[1], 0.0))
        rel = g.math('MAXIMUM', g.math('DIVIDE', d, near), 1.0)
        factor = g.math('POWER', rel, -falloff)
        if far is not None:
            factor = g.mul(factor, g.remap(d, far, far * (1.0 - fade)) if fade else g.math('LESS_THAN', d, far))
        if start is not None:
            factor = g.mul(factor, g.remap(d, start, start * 1.5))
        dens = g.mul(factor, density)
    if mask is not None:
        attr = g.node('GeometryNodeInputNamedAttribute', {'Name': mask}, data_type='FLOAT').outputs[1]
        dens = g.mul(dens, attr)
    if clumps is not None:
        size, share = clumps
        shifted = g.vec('ADD', pos, (seed * 17.3, seed * 5.1, 0.0))
        field = g.node('ShaderNodeTexNoise', {'Vector': shifted, 'Scale': 1.0 / size, 'Detail': 3.0}).outputs['Fac']
        cut = noise_cut(share)
        dens = g.mul(dens, g.remap(field, cut, cut + 0.06))
    # Only the surface's own mesh: earlier scatterings' instances stay out.
    own = g.node('GeometryNodeSeparateComponents', [gin.outputs[0]]).outputs['Mesh']
    dist = g.node('GeometryNodeDistributePointsOnFaces', {'Mesh': own, 'Seed': seed},
                  distribute_method='RANDOM')
    g.put(dist.inputs['Density'], dens)
    points = dist.outputs['Points']
    if keep is not None:
        at = g.out('GeometryNodeInputPosition', 'Position')
        r = g.vec('DISTANCE', g.vec('MULTIPLY', at, (1, 1, 0)), (camera_xy[0], camera_xy[1], 0.0))
        drop = g.math('LESS_THAN', keep(g, at, r), 0.5)
        points = g.node('GeometryNodeDeleteGeometry', {'Geometry': points, 'Selection': drop},
                        domain='POINT').outputs[0]
    grown = g.math('POWER', rel, grow) if grow and rel is not None else None
    result = _instance(g, points, coll, seed, scale, stretch, tilt, dist.outputs['Normal'], align,
                       grown)
    if keep_surface:
        join = g.node('GeometryNodeJoinGeometry')
        g.put(join.inputs[0], result)
        g.put(join.inputs[0], gin.outputs[0])
        result = join.outputs[0]
    g.put(gout.inputs[0], result)
    mod = surface.modifiers.new('scatter_' + coll.name, 'NODES')
    mod.node_group = ng
    return mod


def points(name, verts):
    """A mesh of bare vertices at `verts`, in the scene, to instance on."""
    mesh = bpy.data.meshes.new(name)
    mesh.from_pydata(verts, [], [])
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    return obj


def instance_points(points_obj, coll, seed, scale=(0.8, 1.2), stretch=0.1, tilt=0.1):
    """Instances of `coll` on the vertices of a point mesh placed by hand."""
    ng, g, gin, gout = _tree('points_' + coll.name)
    pts = g.node('GeometryNodeMeshToPoints', {'Mesh': gin.outputs[0]})
    g.put(gout.inputs[0], _instance(g, pts.outputs[0], coll, seed, scale, stretch, tilt))
    mod = points_obj.modifiers.new('points_' + coll.name, 'NODES')
    mod.node_group = ng
    return mod
