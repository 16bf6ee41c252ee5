"""Ground and water surfaces as fans of rings round the camera: detail where
the camera can resolve it, out to the horizon, with the Earth's curvature."""
import math
import random

import bpy
from mathutils import Vector, noise

from .nodes import Graph

EARTH_RADIUS = 6371000.0
# noise_vector() offsets its three lookups by random vectors drawn at start-up
# from a time-seeded generator: a fixed seed makes every warp the same each run.
noise.seed_set(1)


def fan(name, centre, yaw, half_angle, r0, r1, rings, segments, height=None, curvature=True, attributes=(),
        hole=False):
    """Mesh of `rings` rings growing geometrically from r0 to r1 across
    yaw +- half_angle degrees, closed at the centre unless `hole` (a fan
    beyond a nearer one). height(x, y) gives z; attributes are
    (name, fn(x, y, z)) pairs stored per vertex for shaders and scattering."""
    cx, cy = centre[0], centre[1]
    q = (r1 / r0) ** (1.0 / (rings - 1))
    radii = ([] if hole else [0.0]) + [r0 * q ** i for i in range(rings)]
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


def face_up(obj):
    """Turns a fan's faces to point up: a ray from above then enters a clear
    water surface instead of leaving it."""
    for poly in obj.data.polygons:
        poly.flip()
    return obj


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


# Erosion ---------------------------------------------------------------------

def _catmull_rom(t):
    """The weights of the four neighbouring samples at t (0..1) between the middle two."""
    t2, t3 = t * t, t * t * t
    return (0.5 * (-t3 + 2 * t2 - t), 0.5 * (3 * t3 - 5 * t2 + 2), 0.5 * (-3 * t3 + 4 * t2 + t), 0.5 * (t3 - t2))


class Relief:
    """A height field on a grid of `cell` metres, worn down by rain: droplets
    run downhill, pick up rock where they speed up and drop it where they
    slow, so ridges sharpen, gullies branch and debris fans out below them.
    Pure Python, so keep it to some 10^5 cells."""

    def __init__(self, x0, y0, x1, y1, cell, height):
        self.x0, self.y0, self.cell = x0, y0, cell
        self.nx = int((x1 - x0) / cell) + 1
        self.ny = int((y1 - y0) / cell) + 1
        # Heights in cells, so that a height difference is a slope.
        self.h = [height(x0 + i * cell, y0 + j * cell) / cell for j in range(self.ny) for i in range(self.nx)]
        self.wet = [0.0] * len(self.h)

    def erode(self, drops, seed=0, steps=60, inertia=0.3, capacity=6.0, erosion=0.25, deposition=0.2,
              evaporation=0.025, gravity=6.0, sink=None):
        """Runs `drops` droplets; below the height `sink` (a lake, the sea)
        a droplet ends and its load is lost."""
        rng = random.Random(seed)
        h, wet, nx, ny = self.h, self.wet, self.nx, self.ny
        floor = -1e30 if sink is None else sink / self.cell
        for _ in range(drops):
            x, y = rng.uniform(1, nx - 2), rng.uniform(1, ny - 2)
            dx = dy = 0.0
            speed, water, sediment = 1.0, 1.0, 0.0
            for _ in range(steps):
                i, j = int(x), int(y)
                fx, fy = x - i, y - j
                k = j * nx + i
                a, b, c, d = h[k], h[k + 1], h[k + nx], h[k + nx + 1]
                gx = (b - a) * (1 - fy) + (d - c) * fy
                gy = (c - a) * (1 - fx) + (d - b) * fx
                z = a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy
                if z < floor:
                    break
                dx, dy = dx * inertia - gx * (1 - inertia), dy * inertia - gy * (1 - inertia)
                n = math.hypot(dx, dy)
                if n < 1e-9:
                    break
                dx, dy = dx / n, dy / n
                x2, y2 = x + dx, y + dy
                if not (1 <= x2 < nx - 2 and 1 <= y2 < ny - 2):
                    break
                i2, j2 = int(x2), int(y2)
                gx2, gy2 = x2 - i2, y2 - j2
                k2 = j2 * nx + i2
                a2, b2, c2, d2 = h[k2], h[k2 + 1], h[k2 + nx], h[k2 + nx + 1]
                dz = a2 + (b2 - a2) * gx2 + (c2 - a2) * gy2 + (a2 - b2 - c2 + d2) * gx2 * gy2 - z
                cap = max(-dz, 0.01) * speed * water * capacity
                w = ((1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy)
                if dz > 0 or sediment > cap:
                    amount = min(dz, sediment) if dz > 0 else (sediment - cap) * deposition
                else:
                    amount = -min((cap - sediment) * erosion, -dz)
                sediment -= amount
                h[k] += amount * w[0]
                h[k + 1] += amount * w[1]
                h[k + nx] += amount * w[2]
                h[k + nx + 1] += amount * w[3]
                wet[k] += water
                speed = math.sqrt(max(0.0, speed * speed - dz * gravity))
                water *= 1 - evaporation
                x, y = x2, y2
        self._smooth(0.3)
        self._wetness()

    def _smooth(self, amount):
        """Blends each inner cell towards its neighbours' mean: fills the
        one-cell pits a droplet leaves where it stops."""
        h, nx = self.h, self.nx
        out = h[:]
        for j in range(1, self.ny - 1):
            for i in range(1, nx - 1):
                k = j * nx + i
                out[k] = h[k] + amount * ((h[k - 1] + h[k + 1] + h[k - nx] + h[k + nx]) * 0.25 - h[k])
        self.h = out

    def _sample(self, field, x, y):
        """Catmull-Rom between the cells: smooth across the grid lines, and
        without the terraces that eased bilinear weights leave on slopes."""
        u = min(max((x - self.x0) / self.cell, 0.0), self.nx - 1.001)
        v = min(max((y - self.y0) / self.cell, 0.0), self.ny - 1.001)
        i, j = int(u), int(v)
        wx, wy = _catmull_rom(u - i), _catmull_rom(v - j)
        cols = [min(max(i + a, 0), self.nx - 1) for a in (-1, 0, 1, 2)]
        total = 0.0
        for b, weight in zip((-1, 0, 1, 2), wy):
            row = min(max(j + b, 0), self.ny - 1) * self.nx
            total += weight * sum(w * field[row + c] for w, c in zip(wx, cols))
        return total

    def height(self, x, y):
        return self._sample(self.h, x, y) * self.cell

    def blended(self, x, y, base, near, far, side, centre_x):
        """The eroded height, handing over to the raw `base` across three
        ramps (start, end): along y at the near and the far edge, and along
        the distance from centre_x at the sides."""
        w = min(1.0, smoothstep(*near, y) + smoothstep(*far, y) + smoothstep(*side, abs(x - centre_x)))
        eroded = self.height(x, y) if w < 1.0 else 0.0
        return eroded * (1 - w) + base(x, y) * w

    def gully(self, x, y):
        """How much water runs past: about 0 on ridges, towards 1 in the
        gullies and on the debris below them."""
        return min(max(self._sample(self.wet, x, y), 0.0), 1.0)

    def _wetness(self):
        """Turns the droplets' count into gully() values, spread over a cell:
        half the ground that rain ran over gets less than 0.3, gullies near 1."""
        wet, nx = self.wet, self.nx
        spread = wet[:]
        for j in range(1, self.ny - 1):
            for i in range(1, nx - 1):
                k = j * nx + i
                spread[k] = wet[k] * 0.5 + (wet[k - 1] + wet[k + 1] + wet[k - nx] + wet[k + nx]) * 0.125
        visited = sorted(s for s in spread if s > 0) or [1.0]
        median = visited[len(visited) // 2]
        rate = math.log(1 / 0.7) / max(median, 1e-9)
        self.wet = [1.0 - math.exp(-s * rate) for s in spread]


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
