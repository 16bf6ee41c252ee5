"""Plants, stones and birds built from parameters, every variant different:
grass tufts, flowers, reeds, lily pads and water lilies, maize, pebbles, trees,
fallen leaves, twigs, fence posts, birds."""
import ast
import math
import random

import addon_utils
import bmesh
import bpy
from mathutils import Matrix, Vector, kdtree, noise


def mesh_object(name, verts, faces, material=None, smooth=True, uvs=None):
    """An object of its own in the scene, from vertices and faces."""
    mesh = bpy.data.meshes.new(name)
    mesh.from_pydata(verts, [], faces)
    if uvs is not None:
        layer = mesh.uv_layers.new()
        for poly in mesh.polygons:
            for li in poly.loop_indices:
                layer.data[li].uv = uvs[mesh.loops[li].vertex_index]
    for p in mesh.polygons:
        p.use_smooth = smooth
    if material is not None:
        mesh.materials.append(material)
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    return obj


def _blade(verts, faces, uvs, base, direction, side, length, width, bend, segments, fold=0.0, twist=0.0,
           droop_end=None):
    """A tapered strip from base along direction, curving down by `bend`
    (radians over its length); fold creases it along the midrib."""
    d = Vector(direction).normalized()
    s = Vector(side).normalized()
    pos = Vector(base)
    step = length / segments
    first = len(verts)
    for i in range(segments + 1):
        t = i / segments
        w = width * (1 - t ** 1.6) * (0.6 + 0.4 * math.sin(math.pi * min(1, t * 1.4 + 0.2)))
        rot = Matrix.Rotation(twist * t, 3, d)
        sv = rot @ s
        n = d.cross(sv).normalized()
        mid = pos + n * (w * fold)
        verts += [tuple(pos - sv * w), tuple(mid), tuple(pos + sv * w)]
        uvs += [(0.0, t), (0.5, t), (1.0, t)]
        axis = d.cross(Vector((0, 0, 1)))
        if axis.length < 1e-4:
            axis = s.copy()
        d = (Matrix.Rotation(-bend / segments, 3, axis.normalized()) @ d).normalized()
        pos = pos + d * step
    for i in range(segments):
        a = first + 3 * i
        faces += [(a, a + 1, a + 4, a + 3), (a + 1, a + 2, a + 5, a + 4)]


def grass_tuft(rng, material, blades=40, height=0.35, radius=0.08, lean=0.35, dry=None, heads=0, head_mat=None):
    """A tuft of blades; with `heads`, that many flowering stems stand above
    it, each with a loose panicle of spikelets (in `head_mat`)."""
    verts, faces, uvs = [], [], []
    for _ in range(blades):
        a = rng.uniform(0, 2 * math.pi)
        r = radius * math.sqrt(rng.random())
        base = (r * math.cos(a), r * math.sin(a), -0.02)
        out = rng.uniform(0.05, lean)
        d = (math.cos(a) * out, math.sin(a) * out, 1.0)
        side = (-math.sin(a + rng.uniform(-1, 1)), math.cos(a + rng.uniform(-1, 1)), 0.0)
        length = height * rng.uniform(0.45, 1.25)
        _blade(verts, faces, uvs, base, d, side, length, rng.uniform(0.0025, 0.005), rng.uniform(0.2, 1.6), 4,
               fold=0.3, twist=rng.uniform(-1.2, 1.2))
    hv, hf = [], []
    for _ in range(heads):
        a, r = rng.uniform(0, 2 * math.pi), radius * math.sqrt(rng.random())
        lean_ = Vector((math.cos(a) * rng.uniform(0.05, 0.3), math.sin(a) * rng.uniform(0.05, 0.3), 1.0))
        _blade(verts, faces, uvs, (r * math.cos(a), r * math.sin(a), -0.02), lean_, (-math.sin(a), math.cos(a), 0),
               height * rng.uniform(1.2, 1.9), 0.0012, rng.uniform(0.1, 0.6), 4)
        top = Vector(verts[-2])
        axis = (top - Vector(verts[-5])).normalized()
        span = rng.uniform(0.05, 0.12)
        for k in range(rng.randint(8, 16)):
            b = rng.uniform(0, 2 * math.pi)
            at = top - axis * (span * k / 16)
            d = axis * rng.uniform(0.6, 1.2) + Vector((math.cos(b), math.sin(b), 0)) * rng.uniform(0.2, 0.6)
            _blade(hv, hf, [], tuple(at), d, (-math.sin(b), math.cos(b), 0), rng.uniform(0.008, 0.02), 0.0015,
                   rng.uniform(0.0, 0.8), 2)
    tuft = mesh_object('tuft', verts, faces, material, uvs=uvs)
    if not hv:
        return tuft
    return join([tuft, mesh_object('panicles', hv, hf, head_mat or material)])


def _head(rng, pv, pf, cv, cf, top, facing, petals, petal_len, cup):
    """Petals (into pv, pf) round a centre disc (into cv, cf) at `top`, the
    flower looking along `facing`."""
    facing = Vector(facing).normalized()
    e1 = (Vector((1, 0, 0)) - facing * facing.x).normalized()
    e2 = facing.cross(e1)
    for k in range(petals):
        a = 2 * math.pi * k / petals + rng.uniform(-0.2, 0.2)
        d = e1 * math.cos(a) + e2 * math.sin(a) + facing * (cup * rng.uniform(0.6, 1.4))
        _blade(pv, pf, [], top, d, -e1 * math.sin(a) + e2 * math.cos(a), petal_len * rng.uniform(0.8, 1.2),
               petal_len * 0.45, rng.uniform(-0.3, 0.5), 2, fold=-0.2)
    first = len(cv)
    cv.append(tuple(top + facing * 0.002))
    for k in range(8):
        a = 2 * math.pi * k / 8
        cv.append(tuple(top + (e1 * math.cos(a) + e2 * math.sin(a)) * (petal_len * 0.35)))
    for k in range(8):
        cf.append((first, first + 1 + k, first + 1 + (k + 1) % 8))


def _nodding(rng, nod):
    """Up, or turned off it by up to `nod` radians in a random direction."""
    if nod <= 0:
        return Vector((0, 0, 1))
    b = rng.uniform(0, 2 * math.pi)
    return Matrix.Rotation(rng.uniform(0, nod), 3, Vector((math.cos(b), math.sin(b), 0))) @ Vector((0, 0, 1))


def _stem(rng, verts, faces, height, width=0.0016):
    """A leaning, slightly bent stem from below the ground; returns its top."""
    lean = Vector((rng.uniform(-0.25, 0.25), rng.uniform(-0.25, 0.25), 1.0))
    _blade(verts, faces, [], (0, 0, -0.02), lean, (1, 0, 0), height, width, rng.uniform(-0.4, 0.4), 4)
    # The stem's end is the last midrib vertex.
    return Vector(verts[-2])


def flower(rng, stem_mat, petal_mat, centre_mat, height=0.3, petals=5, petal_len=0.012, cup=0.6, heads=1,
           nod=0.0):
    """A stem with a head of petals round a centre; with heads > 1, side
    shoots from its upper half carry smaller heads; each head turns up to
    `nod` radians away from looking straight up."""
    verts, faces = [], []
    tops = [(_stem(rng, verts, faces, height), 1.0)]
    for _ in range(heads - 1):
        base = Vector(verts[3 * rng.randint(2, 3) + 1])
        a = rng.uniform(0, 2 * math.pi)
        _blade(verts, faces, [], base, (math.cos(a) * 0.6, math.sin(a) * 0.6, 1.0), (-math.sin(a), math.cos(a), 0),
               height * rng.uniform(0.25, 0.5), 0.0012, rng.uniform(0.0, 0.6), 3)
        tops.append((Vector(verts[-2]), rng.uniform(0.6, 0.9)))
    stem = mesh_object('stem', verts, faces, stem_mat)
    pv, pf, cv, cf = [], [], [], []
    for top, size in tops:
        _head(rng, pv, pf, cv, cf, top, _nodding(rng, nod), petals, petal_len * size, cup)
    return join([stem, mesh_object('petals', pv, pf, petal_mat), mesh_object('centre', cv, cf, centre_mat)])


def umbel(rng, stem_mat, floret_mat, height=0.4, florets=40, spread=0.03):
    """Yarrow: a stem ending in a flat-topped, slightly domed crowd of tiny
    florets on short rays, the crowd `spread` metres across its radius."""
    verts, faces = [], []
    top = _stem(rng, verts, faces, height, 0.0014)
    pv, pf, cv, cf = [], [], [], []
    tilt = _nodding(rng, 0.35)
    e1 = tilt.orthogonal().normalized()
    e2 = tilt.cross(e1)
    for _ in range(florets):
        a, r = rng.uniform(0, 2 * math.pi), spread * math.sqrt(rng.random())
        tip = top + tilt * (spread * 0.5 - (r / spread) ** 2 * spread * 0.3) + (e1 * math.cos(a) + e2 * math.sin(a)) * r
        _blade(verts, faces, [], top, tip - top, (-math.sin(a), math.cos(a), 0), (tip - top).length, 0.0005, 0.0, 1)
        _head(rng, pv, pf, cv, cf, tip, tilt, 5, rng.uniform(0.0018, 0.0026), 0.3)
    return join([mesh_object('stem', verts, faces, stem_mat), mesh_object('florets', pv, pf, floret_mat),
                 mesh_object('eyes', cv, cf, floret_mat)])


def clover(rng, stem_mat, head_mat, height=0.15, size=0.011):
    """Red clover: a low stem with a round head of upturned florets, and a
    leaf of three leaflets below it."""
    verts, faces = [], []
    top = _stem(rng, verts, faces, height, 0.0013)
    below = Vector(verts[3 * 2 + 1])
    turn = rng.uniform(0, 2 * math.pi)
    for k in range(3):
        a = turn + 2 * math.pi * k / 3
        _blade(verts, faces, [], below, (math.cos(a), math.sin(a), 0.4), (-math.sin(a), math.cos(a), 0),
               size * rng.uniform(1.2, 1.7), size * 0.6, rng.uniform(0.0, 0.6), 3, fold=0.2)
    hv, hf = [], []
    for _ in range(rng.randint(35, 55)):
        d = Vector((rng.gauss(0, 1), rng.gauss(0, 1), rng.gauss(0, 1) + 1.2)).normalized()
        _blade(hv, hf, [], top - d * (size * 0.3), d, d.orthogonal(), size * rng.uniform(0.8, 1.1), size * 0.12,
               rng.uniform(-0.3, 0.3), 2)
    return join([mesh_object('clover', verts, faces, stem_mat), mesh_object('head', hv, hf, head_mat)])


def join(objects):
    ctx = bpy.context
    for o in ctx.selected_objects:
        o.select_set(False)
    for o in objects:
        o.select_set(True)
    ctx.view_layer.objects.active = objects[0]
    bpy.ops.object.join()
    # The parts were placed in world space: keep them there, origin at 0.
    bpy.ops.object.transform_apply(location=True, rotation=True, scale=True)
    return objects[0]


def fallen_leaf(rng, material):
    """A dead leaf on the ground: cupped or curled, creased at the midrib,
    its tip lifted or tucked, each its own size and twist."""
    verts, faces, uvs = [], [], []
    a = rng.uniform(0, 6.28)
    _blade(verts, faces, uvs, (0, 0, 0.004), (math.cos(a), math.sin(a), rng.uniform(-0.05, 0.35)),
           (-math.sin(a), math.cos(a), rng.uniform(-0.3, 0.5)), rng.uniform(0.045, 0.1), rng.uniform(0.016, 0.034),
           rng.uniform(-2.2, 1.2), 6, fold=rng.uniform(-0.9, 0.9), twist=rng.uniform(-1.4, 1.4))
    return mesh_object('fallen', verts, faces, material, uvs=uvs)


def twig(rng, material, length=0.3, radius=0.004, rise=0.3):
    """A dead twig lying on the ground: a crooked tube with a side shoot or
    two, rising at a slope of up to `rise` (0: they lie flat, as roots do)."""
    verts, faces = [], []
    stem = _crooked(rng, Vector((0, 0, radius)), Vector((1, 0, 0)), length, 6, 0.5)
    _tube(verts, faces, stem, _tapering(radius, len(stem)), 5)
    for _ in range(rng.randint(0, 2)):
        base = stem[int(rng.uniform(0.3, 0.8) * 6)]
        d = Vector((rng.uniform(0.3, 1.0), rng.choice((-1, 1)) * rng.uniform(0.4, 1.0), rng.uniform(0.0, rise)))
        shoot = _crooked(rng, base, d, length * rng.uniform(0.2, 0.45), 3, 0.7)
        _tube(verts, faces, shoot, _tapering(radius * 0.6, len(shoot)), 5)
    return mesh_object('twig', verts, faces, material)


def _crooked(rng, start, direction, length, segments, crook):
    """Points of a path from `start` that turns at random by up to `crook`
    radians per segment."""
    d = direction.normalized()
    pts = [start.copy()]
    for _ in range(segments):
        pts.append(pts[-1] + d * (length / segments))
        d = (Matrix.Rotation(rng.uniform(-crook, crook), 3, 'Z') @ d).normalized()
    return pts


def _tapering(radius, n):
    """Radii narrowing to a third of `radius` over n points."""
    return [radius * (1 - 0.65 * i / (n - 1)) for i in range(n)]


def fence_post(rng, material, height=1.2, radius=0.06):
    """A split post, 0.3 m of it in the ground: an irregular polygon in
    section, swelling and narrowing, its top sawn at a slant."""
    sides, rings = rng.randint(5, 8), 8
    seed = rng.uniform(0, 100)
    slant = rng.uniform(-0.12, 0.12)
    verts, faces = [], []
    for i in range(rings + 1):
        t = i / rings
        for k in range(sides):
            a = 2 * math.pi * k / sides + rng.uniform(-0.1, 0.1)
            r = radius * (1 + 0.25 * noise.noise(Vector((math.cos(a), math.sin(a), t * 2 + seed))))
            cut = slant * math.cos(a) * radius * 4 if i == rings else 0.0
            verts.append((r * math.cos(a), r * math.sin(a), -0.3 + (height + 0.3) * t + cut))
    for i in range(rings):
        for k in range(sides):
            a, b = i * sides + k, i * sides + (k + 1) % sides
            faces.append((a, b, b + sides, a + sides))
    faces.append(tuple(rings * sides + k for k in range(sides)))
    return mesh_object('post', verts, faces, material, smooth=False)


def pebble(rng, material, size=0.05, flat=0.55, angular=False):
    """A water-worn pebble, or with `angular` a freshly broken stone: fewer,
    flat facets and a lumpier outline."""
    bpy.ops.mesh.primitive_ico_sphere_add(subdivisions=2 if angular else 3, radius=1.0)
    obj = bpy.context.active_object
    seed = rng.uniform(0, 100)
    sx, sy, sz = rng.uniform(0.7, 1.3), rng.uniform(0.6, 1.1), rng.uniform(flat * 0.6, flat * 1.3)
    lump = 0.4 if angular else 0.22
    for v in obj.data.vertices:
        p = v.co
        n = noise.noise(p * 1.3 + Vector((seed, 0, 0)), noise_basis='PERLIN_NEW')
        n2 = noise.noise(p * 3.5 + Vector((0, seed, 0)), noise_basis='PERLIN_NEW')
        r = 1.0 + lump * n + 0.05 * n2
        v.co = Vector((p.x * sx * r, p.y * sy * r, max(p.z * sz * r, -0.25 * sz))) * size
    for p in obj.data.polygons:
        p.use_smooth = not angular
    obj.data.materials.append(material)
    obj.name = 'pebble'
    return obj


def _curve(base, direction, bend, axis, length, segments):
    """Points of a stalk from base, turning by `bend` radians about the
    horizontal `axis` over its length, evenly spaced along it."""
    pts, d, p = [], Vector(direction).normalized(), Vector(base)
    turn = Matrix.Rotation(bend / segments, 3, Vector(axis).normalized())
    for _ in range(segments + 1):
        pts.append(p.copy())
        d = (turn @ d).normalized()
        p = p + d * (length / segments)
    return pts


def _along(pts, t):
    """The point at fraction t of a polyline of evenly spaced points."""
    f = max(0.0, min(1.0, t)) * (len(pts) - 1)
    i = min(int(f), len(pts) - 2)
    return pts[i].lerp(pts[i + 1], f - i)


def reed(rng, stem_mat, head_mat=None, height=1.6, leaves=3):
    """A cattail: a round stem curving its own way, topped by a brown head
    (the thin spike above it sometimes broken off) or by nothing, and strap
    leaves arching out from the base, a few bent right over."""
    verts, faces, uvs = [], [], []
    a = rng.uniform(0, 2 * math.pi)
    lean = Vector((math.cos(a) * rng.uniform(0.0, 0.15), math.sin(a) * rng.uniform(0.0, 0.15), 1.0))
    b = rng.uniform(0, 2 * math.pi)
    bend = rng.uniform(0.0, 0.45) if rng.random() > 0.1 else rng.uniform(0.7, 1.3)
    stem = _curve((0, 0, -0.3), lean, bend, (math.cos(b), math.sin(b), 0.0), height, 24)
    if head_mat is not None:
        spike = rng.uniform(0.04, 0.16) if rng.random() > 0.3 else 0.0
        length, radius = rng.uniform(0.09, 0.22), rng.uniform(0.008, 0.016)
        top = 1.0 - (spike + 0.01) / height
        # The head follows the stem below the spike, fat in the middle; a
        # broken spike leaves the stem ending in the head.
        head = [_along(stem, top - length / height * k / 8) for k in range(9)]
        if spike == 0.0:
            stem = [p for p in stem if (p - stem[0]).length < (head[0] - stem[0]).length] + [head[0]]
    r0 = rng.uniform(0.003, 0.0055)
    _tube(verts, faces, stem, [r0 * (1 - 0.55 * i / 24) for i in range(len(stem))], 5)
    uvs += [(0.5, 0.5)] * len(verts)
    for _ in range(leaves):
        c = rng.uniform(0, 2 * math.pi)
        out = rng.uniform(0.1, 0.6)
        _blade(verts, faces, uvs, (rng.uniform(-0.02, 0.02), rng.uniform(-0.02, 0.02), rng.uniform(-0.3, 0.05)),
               (math.cos(c) * out, math.sin(c) * out, 1.0), (-math.sin(c), math.cos(c), 0),
               height * rng.uniform(0.45, 1.05), rng.uniform(0.006, 0.013),
               rng.uniform(0.2, 1.4) if rng.random() > 0.25 else rng.uniform(2.0, 3.2), 8,
               fold=rng.uniform(0.15, 0.5), twist=rng.uniform(-2.0, 2.0))
    parts = [mesh_object('reed', verts, faces, stem_mat, uvs=uvs)]
    if head_mat is not None:
        hv, hf = [], []
        _tube(hv, hf, head, [radius * max(0.35, math.sin(math.pi * k / 8)) ** 0.35 for k in range(9)], 8)
        parts.append(mesh_object('head', hv, hf, head_mat))
    return join(parts)


def lily_pad(rng, material, radius=0.13, lift=0.0):
    """A water-lily leaf: a round blade slit to its centre, the lobes apart
    or overlapping, the edge wavy and curled up here and there, an old leaf
    now and then bitten; lift raises it above its neighbours. UV u runs out
    from the centre, v round it, for the veins."""
    notch = rng.uniform(-0.08, 0.45)  # below zero the lobes overlap
    rot = rng.uniform(0, 2 * math.pi)
    curl = rng.uniform(0.0, 0.5) ** 2 * radius
    bite = rng.uniform(0, 2 * math.pi) if rng.random() < 0.3 else None
    wavy = rng.uniform(0.02, 0.07)
    seed = rng.uniform(0, 50)
    n, rings = 48, (0.25, 0.5, 0.75, 0.9, 1.0)
    verts, uvs, faces = [(0.0, 0.0, lift + 0.003)], [(0.0, 0.0)], []
    for ring in rings:
        for k in range(n + 1):
            t = k / n
            a = notch / 2 + (2 * math.pi - notch) * t + rot
            r = 1 + wavy * noise.noise(Vector((math.cos(a) * 2 + seed, math.sin(a) * 2, 0)))
            if bite is not None:
                r -= 0.3 * max(0.0, math.cos(a - bite)) ** 12
            up = max(0.0, noise.noise(Vector((math.cos(a) * 1.3, math.sin(a) * 1.3, seed)))) * curl * ring ** 4
            verts.append((math.cos(a) * radius * ring * r, math.sin(a) * radius * ring * r,
                          lift + 0.002 + up * 2.5 + 0.003 * t))
            uvs.append((ring, t))
    for k in range(n):
        faces.append((0, 1 + k, 2 + k))
        for i in range(len(rings) - 1):
            a, b = 1 + i * (n + 1) + k, 1 + (i + 1) * (n + 1) + k
            faces.append((a, b, b + 1, a + 1))
    return mesh_object('lily_pad', verts, faces, material, uvs=uvs)


def water_lily(rng, petal_mat, centre_mat, size=0.06):
    """A white water-lily flower afloat: whorls of cupped petals, the inner
    ones more upright, round a yellow heart."""
    verts, faces, uvs = [], [], []
    for w, (count, rise) in enumerate(((rng.randint(8, 11), 0.25), (rng.randint(7, 10), 0.8), (6, 1.6))):
        turn = rng.uniform(0, 2 * math.pi)
        for k in range(count):
            a = turn + 2 * math.pi * k / count + rng.uniform(-0.15, 0.15)
            length = size * (1.0 - 0.18 * w) * rng.uniform(0.85, 1.1)
            _blade(verts, faces, uvs, (0, 0, 0.004 + 0.004 * w), (math.cos(a), math.sin(a), rise * rng.uniform(0.8, 1.2)),
                   (-math.sin(a), math.cos(a), 0), length, length * 0.22, rng.uniform(-0.6, -0.1), 4, fold=-0.25)
    petals = mesh_object('petals', verts, faces, petal_mat)
    bpy.ops.mesh.primitive_uv_sphere_add(segments=10, ring_count=6, radius=size * 0.18, location=(0, 0, 0.012))
    heart = bpy.context.active_object
    heart.scale.z = 0.5
    heart.data.materials.append(centre_mat)
    return join([petals, heart])


# Across a keeled blade: a narrow band either side of the midrib, so that the
# fold there shades as a crease and not as a soft bend.
KEEL_ACROSS = (-1.0, -0.55, -0.12, 0.0, 0.12, 0.55, 1.0)


def _strip(verts, faces, uvs, pts, sides, widths, curls, across=5, margins=None, keel=0.0):
    """A leaf along the points `pts`: `sides` point across it, `widths` are
    (left, right) half widths and `curls` roll the cross-section into an arc
    (radians from midrib to edge), so that dry leaves curl up at the edges.
    `margins` (left, right) lift the edges off the blade's face, most at the
    very edge, for margins that wave. With `keel` the two halves fold up
    from the midrib, each edge raised by that share of its half width (the
    blade then has the seven points of KEEL_ACROSS across it)."""
    first = len(verts)
    n = len(pts)
    if keel:
        across = len(KEEL_ACROSS)
        cross = [(u, (u + 1.0) / 2.0) for u in KEEL_ACROSS]
    else:
        cross = [(-1.0 + 2.0 * k / (across - 1), k / (across - 1)) for k in range(across)]
    for i in range(n):
        d = (pts[min(i + 1, n - 1)] - pts[max(i - 1, 0)]).normalized()
        s = sides[i]
        up = d.cross(s).normalized()
        c = curls[i]
        for u, uv in cross:
            w = widths[i][0] if u < 0 else widths[i][1]
            if abs(c) < 1e-3:
                off = s * (u * w)
            else:
                off = s * (math.sin(c * u) / c * w) + up * ((1 - math.cos(c * u)) / c * w)
            if margins is not None:
                off = off + up * (margins[i][0 if u < 0 else 1] * u * u)
            if keel:
                off = off + up * (keel * abs(u) * w)
            verts.append(tuple(pts[i] + off))
            uvs.append((uv, i / (n - 1)))
    for i in range(n - 1):
        a, b = first + i * across, first + (i + 1) * across
        for k in range(across - 1):
            faces.append((a + k, a + k + 1, b + k + 1, b + k))


def _ruffled(pts, sides, widths, curls, length, ruffle, spin, curl, spacing=0.008):
    """A leaf's points, sides, widths and curls resampled every `spacing`
    metres, and the margins' lift there: each margin waves up and down by
    up to `ruffle` times the half width, unevenly, more in some stretches
    than others, its wavelength and phase following from the leaf's spin
    and curl (so that no random draws are added)."""
    sub = max(1, int(length / (len(pts) - 1) / spacing))
    waves = [(0.05 + 0.06 * ((spin * k) % 1.0), curl * 37.0 * k) for k in (13.7, 7.3)]
    out = [], [], [], [], []
    n = (len(pts) - 1) * sub
    for i in range(n + 1):
        a = min(i // sub, len(pts) - 2)
        f = i / sub - a
        w = tuple(widths[a][k] * (1 - f) + widths[a + 1][k] * f for k in range(2))
        out[0].append(pts[a].lerp(pts[a + 1], f))
        out[1].append(sides[a].lerp(sides[a + 1], f).normalized())
        out[2].append(w)
        out[3].append(curls[a] * (1 - f) + curls[a + 1] * f)
        t = i / n
        out[4].append(tuple(ruffle * w[k] * math.sin(6.2832 * t * length / wave + phase)
                            * max(0.0, math.sin(6.2832 * t * length / (wave * 4.3) + phase * 1.7))
                            for k, (wave, phase) in enumerate(waves)))
    return out


def _maize_leaf(rng, verts, faces, uvs, base, azimuth, length, width, segments=16, ruffle=0.0,
                droop=(1.8, 3.4), breaks=0.5, spin=3.5, keel=0.0, roll=(0.05, 0.8)):
    """A withered maize leaf: out and up from its node, arching over and
    drooping (turning by `droop`, a range in radians, over its length),
    broken part way on a share `breaks` of leaves so that the rest hangs;
    twisted by up to `spin` radians, its edges rolled in by an angle in the
    range `roll` (radians from midrib to edge at mid-leaf), with bites torn out of its edges and a ragged tip; with
    `ruffle`, its margins waving (see _ruffled); folded along its midrib by
    `keel` (see _strip)."""
    rise = rng.uniform(0.15, 0.9)
    d = Vector((math.cos(azimuth) * math.cos(rise), math.sin(azimuth) * math.cos(rise), math.sin(rise)))
    droop = rng.uniform(*droop)
    broken = rng.uniform(0.2, 0.75) if rng.random() < breaks else None
    snap = rng.uniform(1.3, 2.6)
    spin = rng.uniform(-spin, spin)
    curl = rng.uniform(*roll)
    step = length / segments
    p = Vector(base)
    twist = 0.0
    axis = Vector((-math.sin(azimuth), math.cos(azimuth), 0.0))
    pts, sides, widths, curls = [], [], [], []
    for i in range(segments + 1):
        t = i / segments
        horizontal = d.cross(Vector((0, 0, 1)))
        if horizontal.length > 1e-3:
            axis = horizontal.normalized()
        pts.append(p.copy())
        sides.append(Matrix.Rotation(twist, 3, d) @ -axis)
        w = width * (0.5 + 0.5 * math.sin(math.pi * min(1.0, t * 1.6 + 0.1))) * (1 - t ** 1.4)
        torn = [rng.uniform(0.15, 0.6) if rng.random() < 0.18 else 1.0 for _ in range(2)]
        widths.append((w * torn[0], w * torn[1]))
        curls.append(curl * (0.4 + t) + rng.gauss(0, 0.1))
        bend = droop / segments * (0.4 + 1.2 * t)
        if broken is not None and t <= broken < t + 1 / segments:
            bend += snap
        if d.z > -0.97:
            d = (Matrix.Rotation(-bend, 3, axis) @ d).normalized()
        d = (Matrix.Rotation(rng.gauss(0, 0.06), 3, Vector((0, 0, 1))) @ d).normalized()
        twist += spin / segments + rng.gauss(0, 0.12)
        p = p + d * step
        if p.z < 0.02:
            # A leaf that reaches the ground lies along it.
            d = Vector((d.x, d.y, max(d.z, 0.0))).normalized() if d.xy.length > 1e-3 else Vector((1, 0, 0))
            p.z = 0.02
    margins = None
    if ruffle:
        pts, sides, widths, curls, margins = _ruffled(pts, sides, widths, curls, length, ruffle, spin, curl)
    _strip(verts, faces, uvs, pts, sides, widths, curls, margins=margins, keel=keel)


def _tube(verts, faces, centres, radii, sides=8, uvs=None):
    """A closed-around tube through `centres` with one radius each; with
    `uvs`, u runs round it and v along it."""
    first = len(verts)
    n = len(centres)
    for i, c in enumerate(centres):
        d = (centres[min(i + 1, n - 1)] - centres[max(i - 1, 0)]).normalized()
        e1 = d.orthogonal().normalized()
        e2 = d.cross(e1)
        for k in range(sides):
            a = 2 * math.pi * k / sides
            verts.append(tuple(c + (e1 * math.cos(a) + e2 * math.sin(a)) * radii[i]))
            if uvs is not None:
                uvs.append((k / sides, i / (n - 1)))
    for i in range(n - 1):
        for k in range(sides):
            a = first + i * sides + k
            b = first + i * sides + (k + 1) % sides
            faces.append((a, b, b + sides, a + sides))


def _ear(rng, base, direction, kernel_mat, husk_mat):
    """A ripe ear on its shank: a tapering cob of kernels in papery husks,
    closed to a twisted point or split open and peeled back from the tip."""
    axis = Vector(direction).normalized()
    e1 = axis.orthogonal().normalized()
    e2 = axis.cross(e1)
    length, radius = rng.uniform(0.14, 0.22), rng.uniform(0.018, 0.025)
    rings = 10

    def core(t):
        return radius * (0.8 + 0.2 * math.sin(math.pi * min(1.0, t + 0.3))) * (1 - 0.75 * t ** 3)

    cv, cf, cu = [], [], []
    _tube(cv, cf, [base + axis * (length * i / rings) for i in range(rings + 1)],
          [core(i / rings) for i in range(rings + 1)], 10, cu)
    parts = [mesh_object('cob', cv, cf, kernel_mat, uvs=cu)]
    hv, hf, hu, seeds = [], [], [], []
    opened = rng.random() < 0.4
    husks = rng.randint(5, 7)
    for j in range(husks):
        phi = 2 * math.pi * j / husks + rng.uniform(-0.3, 0.3)
        half = math.pi / husks * rng.uniform(1.1, 1.5)
        reach = rng.uniform(0.55, 0.95) if opened else rng.uniform(1.05, 1.25)
        flare = rng.uniform(1.5, 4.0) if opened else 0.0
        pts, sides, widths, curls = [], [], [], []
        steps = 9
        for i in range(steps + 1):
            t = reach * i / steps
            r = core(min(t, 1.0)) * 1.12 * (1 - 4.0 * max(0.0, t - 0.95)) + radius * 0.06 * j
            r += radius * flare * max(0.0, t / reach - 0.55) ** 2
            out = e1 * math.cos(phi) + e2 * math.sin(phi)
            pts.append(base + axis * (length * t) + out * max(r, radius * 0.05))
            sides.append(axis.cross(out).normalized())
            w = r * math.sin(half) * (1 - 0.7 * (i / steps) ** 2) + 0.002
            widths.append((w, w))
            curls.append(half * 0.8)
        before = len(hv)
        _strip(hv, hf, hu, pts, sides, widths, curls, across=3)
        seeds += [rng.random()] * (len(hv) - before)
    husk = mesh_object('husk', hv, hf, husk_mat, uvs=hu)
    husk.data.attributes.new('seed', 'FLOAT', 'POINT').data.foreach_set('value', seeds)
    parts.append(husk)
    return parts


def maize(rng, stalk_mat, leaf_mat, kernel_mat, husk_mat=None, height=2.2, ruffle=0.0,
          lengths=(0.6, 1.0), widths=(0.035, 0.048), lost=(0.0, 0.25), droop=(1.8, 3.4), breaks=0.5, spin=3.5,
          sheaths=0.0, keel=0.0, roll=(0.05, 0.8), tassel=0.0025, tassel_mat=None):
    """A dry maize plant after the harvest: a leaning, bending stalk with its
    nodes, sometimes snapped so that its top hangs; withered leaves arching,
    broken, curled and torn; a dry tassel or its stump; on some plants one or
    two ears left on their shanks. Each leaf gets its own random number in
    the point attribute 'seed' for its material. `ruffle` waves the leaves'
    margins (see _ruffled). Leaves are `lengths` long and `widths` half wide
    (ranges, in metres), the plant has lost a share in the range `lost` of
    them, and `droop`, `breaks` and `spin` shape them (see _maize_leaf). With `sheaths`, each leaf's sheath wraps
    that share of the internode above its node, split down one side; `keel`
    folds each leaf along its midrib (see _strip) and `roll` rolls its edges
    in (see _maize_leaf); the tassel's branches are `tassel` metres half wide,
    of `tassel_mat` if given (else of the leaves' material)."""
    husk_mat = husk_mat or leaf_mat
    lean = Vector((rng.gauss(0, 0.07), rng.gauss(0, 0.07), 1.0)).normalized()
    curve_axis = Vector((math.cos(rng.uniform(0, 6.28)), math.sin(rng.uniform(0, 6.28)), 0.0)).normalized()
    curve = rng.uniform(-0.3, 0.3)
    nodes = rng.randint(13, 17)
    snapped = rng.randint(nodes // 2, nodes - 2) if rng.random() < 0.12 else None
    pts = []
    d = lean.copy()
    p = Vector((0, 0, -0.05))
    for i in range(nodes + 1):
        pts.append(p.copy())
        d = (Matrix.Rotation(curve / nodes, 3, curve_axis) @ d).normalized()
        if snapped is not None and i == snapped:
            d = (Matrix.Rotation(rng.uniform(2.0, 2.6), 3, curve_axis) @ d).normalized()
        # Internodes are short at the foot and longest in the middle.
        t = i / nodes
        p = p + d * (height / nodes * (0.55 + 0.9 * math.sin(math.pi * min(1.0, t * 1.2 + 0.1))) / 1.2)
    base_r = rng.uniform(0.011, 0.016)
    centres, radii = [], []
    for i in range(nodes):
        for f in (0.0, 0.12, 0.5):
            centres.append(pts[i].lerp(pts[i + 1], f))
            radii.append(base_r * (1 - 0.55 * (i + f) / nodes) * (1.12 if f == 0.0 else 1.0))
    centres.append(pts[-1])
    radii.append(base_r * 0.4)
    sv, sf, su = [], [], []
    _tube(sv, sf, centres, radii, 8, su)
    parts = [mesh_object('stalk', sv, sf, stalk_mat, uvs=su)]
    lv, lf, lu, seeds = [], [], [], []
    phase = rng.uniform(0, math.pi)
    lost = rng.uniform(*lost)
    for k in range(1, nodes):
        if rng.random() < lost:
            continue
        a = phase + math.pi * k + rng.gauss(0, 0.35)  # alternate sides
        t = k / nodes
        length = rng.uniform(*lengths) * (1.0 - 0.6 * max(0.0, t - 0.6))
        if rng.random() < 0.12:
            length *= rng.uniform(0.25, 0.5)  # torn off short
        before = len(lv)
        _maize_leaf(rng, lv, lf, lu, pts[k] + Vector((0, 0, 0.02)), a, length, rng.uniform(*widths),
                    ruffle=ruffle, droop=droop, breaks=breaks, spin=spin, keel=keel, roll=roll)
        if sheaths:
            r = base_r * (1 - 0.55 * k / nodes) * 1.3
            _tube(lv, lf, [pts[k].lerp(pts[k + 1], sheaths * f / 3) for f in range(4)],
                  [r, r * 1.02, r * 1.06, r * 1.2], 7, lu)
        seeds += [rng.random()] * (len(lv) - before)
    if snapped is None:
        top = pts[-1]
        if rng.random() < 0.75:
            tv, tf, tu = ([], [], []) if tassel_mat else (lv, lf, lu)
            for _ in range(rng.randint(4, 9)):
                a = rng.uniform(0, 2 * math.pi)
                before = len(tv)
                _blade(tv, tf, tu, tuple(top), (math.cos(a) * 0.5, math.sin(a) * 0.5, 1.0),
                       (-math.sin(a), math.cos(a), 0), rng.uniform(0.12, 0.3), tassel, rng.uniform(0.8, 2.5), 4)
                branch_seeds = [rng.random()] * (len(tv) - before)
                if tv is lv:
                    seeds += branch_seeds
            if tassel_mat:
                parts.append(mesh_object('tassel', tv, tf, tassel_mat, uvs=tu))
    leaves = mesh_object('leaves', lv, lf, leaf_mat, uvs=lu)
    leaves.data.attributes.new('seed', 'FLOAT', 'POINT').data.foreach_set('value', seeds)
    parts.append(leaves)
    for _ in range(rng.choice((0, 1, 1, 1, 2))):
        i = int(nodes * rng.uniform(0.35, 0.55))
        a = rng.uniform(0, 2 * math.pi)
        # Ripe ears hang from their shanks; a few still point up.
        droop = rng.uniform(1.8, 2.9) if rng.random() < 0.7 else rng.uniform(0.4, 0.9)
        out = Vector((math.cos(a), math.sin(a), 0.0))
        direction = out * math.sin(droop) + Vector((0, 0, math.cos(droop)))
        parts += _ear(rng, pts[i] + out * 0.035, direction, kernel_mat, husk_mat)
    return join(parts)


def stubble(rng, stalk_mat, leaf_mat):
    """What the harvester left of a maize plant: a stalk cut off a hand or
    two above the ground, a leaf or two hanging from it, and a few dead
    leaves lying round its foot."""
    height = rng.uniform(0.08, 0.4)
    lean = Vector((rng.gauss(0, 0.25), rng.gauss(0, 0.25), 1.0)).normalized()
    r = rng.uniform(0.009, 0.014)
    sv, sf, su = [], [], []
    _tube(sv, sf, [Vector((0, 0, -0.05)) + lean * (height * i / 3) for i in range(4)], [r * 1.1, r, r, r], 7, su)
    lv, lf, lu, seeds = [], [], [], []
    for k in range(rng.randint(0, 4)):
        before = len(lv)
        if k < 2 and rng.random() < 0.5:
            _maize_leaf(rng, lv, lf, lu, lean * (height * rng.uniform(0.3, 0.9)), rng.uniform(0, 6.28),
                        rng.uniform(0.2, 0.5), rng.uniform(0.03, 0.05), 8)
        else:
            a = rng.uniform(0, 6.28)
            _maize_leaf(rng, lv, lf, lu, Vector((math.cos(a), math.sin(a), 0.0)) * rng.uniform(0.05, 0.3), a,
                        rng.uniform(0.25, 0.7), rng.uniform(0.03, 0.05), 8)
        seeds += [rng.random()] * (len(lv) - before)
    parts = [mesh_object('stub', sv, sf, stalk_mat, uvs=su)]
    if lv:
        leaves = mesh_object('litter', lv, lf, leaf_mat, uvs=lu)
        leaves.data.attributes.new('seed', 'FLOAT', 'POINT').data.foreach_set('value', seeds)
        parts.append(leaves)
    return join(parts)


def bird(rng, material, span=0.9):
    """A gull-like bird in one moment of its wingbeat: the wing angle, bend at
    the wrist and tail spread differ from bird to bird."""
    up = rng.uniform(-0.5, 0.9)          # shoulder angle
    wrist = rng.uniform(-0.7, 0.3)       # hand bend
    sweep = rng.uniform(-0.1, 0.35)
    half = span / 2
    verts, faces = [], []
    body = [(0, -0.22, 0), (0.05, -0.05, 0.01), (0.04, 0.12, 0.0), (0, 0.2, 0.0), (-0.04, 0.12, 0),
            (-0.05, -0.05, 0.01), (0, -0.02, 0.04), (0, -0.02, -0.035)]
    verts += [(x * span, y * span, z * span) for x, y, z in body]
    faces += [(0, 1, 6), (1, 2, 6), (2, 3, 6), (3, 4, 6), (4, 5, 6), (5, 0, 6),
              (1, 0, 7), (2, 1, 7), (3, 2, 7), (4, 3, 7), (5, 4, 7), (0, 5, 7)]
    # Tail
    tail = rng.uniform(0.03, 0.07) * span
    b = len(verts)
    verts += [(0, -0.2 * span, 0), (tail, -0.32 * span, 0), (-tail, -0.32 * span, 0)]
    faces.append((b, b + 1, b + 2))
    for sgn in (1, -1):
        shoulder = Vector((0.04 * span * sgn, 0.04 * span, 0.01 * span))
        elbow = shoulder + Vector((sgn * math.cos(up) * half * 0.45, -sweep * half * 0.2, math.sin(up) * half * 0.45))
        tip_dir = Vector((sgn * math.cos(up + wrist), -sweep - 0.35, math.sin(up + wrist)))
        tip = elbow + tip_dir.normalized() * half * 0.55
        chord = 0.16 * span
        b = len(verts)
        verts += [tuple(shoulder + Vector((0, 0.02 * span, 0))), tuple(shoulder - Vector((0, chord, 0))),
                  tuple(elbow + Vector((0, 0.01 * span, 0))), tuple(elbow - Vector((0, chord * 0.8, 0))),
                  tuple(tip)]
        faces += [(b, b + 1, b + 3, b + 2), (b + 2, b + 3, b + 4)]
    return mesh_object('bird', verts, faces, material, smooth=False)


# Trees from the bundled Sapling generator -----------------------------------

_PRESETS = '/usr/share/blender/scripts/addons/add_curve_sapling/presets/'


def tree(preset, seed, bark_mat, leaf_mat, gaps=None, clumps=None, strays=None, bare=None, masses=None,
         bare_boughs=None, **overrides):
    """A Sapling tree from one of its presets, with our seed and overrides;
    returns the trunk (a curve with bevel) with its leaves parented to it,
    both at the origin. gaps = (size in metres, share 0..1): that share of
    the leaves taken out where a noise of that size is lowest, so that the
    crown opens in holes and bays between irregular masses. clumps = (size
    in metres, share 0..1, pull 0..1): the leaves gather round centres about
    that far apart into rounded clusters of uneven size, the share farthest
    from any centre taken out and the rest drawn that part of the way in.
    masses = (size, share, pull): the same gathering at a larger size, done
    before clumps, so that the clusters make up a few big masses in turn.
    strays = (size in metres, share 0..1): that share of the leaves with
    the fewest others within about that size taken out, so that no lone
    tufts and cards stand off the crown. bare = reach in metres: twigs (the
    last level's branches) with no leaf left within that reach are taken
    away, so that hollows opened in the foliage hold limbs and boughs, not a
    litter of bare twigs. bare_boughs = reach in metres: then boughs (the
    level before the twigs) with no leaf left within that reach go too, so
    that no bough stands out of the crown stripped."""
    addon_utils.enable('add_curve_sapling', default_set=True)
    with open(_PRESETS + preset + '.py') as f:
        settings = ast.literal_eval(f.read().split('\n', 1)[1])
    settings.update(seed=seed, showLeaves=True, useArm=False, makeMesh=False, limitImport=False)
    settings.update(overrides)
    before = set(bpy.data.objects)
    bpy.ops.curve.tree_add(**{k: v for k, v in settings.items() if k != 'limitImport'})
    made = [o for o in bpy.data.objects if o not in before]
    # With prune on, Sapling also draws its pruning envelope as a curve.
    for o in [o for o in made if o.type == 'CURVE' and o.data.name.startswith('envelope')]:
        made.remove(o)
        bpy.data.objects.remove(o)
    trunk = next(o for o in made if o.type == 'CURVE')
    trunk.data.materials.append(bark_mat)
    leaves = [o for o in made if o.type == 'MESH']
    per_leaf = {'hex': 2}.get(settings.get('leafShape'), 1)
    if (gaps, clumps, strays, masses) != (None, None, None, None):
        for o in leaves:
            _thin_leaves(o.data, per_leaf, gaps, clumps, strays, masses)
    if (bare, bare_boughs) != (None, None):
        kept = [c for o in leaves for c in _leaf_centres(o.data, per_leaf)]
        # The last level's splines (twigs) first, then the level before (boughs).
        for last, reach in ((1, bare), (2, bare_boughs)):
            if reach is not None:
                _drop_bare_branches(trunk.data, settings['curveRes'][settings['levels'] - last] + 1, kept, reach)
    rng = random.Random(seed)
    for o in leaves:
        o.data.materials.clear()
        o.data.materials.append(leaf_mat)
        for p in o.data.polygons:
            p.use_smooth = False
        # A random number per leaf, for materials that tint leaf by leaf.
        each = [rng.random() for _ in range(len(o.data.polygons) // per_leaf + 1)]
        at = o.data.attributes.new('leaf', 'FLOAT', 'FACE')
        at.data.foreach_set('value', [each[i // per_leaf] for i in range(len(o.data.polygons))])
    return trunk, leaves


def _thin_leaves(mesh, per_leaf, gaps, clumps, strays, masses):
    """Open one leaf mesh's gaps, gather its masses and clumps and drop its
    strays (as tree describes them; None skips one), deleting in one pass
    the leaves they take out."""
    everyone = _leaf_centres(mesh, per_leaf)
    centres = dict(enumerate(everyone))
    if gaps is not None:
        _open_gaps(centres, *gaps)
    for gathering in (masses, clumps):
        if gathering is not None:
            _gather_clumps(mesh, per_leaf, centres, *gathering)
    if strays is not None:
        _drop_strays(centres, *strays)
    if len(centres) < len(everyone):
        _delete_leaves(mesh, per_leaf, [k for k in range(len(everyone)) if k not in centres])


def _leaf_centres(mesh, per_leaf):
    """The centre of each leaf's first face, a leaf being a run of
    `per_leaf` faces."""
    centres = [0.0] * (len(mesh.polygons) * 3)
    mesh.polygons.foreach_get('center', centres)
    step = 3 * per_leaf
    return [Vector(centres[i:i + 3]) for i in range(0, step * (len(mesh.polygons) // per_leaf), step)]


def _lowest_out(centres, values, share):
    """Take out of `centres` (leaf index: centre) the `share` of leaves
    whose value (leaf index: value) is lowest."""
    if not values:
        return
    cut = sorted(values.values())[int(share * (len(values) - 1))]
    for k, v in values.items():
        if v < cut:
            del centres[k]


def _open_gaps(centres, size, share):
    """Take out the `share` of leaves whose centre lies lowest in a
    two-octave noise of feature size `size`."""
    def openness(centre):
        at = centre / size
        return noise.noise(at) + 0.5 * noise.noise(at * 2.1 + Vector((5.2, 1.3, 7.7)))
    _lowest_out(centres, {k: openness(c) for k, c in centres.items()}, share)


def _gather_clumps(mesh, per_leaf, centres, size, share, pull):
    """Draw leaves towards the nearest of Voronoi centres `size` apart, each
    centre's reach scaled by its own random factor so clusters differ in
    size; take out the `share` of leaves lying farthest out for their reach."""
    targets, closeness = {}, {}
    for k, c in centres.items():
        distances, points = noise.voronoi(c / size)
        nearest = points[0]
        grow = 1.0 + 0.45 * noise.cell(nearest * 1.37 + Vector((3.1, 7.9, 1.7)))
        targets[k] = nearest * size
        closeness[k] = -distances[0] / grow
    _lowest_out(centres, closeness, share)
    polys, verts = mesh.polygons, mesh.vertices
    for k, c in centres.items():
        shift = (targets[k] - c) * pull
        for v in {v for i in range(per_leaf * k, per_leaf * (k + 1)) for v in polys[i].vertices}:
            verts[v].co += shift
        centres[k] = c + shift


def _delete_leaves(mesh, per_leaf, doomed):
    """Delete the leaves whose indices are in `doomed`."""
    bm = bmesh.new()
    bm.from_mesh(mesh)
    bm.faces.ensure_lookup_table()
    faces = [bm.faces[i] for k in doomed for i in range(per_leaf * k, per_leaf * (k + 1))]
    bmesh.ops.delete(bm, geom=faces, context='FACES')
    bm.to_mesh(mesh)
    bm.free()


def _drop_strays(centres, size, share):
    """Take out the `share` of leaves with the fewest others in the cube of
    three grid cells a side around their own cell, a cell being a third of
    `size`."""
    cell = size / 3.0
    keys = {k: tuple(math.floor(x / cell) for x in c) for k, c in centres.items()}
    counts = {}
    for key in keys.values():
        counts[key] = counts.get(key, 0) + 1
    around = {(x, y, z): sum(counts.get((x + i, y + j, z + k), 0)
                             for i in (-1, 0, 1) for j in (-1, 0, 1) for k in (-1, 0, 1))
              for x, y, z in counts}
    _lowest_out(centres, {k: around[key] for k, key in keys.items()}, share)


def _drop_bare_branches(curve, most_points, leaf_centres, reach):
    """Remove the splines of at most `most_points` points none of whose
    points has a leaf centre within `reach`."""
    if not leaf_centres:
        return
    near = kdtree.KDTree(len(leaf_centres))
    for k, c in enumerate(leaf_centres):
        near.insert(c, k)
    near.balance()

    def leafless(spline):
        return all(near.find(p.co)[2] > reach for p in spline.bezier_points)
    for spline in [s for s in curve.splines if len(s.bezier_points) <= most_points and leafless(s)]:
        curve.splines.remove(spline)


def tree_mesh(preset, seed, bark_mat, leaf_mat, flare=0.0, gnarl=0.0, **overrides):
    """The same tree as one mesh object (trunk converted), ready to instance;
    with flare > 0 the foot of the trunk spreads into buttress roots, with
    gnarl > 0 its bole swells and hollows by up to that share of its girth."""
    trunk, leaves = tree(preset, seed, bark_mat, leaf_mat, **overrides)
    ctx = bpy.context
    for o in ctx.selected_objects:
        o.select_set(False)
    trunk.select_set(True)
    ctx.view_layer.objects.active = trunk
    bpy.ops.object.convert(target='MESH')
    trunk = ctx.view_layer.objects.active
    if flare > 0:
        _flare(trunk.data, flare, seed)
    if gnarl > 0:
        _gnarl(trunk.data, gnarl, seed)
    for o in leaves:
        o.parent = None
        # One UV layer for all, so that the leaves keep theirs when joined.
        if trunk.data.uv_layers and o.data.uv_layers:
            o.data.uv_layers[0].name = trunk.data.uv_layers[0].name
    return join([trunk] + leaves)


# An open-grown oak: a short bole forking into a few big limbs that spread
# wide and wander, each dividing into boughs and twigs that carry the leaves
# in clumps; the custom shape keeps the low limbs long and the top ones
# short, for a crown broader than tall with a domed top.
OAK = dict(scale=13.0, scaleV=0.0, shape='8', customShape=(0.8, 1.0, 0.3, 0.45), baseSize=0.3, baseSplits=2,
           splitHeight=0.25, splitAngle=(22.0, 18.0, 18.0, 0.0), segSplits=(0.0, 0.3, 0.2, 0.0),
           downAngle=(90.0, 66.0, 45.0, 45.0), downAngleV=(0.0, 20.0, 15.0, 15.0), curve=(0.0, 15.0, 0.0, 0.0),
           curveV=(10.0, 45.0, 40.0, 30.0), attractUp=(0.0, 0.05, 0.1, 0.0), leaves=110, leafScale=0.32,
           ratio=0.032, levels=4, branches=(0, 28, 14, 18), length=(1.0, 0.7, 0.45, 0.28),
           lengthV=(0.0, 0.15, 0.2, 0.1), leafShape='hex', leafDownAngleV=40.0, leafRotateV=40.0,
           leafScaleV=0.4)


def oak(seed, bark_mat, leaf_mat, flare=0.0, **overrides):
    """An open-grown oak (OAK, with overrides) as one mesh, ready to instance."""
    return tree_mesh('small_maple', seed, bark_mat, leaf_mat, flare, **dict(OAK, **overrides))


def _flare(mesh, amount, seed, height=1.4):
    """Swell the trunk below `height` into four to six uneven root lobes,
    most at the ground, as the roots run off into the soil."""
    rng = random.Random(seed)
    lobes = rng.randint(4, 6)
    phase = rng.uniform(0, 2 * math.pi)
    for v in mesh.vertices:
        x, y, z = v.co
        r = math.hypot(x, y)
        if z > height or r > 1.5:
            continue
        a = math.atan2(y, x)
        lobe = max(0.0, math.cos(lobes * a / 2 + phase + 0.6 * noise.noise(Vector((a, seed, 0.0))))) ** 3
        grow = amount * (1 - z / height) ** 2.5 * (0.35 + lobe)
        v.co.x, v.co.y = x * (1 + grow), y * (1 + grow)
        v.co.z = z - 0.08 * grow * r


def _gnarl(mesh, amount, seed, height=5.0):
    """Swell and hollow the bole below `height` by up to `amount` of its
    radius: broad ribs running up it that wander round, and bulges here and
    there, so that no bole stands as a turned column."""
    at = Vector((seed * 3.7, seed * 1.3, 0.0))
    for v in mesh.vertices:
        x, y, z = v.co
        if z > height or math.hypot(x, y) > 1.5:
            continue
        a = math.atan2(y, x)
        ribs = noise.noise(Vector((1.6 * math.cos(a), 1.6 * math.sin(a), 0.25 * z)) + at)
        bulges = noise.noise(Vector((0.9 * math.cos(a), 0.9 * math.sin(a), 0.8 * z)) - at)
        fade = min(1.0, 2.0 * (height - z) / height)
        grow = 1.0 + amount * fade * (ribs + 0.6 * bulges)
        v.co.x, v.co.y = x * grow, y * grow
