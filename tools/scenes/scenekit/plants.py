"""Plants, stones and birds built from parameters, every variant different:
grass tufts, flowers, reeds, lily pads, maize, pebbles, trees, fallen leaves,
twigs, fence posts, birds."""
import ast
import math
import random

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
    """A dead leaf on the ground: cupped or curled, creased at the midrib,
    its tip lifted or tucked, each its own size and twist."""
    verts, faces, uvs = [], [], []
    a = rng.uniform(0, 6.28)
    _blade(verts, faces, uvs, (0, 0, 0.004), (math.cos(a), math.sin(a), rng.uniform(-0.05, 0.35)),
           (-math.sin(a), math.cos(a), rng.uniform(-0.3, 0.5)), rng.uniform(0.045, 0.1), rng.uniform(0.016, 0.034),
           rng.uniform(-2.2, 1.2), 6, fold=rng.uniform(-0.9, 0.9), twist=rng.uniform(-1.4, 1.4))
    return _object('fallen', verts, faces, material, uvs=uvs)


def twig(rng, material, length=0.3, radius=0.004):
    """A dead twig lying on the ground: a crooked tube with a side shoot or two."""
    verts, faces = [], []
    _tube(verts, faces, rng, Vector((0, 0, radius)), Vector((1, 0, 0)), length, radius, 6, 0.5)
    for _ in range(rng.randint(0, 2)):
        t = rng.uniform(0.3, 0.8)
        base = Vector(verts[int(t * 6) * 5])
        d = Vector((rng.uniform(0.3, 1.0), rng.choice((-1, 1)) * rng.uniform(0.4, 1.0), rng.uniform(0.0, 0.3)))
        _tube(verts, faces, rng, base, d, length * rng.uniform(0.2, 0.45), radius * 0.6, 3, 0.7)
    return _object('twig', verts, faces, material)


def _tube(verts, faces, rng, start, direction, length, radius, segments, crook):
    """A five-sided tube from `start` that turns at random by up to `crook`
    radians per segment and narrows to a third of `radius`."""
    d = direction.normalized()
    pos = start.copy()
    first = len(verts)
    for i in range(segments + 1):
        r = radius * (1 - 0.65 * i / segments)
        side = d.cross(Vector((0, 0, 1)))
        side = side.normalized() if side.length > 1e-4 else Vector((1, 0, 0))
        up = side.cross(d)
        for k in range(5):
            a = 2 * math.pi * k / 5
            verts.append(tuple(pos + (side * math.cos(a) + up * math.sin(a)) * r))
        d = (Matrix.Rotation(rng.uniform(-crook, crook), 3, 'Z') @ d).normalized()
        pos = pos + d * (length / segments)
    for i in range(segments):
        for k in range(5):
            a, b = first + i * 5 + k, first + i * 5 + (k + 1) % 5
            faces.append((a, b, b + 5, a + 5))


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
    return _object('post', verts, faces, material, smooth=False)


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


def reed(rng, stem_mat, head_mat=None, height=1.6, leaves=3):
    verts, faces, uvs = [], [], []
    lean = Vector((rng.uniform(-0.12, 0.12), rng.uniform(-0.12, 0.12), 1.0))
    _blade(verts, faces, uvs, (0, 0, -0.3), lean, (1, rng.uniform(-1, 1), 0), height, 0.0065,
           rng.uniform(-0.35, 0.35), 8, fold=0.8)
    top = Vector(verts[-2])
    for _ in range(leaves):
        a = rng.uniform(0, 2 * math.pi)
        h = rng.uniform(0.2, 0.6) * height
        base = Vector((0, 0, h - 0.3)) + lean.normalized() * 0.0
        _blade(verts, faces, uvs, base, (math.cos(a) * 0.5, math.sin(a) * 0.5, 1.0),
               (-math.sin(a), math.cos(a), 0), height * rng.uniform(0.35, 0.7), rng.uniform(0.006, 0.011),
               rng.uniform(0.5, 2.2), 6, fold=0.35, twist=rng.uniform(-1.5, 1.5))
    parts = [_object('reed', verts, faces, stem_mat, uvs=uvs)]
    if head_mat is not None:
        # Bulrush head: a cylinder a little bent, of varied length.
        length, radius = rng.uniform(0.1, 0.2), rng.uniform(0.008, 0.013)
        bpy.ops.mesh.primitive_cylinder_add(vertices=10, radius=radius, depth=length,
                                            location=tuple(top - Vector((0, 0, rng.uniform(0.12, 0.25)))))
        head = bpy.context.active_object
        head.rotation_euler = (rng.uniform(-0.12, 0.12), rng.uniform(-0.12, 0.12), 0)
        head.data.materials.append(head_mat)
        bpy.ops.object.transform_apply(location=True, rotation=True, scale=True)
        parts.append(head)
    return join(parts)


def lily_pad(rng, material, radius=0.13):
    """A round leaf with its notch, edge curled up here and there."""
    notch = rng.uniform(0.15, 0.35)
    rot = rng.uniform(0, 2 * math.pi)
    n = 32
    verts = [(0.0, 0.0, 0.004)]
    faces = []
    seed = rng.uniform(0, 50)
    for ring in (0.5, 1.0):
        for k in range(n + 1):
            a = notch / 2 + (2 * math.pi - notch) * k / n + rot
            wob = 1 + 0.06 * noise.noise(Vector((math.cos(a) * 2 + seed, math.sin(a) * 2, 0)))
            curl = max(0.0, noise.noise(Vector((math.cos(a) * 1.5, math.sin(a) * 1.5, seed)))) * 0.04 * ring ** 3
            verts.append((math.cos(a) * radius * ring * wob, math.sin(a) * radius * ring * wob,
                          0.002 + curl * radius * 4))
    for k in range(n):
        faces.append((0, 1 + k, 2 + k))
        a, b = 1 + k, 1 + n + 1 + k
        faces.append((a, b, b + 1, a + 1))
    return _object('lily_pad', verts, faces, material)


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
    per_leaf = {'hex': 2}.get(settings.get('leafShape'), 1)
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


def tree_mesh(preset, seed, bark_mat, leaf_mat, flare=0.0, **overrides):
    """The same tree as one mesh object (trunk converted), ready to instance;
    with flare > 0 the foot of the trunk spreads into buttress roots."""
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
    for o in leaves:
        o.parent = None
        # One UV layer for all, so that the leaves keep theirs when joined.
        if trunk.data.uv_layers and o.data.uv_layers:
            o.data.uv_layers[0].name = trunk.data.uv_layers[0].name
    return join([trunk] + leaves)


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
