"""Plants, stones and birds built from parameters, every variant different:
grass tufts, flowers, reeds, lily pads and water lilies, maize, pebbles, trees, birds."""
import ast
import math

import addon_utils
import bpy
from mathutils import Matrix, Vector, noise


def _object(name, verts, faces, material=None, smooth=True, uvs=None):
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


def grass_tuft(rng, material, blades=40, height=0.35, radius=0.08, lean=0.35, dry=None):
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
    return _object('tuft', verts, faces, material, uvs=uvs)


def flower(rng, stem_mat, petal_mat, centre_mat, height=0.3, petals=5, petal_len=0.012, cup=0.6):
    verts, faces, uvs = [], [], []
    lean = Vector((rng.uniform(-0.25, 0.25), rng.uniform(-0.25, 0.25), 1.0))
    _blade(verts, faces, uvs, (0, 0, -0.02), lean, (1, 0, 0), height, 0.0016, rng.uniform(-0.4, 0.4), 4)
    # The stem's end is the last midrib vertex.
    top = Vector(verts[-2])
    stem = _object('stem', verts, faces, stem_mat)
    pv, pf, pu = [], [], []
    for k in range(petals):
        a = 2 * math.pi * k / petals + rng.uniform(-0.2, 0.2)
        d = (math.cos(a), math.sin(a), cup * rng.uniform(0.6, 1.4))
        _blade(pv, pf, pu, top, d, (-math.sin(a), math.cos(a), 0), petal_len * rng.uniform(0.8, 1.2),
               petal_len * 0.45, rng.uniform(-0.3, 0.5), 2, fold=-0.2)
    head = _object('petals', pv, pf, petal_mat)
    cv = [tuple(top + Vector((0, 0, 0.002)))]
    cf = []
    for k in range(8):
        a = 2 * math.pi * k / 8
        cv.append(tuple(top + Vector((math.cos(a) * petal_len * 0.35, math.sin(a) * petal_len * 0.35, 0.0))))
    for k in range(8):
        cf.append((0, 1 + k, 1 + (k + 1) % 8))
    centre = _object('centre', cv, cf, centre_mat)
    return join([stem, head, centre])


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
    """A dead leaf on the ground, curled and creased its own way."""
    verts, faces, uvs = [], [], []
    a = rng.uniform(0, 6.28)
    _blade(verts, faces, uvs, (0, 0, 0.005), (math.cos(a), math.sin(a), 0.15), (-math.sin(a), math.cos(a), 0.3),
           rng.uniform(0.05, 0.09), rng.uniform(0.015, 0.03), rng.uniform(-0.8, 0.8), 4, fold=0.4,
           twist=rng.uniform(-0.8, 0.8))
    return _object('fallen', verts, faces, material)


def pebble(rng, material, size=0.05, flat=0.55):
    bpy.ops.mesh.primitive_ico_sphere_add(subdivisions=3, radius=1.0)
    obj = bpy.context.active_object
    seed = rng.uniform(0, 100)
    sx, sy, sz = rng.uniform(0.7, 1.3), rng.uniform(0.6, 1.1), rng.uniform(flat * 0.6, flat * 1.3)
    for v in obj.data.vertices:
        p = v.co
        n = noise.noise(p * 1.3 + Vector((seed, 0, 0)), noise_basis='PERLIN_NEW')
        n2 = noise.noise(p * 3.5 + Vector((0, seed, 0)), noise_basis='PERLIN_NEW')
        r = 1.0 + 0.22 * n + 0.05 * n2
        v.co = Vector((p.x * sx * r, p.y * sy * r, max(p.z * sz * r, -0.25 * sz))) * size
    for p in obj.data.polygons:
        p.use_smooth = True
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


def _tube(verts, faces, pts, radii, sides=6):
    """A closed-ended tube through pts with a radius per point."""
    first = len(verts)
    for i, c in enumerate(pts):
        d = (pts[min(i + 1, len(pts) - 1)] - pts[max(i - 1, 0)]).normalized()
        u = d.cross(Vector((1.0, 0.0, 0.0))).normalized()
        v = d.cross(u)
        for k in range(sides):
            a = 2 * math.pi * k / sides
            verts.append(tuple(c + (u * math.cos(a) + v * math.sin(a)) * radii[i]))
    for i in range(len(pts) - 1):
        for k in range(sides):
            a, b = first + i * sides + k, first + i * sides + (k + 1) % sides
            faces.append((a, b, b + sides, a + sides))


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
    parts = [_object('reed', verts, faces, stem_mat, uvs=uvs)]
    if head_mat is not None:
        hv, hf = [], []
        _tube(hv, hf, head, [radius * max(0.35, math.sin(math.pi * k / 8)) ** 0.35 for k in range(9)], 8)
        parts.append(_object('head', hv, hf, head_mat))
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
    return _object('lily_pad', verts, faces, material, uvs=uvs)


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
    petals = _object('petals', verts, faces, petal_mat)
    bpy.ops.mesh.primitive_uv_sphere_add(segments=10, ring_count=6, radius=size * 0.18, location=(0, 0, 0.012))
    heart = bpy.context.active_object
    heart.scale.z = 0.5
    heart.data.materials.append(centre_mat)
    return join([petals, heart])


def maize(rng, stalk_mat, leaf_mat, cob_mat, height=2.2):
    """A dry maize plant: a bent stalk with nodes, hanging withered leaves,
    crumpled and torn, and one or two husked cobs."""
    verts, faces, uvs = [], [], []
    lean = Vector((rng.uniform(-0.08, 0.08), rng.uniform(-0.08, 0.08), 1.0)).normalized()
    curve = rng.uniform(-0.25, 0.25)
    seg = 14
    pts = []
    d = lean.copy()
    p = Vector((0, 0, -0.05))
    for i in range(seg + 1):
        pts.append(p.copy())
        d = (Matrix.Rotation(curve / seg, 3, Vector((1, 0, 0))) @ d).normalized()
        p = p + d * (height / seg)
    # Stalk: an 6-sided tube that narrows upward.
    sides = 6
    for i, c in enumerate(pts):
        r = 0.014 * (1 - 0.6 * i / seg) * (1.08 if i % 2 == 0 else 1.0)
        for k in range(sides):
            a = 2 * math.pi * k / sides
            verts.append((c.x + r * math.cos(a), c.y + r * math.sin(a), c.z))
            uvs.append((k / sides, i / seg))
    for i in range(seg):
        for k in range(sides):
            a = i * sides + k
            b = i * sides + (k + 1) % sides
            faces.append((a, b, b + sides, a + sides))
    stalk = _object('stalk', verts, faces, stalk_mat, uvs=uvs)
    lv, lf, lu = [], [], []
    n_leaves = rng.randint(8, 12)
    phase = rng.uniform(0, math.pi)
    for k in range(n_leaves):
        t = 0.12 + 0.8 * k / n_leaves + rng.uniform(-0.03, 0.03)
        i = min(seg, int(t * seg))
        a = phase + math.pi * k + rng.uniform(-0.5, 0.5)  # alternate sides
        d = (math.cos(a), math.sin(a), rng.uniform(0.3, 1.4))
        length = rng.uniform(0.45, 0.9) * (1.0 if rng.random() > 0.2 else 0.4)  # some torn short
        _blade(lv, lf, lu, tuple(pts[i]), d, (-math.sin(a), math.cos(a), 0.2), length,
               rng.uniform(0.025, 0.045), rng.uniform(1.6, 3.4), 10, fold=rng.uniform(0.2, 0.7),
               twist=rng.uniform(-3.0, 3.0))
    # Tassel remains at the top.
    top = pts[-1]
    for _ in range(rng.randint(3, 6)):
        a = rng.uniform(0, 2 * math.pi)
        _blade(lv, lf, lu, tuple(top), (math.cos(a) * 0.4, math.sin(a) * 0.4, 1.0), (-math.sin(a), math.cos(a), 0),
               rng.uniform(0.15, 0.3), 0.004, rng.uniform(0.5, 2.0), 4)
    leaves = _object('leaves', lv, lf, leaf_mat, uvs=lu)
    parts = [stalk, leaves]
    for _ in range(rng.choice((1, 1, 2))):
        i = int(seg * rng.uniform(0.4, 0.55))
        a = rng.uniform(0, 2 * math.pi)
        ln = rng.uniform(0.17, 0.24)
        bpy.ops.mesh.primitive_uv_sphere_add(segments=10, ring_count=8, radius=1.0)
        cob = bpy.context.active_object
        cob.scale = (0.028, 0.028, ln / 2)
        tilt = rng.uniform(0.35, 0.9)
        cob.rotation_euler = (math.cos(a) * tilt, math.sin(a) * tilt, 0)
        cob.location = tuple(pts[i] + Vector((math.sin(a) * 0.05, -math.cos(a) * 0.05, ln * 0.4)))
        cob.data.materials.append(cob_mat)
        bpy.ops.object.transform_apply(location=True, rotation=True, scale=True)
        parts.append(cob)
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
    return _object('bird', verts, faces, material, smooth=False)


# Trees from the bundled Sapling generator -----------------------------------

_PRESETS = '/usr/share/blender/scripts/addons/add_curve_sapling/presets/'


def tree(preset, seed, bark_mat, leaf_mat, **overrides):
    """A Sapling tree from one of its presets, with our seed and overrides;
    returns the trunk (a curve with bevel) with its leaves parented to it,
    both at the origin."""
    addon_utils.enable('add_curve_sapling', default_set=True)
    with open(_PRESETS + preset + '.py') as f:
        settings = ast.literal_eval(f.read().split('\n', 1)[1])
    settings.update(seed=seed, showLeaves=True, useArm=False, makeMesh=False, limitImport=False)
    settings.update(overrides)
    before = set(bpy.data.objects)
    bpy.ops.curve.tree_add(**{k: v for k, v in settings.items() if k != 'limitImport'})
    made = [o for o in bpy.data.objects if o not in before]
    trunk = next(o for o in made if o.type == 'CURVE')
    trunk.data.materials.append(bark_mat)
    leaves = [o for o in made if o.type == 'MESH']
    for o in leaves:
        o.data.materials.clear()
        o.data.materials.append(leaf_mat)
        for p in o.data.polygons:
            p.use_smooth = False
    return trunk, leaves


def tree_mesh(preset, seed, bark_mat, leaf_mat, **overrides):
    """The same tree as one mesh object (trunk converted), ready to instance."""
    trunk, leaves = tree(preset, seed, bark_mat, leaf_mat, **overrides)
    ctx = bpy.context
    for o in ctx.selected_objects:
        o.select_set(False)
    trunk.select_set(True)
    ctx.view_layer.objects.active = trunk
    bpy.ops.object.convert(target='MESH')
    trunk = ctx.view_layer.objects.active
    for o in leaves:
        o.parent = None
    return join([trunk] + leaves)
