"""Ground and water surfaces as fans of rings round the camera: detail where
the camera can resolve it, out to the horizon, with the Earth's curvature."""
import math

import bpy
from mathutils import Vector, noise

from .nodes import Graph

EARTH_RADIUS = 6371000.0


def fan(name, centre, yaw, half_angle, r0, r1, rings, segments, height=None, curvature=True, attributes=()):
    """Mesh of `rings` rings growing geometrically from r0 to r1 across
    yaw +- half_angle degrees. height(x, y) gives z; attributes are
    (name, fn(x, y, z)) pairs stored per vertex for shaders and scattering."""
    cx, cy = centre[0], centre[1]
    q = (r1 / r0) ** (1.0 / (rings - 1))
    radii = [0.0] + [r0 * q ** i for i in range(rings)]
    verts, faces = [], []
    cols = segments + 1
    attr_values = [[] for _ in attributes]
    for i, r in enumerate(radii):
        for j in range(cols):
            a = math.radians(yaw - half_angle + 2 * half_angle * j / segments)
            x, y = cx - math.sin(a) * r, cy + math.cos(a) * r
            z = height(x, y) if height else 0.0
            if curvature:
                z -= r * r / (2 * EARTH_RADIUS)
            verts.append((x, y, z))
            for k, (_, fn) in enumerate(attributes):
                attr_values[k].append(fn(x, y, z))
    for i in range(len(radii) - 1):
        for j in range(segments):
            a, b = i * cols + j, i * cols + j + 1
            faces.append((a, b, b + cols, a + cols))
    return _smooth_object(name, verts, faces, attributes, attr_values)


def grid(name, x0, y0, x1, y1, nx, ny, height=None, attributes=()):
    verts, faces = [], []
    attr_values = [[] for _ in attributes]
    for i in range(ny + 1):
        for j in range(nx + 1):
            x, y = x0 + (x1 - x0) * j / nx, y0 + (y1 - y0) * i / ny
            z = height(x, y) if height else 0.0
            verts.append((x, y, z))
            for k, (_, fn) in enumerate(attributes):
                attr_values[k].append(fn(x, y, z))
    for i in range(ny):
        for j in range(nx):
            a = i * (nx + 1) + j
            faces.append((a, a + 1, a + nx + 2, a + nx + 1))
    return _smooth_object(name, verts, faces, attributes, attr_values)


def _smooth_object(name, verts, faces, attributes, attr_values):
    """A smooth-shaded mesh object in the scene, with one float attribute per
    (name, function) pair of `attributes` holding `attr_values`."""
    mesh = bpy.data.meshes.new(name)
    mesh.from_pydata(verts, [], faces)
    for k, (aname, _) in enumerate(attributes):
        at = mesh.attributes.new(aname, 'FLOAT', 'POINT')
        at.data.foreach_set('value', attr_values[k])
    for poly in mesh.polygons:
        poly.use_smooth = True
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    return obj


# Height fields ---------------------------------------------------------------

def fbm(x, y, scale, octaves=6, seed=0.0, rough=0.5):
    return noise.fractal(Vector((x / scale + seed, y / scale - seed, seed * 0.37)), 1.0 - rough, 2.0, octaves,
                         noise_basis='PERLIN_NEW')


def ridges(x, y, scale, octaves=7, seed=0.0, gain=2.2, offset=1.0):
    """Ridged multifractal: sharp crests and branching gullies, the look of
    water-cut rock; about 0..2."""
    return noise.ridged_multi_fractal(Vector((x / scale + seed, y / scale + seed * 0.7, seed * 0.13)), 1.0, 2.05,
                                      octaves, offset, gain, noise_basis='PERLIN_NEW')


def warp(x, y, scale, amount, seed=0.0):
    """Domain warp: bends features so none run straight."""
    v = noise.noise_vector(Vector((x / scale + seed, y / scale, seed * 1.7)), noise_basis='PERLIN_NEW')
    return x + v.x * amount, y + v.y * amount


def smoothstep(a, b, t):
    t = min(1.0, max(0.0, (t - a) / (b - a)))
    return t * t * (3 - 2 * t)


def volcano(x, y, cx, cy, height, radius, seed=0.0, crater=0.06, gully=0.08):
    """Stratovolcano: concave flanks, a small summit crater, radial gullies
    cut by ridged noise that bends with a domain warp."""
    wx, wy = warp(x, y, radius * 0.4, radius * 0.08, seed)
    dx, dy = wx - cx, wy - cy
    r = math.hypot(dx, dy) / radius
    base = height * math.exp(-2.6 * r) * (1.0 - 0.15 * r)
    if r < crater:
        base -= height * 0.04 * (1 - r / crater) ** 2
    ang = math.atan2(dy, dx)
    # Gullies run downslope: sample ridged noise in (angle, log radius).
    gu = ridges(ang * radius * 0.35, math.log(r + 0.02) * radius * 0.08, radius * 0.05, 5, seed + 3.1)
    rough = fbm(x, y, radius * 0.05, 5, seed + 7.0)
    return base + height * math.exp(-1.5 * r) * (gully * (gu - 1.0) * min(1.0, r * 3.0) + 0.01 * rough)


# Modifiers --------------------------------------------------------------------

REST = [('rest_x', lambda x, y, z: x), ('rest_y', lambda x, y, z: y), ('rest_z', lambda x, y, z: z)]


def fade_displacement(obj, centre, near, far):
    """After a displacing modifier, eases the surface back to its rest
    position (the REST attributes given to fan) between `near` and `far`
    from `centre`: a periodic displacement stays out of the distance, where
    its repeats would alias into stripes."""
    ng = bpy.data.node_groups.new('fade_' + obj.name, 'GeometryNodeTree')
    ng.inputs.new('NodeSocketGeometry', 'Geometry')
    ng.outputs.new('NodeSocketGeometry', 'Geometry')
    g = Graph(ng)
    gin, gout = g.node('NodeGroupInput'), g.node('NodeGroupOutput')
    rest = g.combine(*(g.node('GeometryNodeInputNamedAttribute', {'Name': n}, data_type='FLOAT').outputs[1]
                       for n, _ in REST))
    d = g.vec('DISTANCE', g.vec('MULTIPLY', rest, (1, 1, 0)), (centre[0], centre[1], 0.0))
    keep = g.remap(d, near, far, 1.0, 0.0, smooth=True)
    moved = g.vec('SUBTRACT', g.out('GeometryNodeInputPosition', 'Position'), rest)
    pos = g.vec('ADD', rest, g.vec('SCALE', moved, scale=keep))
    setp = g.node('GeometryNodeSetPosition', {'Geometry': gin.outputs[0], 'Position': pos})
    g.put(gout.inputs[0], setp.outputs[0])
    mod = obj.modifiers.new('fade', 'NODES')
    mod.node_group = ng
    return mod
