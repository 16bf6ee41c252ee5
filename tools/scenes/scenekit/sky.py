"""Physically based sky and volumetric cumulus."""
import math
import random

import bpy
from mathutils import Vector

from .nodes import Graph


# A heap's box, in its radius: BOX_END beyond its length, BOX_SIDE to each
# side, the density fading out over BOX_FADE before the walls.
BOX_END, BOX_SIDE, BOX_FADE = 1.0, 1.9, 0.3
# A heap's measures, baked into its grid: see `_cumulus_field`.
HEAP_INPUTS = ('tall', 'long', 'tower', 'lump', 'rnd')
# The grid's value in clear air (below the edge's 0): left out of the grid.
EMPTY = -0.5
# At most this many voxels in one heap's grid (4 bytes each), so that the
# nearest, largest heaps keep to a sane build time and memory.
MAX_VOXELS = 24e6


def sun_direction(elevation, azimuth):
    """Unit vector towards the sun; azimuth in the camera's yaw convention."""
    e, a = math.radians(elevation), math.radians(azimuth)
    return Vector((-math.sin(a) * math.cos(e), math.cos(a) * math.cos(e), math.sin(e)))


def sky(scene, elevation, azimuth, air=1.0, dust=1.0, ozone=1.0, strength=1.0, altitude=200.0, sun_size=0.545,
        sun_intensity=1.0):
    """Nishita sky with its sun disc, importance-sampled for a clean sun."""
    world = bpy.data.worlds.new('sky')
    scene.world = world
    world.use_nodes = True
    world.cycles.sampling_method = 'MANUAL'
    world.cycles.sample_map_resolution = 2048
    g = Graph(world.node_tree)
    tex = g.node('ShaderNodeTexSky', sky_type='NISHITA', sun_disc=True, sun_size=math.radians(sun_size),
                 sun_intensity=sun_intensity, sun_elevation=math.radians(elevation),
                 sun_rotation=math.radians(azimuth), altitude=altitude, air_density=air, dust_density=dust,
                 ozone_density=ozone)
    bg = g.node('ShaderNodeBackground', {'Color': tex.outputs[0], 'Strength': strength})
    g.put(g.node('ShaderNodeOutputWorld').inputs['Surface'], bg.outputs[0])
    return sun_direction(elevation, azimuth)


def sheet(name, centre, size, seen_by, surface):
    """A flat sheet at `centre`, `size` (x, y) metres across, that only the
    rays named in `seen_by` ('camera', 'shadow', 'glossy', ...) see: cloud
    far up, drawn as a surface, or the shade of clouds outside the picture.
    `surface(g)` builds its shader in the Graph `g` and gives its output."""
    bpy.ops.mesh.primitive_plane_add(size=1.0, location=centre)
    obj = bpy.context.active_object
    obj.name = name
    obj.scale = (size[0], size[1], 1.0)
    for ray in ('camera', 'shadow', 'diffuse', 'glossy', 'transmission', 'volume_scatter'):
        setattr(obj, 'visible_' + ray, ray in seen_by)
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    g = Graph(mat.node_tree)
    g.put(g.node('ShaderNodeOutputMaterial').inputs['Surface'], surface(g))
    mat.cycles.sample_as_light = False
    obj.data.materials.append(mat)
    return obj


def sunlit_cirrus(turn, fibres, wisps, patches, fade, hooks, veil, glow, height=9000.0, reach=90000.0):
    """Thin cirrus on a sheet `height` metres up reaching `reach` metres
    off, seen by the camera alone so that it shades nothing, lit through
    by the sun: where it covers the sky (see cirrus_cover; `fade` as shares
    of `reach`) it veils the sky behind by up to `veil` and glows by up to
    `glow`."""
    def surface(g):
        x, y, _ = g.xyz(g.out('ShaderNodeNewGeometry', 'Position'))
        cover = cirrus_cover(g, x, y, turn, fibres, wisps, patches, (fade[0] * reach, fade[1] * reach), hooks)
        dim = g.node('ShaderNodeBsdfTransparent', {'Color': g.mix(g.mul(cover, veil), (1, 1, 1), (0, 0, 0))})
        lit = g.node('ShaderNodeBsdfTranslucent', {'Color': g.mix(g.mul(cover, glow), (0, 0, 0), (1, 1, 1))})
        return g.node('ShaderNodeAddShader', {0: dim.outputs[0], 1: lit.outputs[0]}).outputs[0]

    sheet('cirrus', (0.0, reach / 2, height), (2 * reach, reach), ('camera',), surface)


def cirrus_cover(g, x, y, turn, fibres, wisps, patches, fade, hooks=None):
    """How much thin cirrus covers the sheet at (x, y), 0..1: fibres drawn
    out along the direction `turn` (cos, sin) by the wind aloft, gathered in
    wisps, the wisps in patches, fading out between y = fade[0] and fade[1]
    (far off, lost in the haze). `fibres` and `wisps` are (metres along,
    metres across, detail, roughness, distortion, low, high): a noise
    stretched that way and the band of it that shows; `patches` is (metres
    across x, across y, low, high). With `hooks` = (metres, amount) the
    fibres bend with a slow wave along them."""
    c, s = turn
    along = g.add(g.mul(x, c), g.mul(y, s))
    across = g.sub(g.mul(y, c), g.mul(x, s))
    if hooks is not None:
        wave = g.noise(g.combine(g.mul(along, 1 / hooks[0]), g.mul(across, 1 / hooks[0]), 1.0), 1.0, 1.0)
        across = g.add(across, g.mul(g.sub(wave, 0.5), hooks[1]))

    def streaks(shape, w):
        long, wide, detail, rough, distortion, lo, hi = shape
        n = g.noise(g.combine(g.mul(along, 1 / long), g.mul(across, 1 / wide), w), 1.0, detail, rough,
                    distortion=distortion)
        return g.remap(n, lo, hi)

    cover = g.mul(streaks(fibres, 0.0), streaks(wisps, 3.0))
    px, py, lo, hi = patches
    cover = g.mul(cover, g.remap(g.noise(g.combine(g.mul(x, 1 / px), g.mul(y, 1 / py), 7.0), 1.0, 2.0, 0.5), lo, hi))
    return g.mul(cover, g.remap(y, fade[0], fade[1], 1.0, 0.0))


def _box(name, lo, hi):
    mesh = bpy.data.meshes.new(name)
    (x0, y0, z0), (x1, y1, z1) = lo, hi
    verts = [(x, y, z) for z in (z0, z1) for y in (y0, y1) for x in (x0, x1)]
    faces = [(0, 2, 3, 1), (4, 5, 7, 6), (0, 1, 5, 4), (2, 6, 7, 3), (0, 4, 6, 2), (1, 3, 7, 5)]
    mesh.from_pydata(verts, [], faces)
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    obj.visible_shadow = True
    return obj


def _world_sky():
    """The world's sky texture node and background strength, if any."""
    world = bpy.context.scene.world
    if world is None or not world.use_nodes:
        return None, 1.0
    tex = next((n for n in world.node_tree.nodes if n.type == 'TEX_SKY'), None)
    bg = next((n for n in world.node_tree.nodes if n.type == 'BACKGROUND'), None)
    return tex, (bg.inputs['Strength'].default_value if bg else 1.0)


def sky_behind(g):
    """The sky's radiance in the direction a ray travels: what haze turns into."""
    tex, strength = _world_sky()
    if tex is None:
        return (0.6, 0.7, 0.85)
    names = ('sky_type', 'sun_disc', 'sun_size', 'sun_intensity', 'sun_elevation', 'sun_rotation', 'altitude',
             'air_density', 'dust_density', 'ozone_density')
    own = g.node('ShaderNodeTexSky', **{k: getattr(tex, k) for k in names})
    own.sun_disc = False
    away = g.vec('SCALE', g.out('ShaderNodeNewGeometry', 'Incoming'), scale=-1.0)
    g.put(own.inputs['Vector'], away)
    return g.scale(own.outputs[0], strength)


def _sun():
    tex, _ = _world_sky()
    if tex is None:
        return Vector((0.0, 0.0, 1.0))
    return sun_direction(math.degrees(tex.sun_elevation), math.degrees(tex.sun_rotation))


def _attr(g, name):
    return g.node('ShaderNodeAttribute', attribute_type='OBJECT', attribute_name=name).outputs['Fac']


def _lumps(g, p, scale, offset):
    """Round billows: near a Voronoi point of this scale the value is high.
    Also gives the way out from the nearest billow's middle, which tells
    the billow's sunward side from its lee, and that middle."""
    q = g.vec('ADD', g.vec('SCALE', p, scale=scale), offset)
    n = g.node('ShaderNodeTexVoronoi', {'Vector': q, 'Scale': 1.0}, feature='F1', distance='EUCLIDEAN')
    middle = n.outputs['Position']
    return g.sub(0.55, n.outputs['Distance']), g.vec('NORMALIZE', g.vec('SUBTRACT', q, middle)), middle


def _body(g, w, tall, long, tower, rnd):
    """A heap's smooth body at `w` (positive inside): a half ellipsoid
    widest a little above the base and drawn in towards the base's rim,
    with the tower standing off its middle where the Random value `rnd` puts
    it. Also gives the height in `tall` and the squared distance out."""
    wx, wy, wz = g.xyz(w)
    hz = g.math('DIVIDE', g.math('MAXIMUM', wz, 0.0), tall)
    wx = g.math('DIVIDE', wx, long)
    pinch = g.add(1.0, g.mul(g.math('POWER', g.math('MAXIMUM', g.sub(0.12, hz), 0.0), 2.0), 12.0))
    rim = g.add(g.mul(wx, wx), g.mul(wy, wy))
    dome = g.sub(g.sub(1.0, g.mul(rim, pinch)), g.mul(hz, hz))
    tx, ty = g.sub(g.math('FRACT', g.mul(rnd, 7.1)), 0.5), g.sub(g.math('FRACT', g.mul(rnd, 3.3)), 0.5)
    tdx, tdy = g.sub(wx, g.mul(tx, 0.7)), g.sub(wy, g.mul(ty, 0.7))
    th = g.math('DIVIDE', g.math('MAXIMUM', wz, 0.0), g.add(tower, 0.01))
    spire = g.sub(g.sub(1.0, g.mul(g.add(g.mul(tdx, tdx), g.mul(tdy, tdy)), 3.5)), g.mul(th, th))
    return g.math('MAXIMUM', dome, g.math('MINIMUM', spire, g.sub(g.mul(tower, 10.0), 2.0))), hz, rim


def _turrets(g, u, heap):
    """A heap's warped coordinates `w` and the offset `off` its noises take,
    its big rounded turrets (positive inside one), the way out from the
    nearest turret's middle and how far inside the body that middle lies
    (0..1: a turret grows only from a middle inside the body, so that none
    floats loose). `heap` is as for `_cumulus_field`."""
    tall, long, lump, tower, rnd = (heap[k] for k in ('tall', 'long', 'lump', 'tower', 'rnd'))
    off = g.combine(g.mul(rnd, 71.3), g.mul(rnd, 113.1), g.mul(rnd, 37.7))
    warp = g.node('ShaderNodeTexNoise', {'Vector': g.vec('ADD', u, off), 'Scale': 0.9, 'Detail': 1.0})
    w = g.vec('ADD', u, g.vec('SCALE', g.vec('SUBTRACT', warp.outputs['Color'], (0.5, 0.5, 0.5)), scale=0.8))
    turrets, outward, middle = _lumps(g, w, lump, off)
    rooted = _body(g, g.vec('DIVIDE', g.vec('SUBTRACT', middle, off), g.combine(lump, lump, lump)), tall, long,
                   tower, rnd)[0]
    return w, off, turrets, outward, g.remap(rooted, -0.75, -0.45, 0.0, 1.0, smooth=True)


def _florets(g, w, lump, off, fine, florets):
    """The billows `fine` with `florets` octaves of finer ones heaped on,
    each about half as wide and half as far out as the one before, as the
    knobs on a cauliflower's florets."""
    for k in range(1, florets + 1):
        fine = g.add(fine, g.mul(_lumps(g, w, g.mul(lump, 4.8 * 2.15 ** k), off)[0], 0.25 * 0.5 ** k))
    return fine


def _cumulus_field(g, u, heap, softness, low_turrets, florets=0):
    """How far inside one heap `u` lies, in units of its surface's softness
    (0 at the edge, 1 where it is fully dense), in the heap's own
    coordinates (a unit is its radius, z = 0 its base): a half ellipsoid of
    height `tall` and length `long` with a narrower tower of height `tower`
    rising from it, warped, with Voronoi billows at three scales heaped on
    it, larger towards the top so that the base stays flat-ish, and lumpier
    in some parts than others, and `florets` octaves of finer billows on
    those. `heap` gives tall, long, tower, lump (billows per radius) and rnd
    (0..1, its own variations) as sockets or numbers.
    Clamped to EMPTY..1, so that clear air is all one value."""
    tall, long, lump, tower, rnd = (heap[k] for k in ('tall', 'long', 'lump', 'tower', 'rnd'))
    w, off, turrets, _, rooted = _turrets(g, u, heap)
    body, hz, rim = _body(g, w, tall, long, tower, rnd)
    # Big rounded turrets carry the shape; the finer billows bulge out of
    # them, each smaller scale about half as far, as on a cauliflower.
    turrets = g.math('MINIMUM', turrets, g.mul(turrets, rooted))
    fine = g.add(g.mul(_lumps(g, w, g.mul(lump, 2.2), off)[0], 0.55),
                 g.mul(_lumps(g, w, g.mul(lump, 4.8), off)[0], 0.25))
    fine = _florets(g, w, lump, off, fine, florets)
    uneven = g.remap(g.noise(g.vec('ADD', g.vec('SCALE', w, scale=0.7), off), 1.0, 1.0, 0.5), 0.3, 0.7, 0.5, 1.4)
    heaping = g.mul(uneven, g.math('MINIMUM', g.add(low_turrets, g.mul(hz, 1.0)), 1.2))
    coarse = g.add(body, g.mul(g.mul(turrets, 1.1), heaping))
    # The finer billows only grow where the turrets' surface is near, so
    # that none floats loose above a heap.
    near = g.remap(coarse, -0.5, 0.0, 0.0, 1.0)
    shape = g.add(coarse, g.mul(g.mul(fine, heaping), g.math('MAXIMUM', near, g.math('LESS_THAN', fine, 0.0))))
    # Crisp sunlit turrets up top, frayed and diffuse lower down.
    fray = g.mul(softness, g.add(1.0, g.mul(g.remap(hz, 0.55, 0.0, 0.0, 1.0), 2.0)))
    inside = g.math('DIVIDE', shape, fray)
    # The base: flat at the condensation level, but ragged, sagging a little
    # and lifting towards the rim.
    ux, uy, uz = g.xyz(u)
    sag = g.mul(g.sub(g.noise(g.vec('ADD', g.vec('SCALE', u, scale=3.0), off), 1.0, 3.0, 0.55), 0.5), 0.24)
    rag = g.mul(g.sub(g.noise(g.vec('ADD', g.vec('SCALE', u, scale=11.0), off), 1.0, 2.0, 0.6), 0.5), 0.14)
    lift = g.mul(g.math('MAXIMUM', g.sub(rim, 0.45), 0.0), 0.25)
    floor = g.mul(g.sub(g.sub(g.sub(uz, sag), rag), lift), 1 / 0.08)
    # Nothing reaches the box's walls, where it would be cut off straight.
    walls = g.math('MINIMUM', g.sub(BOX_END, g.sub(g.math('ABSOLUTE', ux), long)),
                   g.sub(BOX_SIDE, g.math('ABSOLUTE', uy)))
    walls = g.math('MINIMUM', walls, g.sub(BOX_END, g.sub(uz, g.math('MAXIMUM', tall, tower))))
    inside = g.math('MINIMUM', g.math('MINIMUM', inside, floor), g.mul(walls, 1 / BOX_FADE))
    return g.math('MINIMUM', g.math('MAXIMUM', inside, EMPTY), 1.0)


def _cumulus_grid(softness, low_turrets, material, florets=0):
    """A geometry node group that bakes `_cumulus_field` into a volume grid
    named 'density' over the box lo..hi, res_x/y/z voxels along its axes;
    the heap's measures (HEAP_INPUTS) come in as the modifier's inputs; the
    grid is drawn with `material`."""
    tree = bpy.data.node_groups.new('cumulus grid', 'GeometryNodeTree')
    for name in HEAP_INPUTS:
        tree.inputs.new('NodeSocketFloat', name)
    for name in ('lo', 'hi'):
        tree.inputs.new('NodeSocketVector', name)
    for axis in 'xyz':
        tree.inputs.new('NodeSocketInt', 'res_' + axis)
    tree.outputs.new('NodeSocketGeometry', 'Geometry')
    g = Graph(tree)
    given = g.node('NodeGroupInput').outputs
    u = g.out('GeometryNodeInputPosition', 'Position')
    field = _cumulus_field(g, u, {k: given[k] for k in HEAP_INPUTS}, softness, low_turrets, florets)
    cube = g.node('GeometryNodeVolumeCube', {'Density': field, 'Background': EMPTY, 'Min': given['lo'],
                                             'Max': given['hi'], 'Resolution X': given['res_x'],
                                             'Resolution Y': given['res_y'], 'Resolution Z': given['res_z']})
    dressed = g.node('GeometryNodeSetMaterial', {'Geometry': cube.outputs[0], 'Material': material})
    g.put(g.node('NodeGroupOutput').inputs[0], dressed.outputs[0])
    return tree


def _cumulus_material(density, multiple, tint, ms_tint, anisotropy, underlight, relief, overhead, clefts, crisp=1.0):
    """Reads a heap's baked grid ('density', see `_cumulus_field`) and turns
    it into cloud with a crisp edge. Each box carries its own `tall`,
    `long`, `haze` (aerial perspective at its distance) and `sun_x/y/z`.
    Scattering beyond the path tracer's bounces is stood in for by emission
    that grows with height and towards the sun and is dimmed by the depth of
    the heap's body between a point and the sun (by `relief`: lee sides grey),
    lighter on the upward face by `overhead`, and a little under the base,
    lit from below; haze is emission of the sky's own colour behind the heap.
    With `clefts`, the turrets' lee sides and the clefts between them are
    greyer by that much (the turrets are worked out again at every step,
    which costs). The edge is `crisp` times thinner than the grid's ramp."""
    mat = bpy.data.materials.new('cumulus')
    mat.use_nodes = True
    # Cycles steps through a grid a voxel times the step rate at a time; half
    # a voxel and cubic lookups keep the trilinear terraces of a sharp edge
    # from showing as streaks along the grid's axes.
    mat.cycles.volume_step_rate = 0.5
    mat.cycles.volume_sampling = 'DISTANCE'
    mat.cycles.volume_interpolation = 'CUBIC'
    g = Graph(mat.node_tree)
    u = g.out('ShaderNodeTexCoord', 'Object')
    inside = g.node('ShaderNodeAttribute', attribute_type='GEOMETRY', attribute_name='density').outputs['Fac']
    d = g.remap(inside, 0.0, 1.0 / crisp, smooth=True)
    tall, long, haze = _attr(g, 'tall'), _attr(g, 'long'), _attr(g, 'haze')
    clear = g.sub(1.0, haze)
    ux, uy, uz = g.xyz(u)
    hz = g.math('DIVIDE', g.math('MAXIMUM', uz, 0.0), tall)
    q = g.combine(g.math('DIVIDE', ux, long), uy, hz)
    rim = g.add(g.mul(g.xyz(q)[0], g.xyz(q)[0]), g.mul(uy, uy))
    sun = g.combine(_attr(g, 'sun_x'), _attr(g, 'sun_y'), _attr(g, 'sun_z'))
    toward = g.vec('DOT_PRODUCT', g.vec('NORMALIZE', u), sun)
    glow = g.mul(g.add(0.3, g.mul(g.math('MINIMUM', hz, 1.4), 0.8)), g.add(0.75, g.mul(toward, 0.25)))
    glow = g.mul(glow, g.add(1.0 - relief, g.mul(_sunlit(g, q, sun, long, tall), relief)))
    if overhead:
        up = g.xyz(g.vec('NORMALIZE', q))[2]
        glow = g.mul(glow, g.add(1.0, g.mul(g.sub(up, 0.5), overhead * 0.3)))
    albedo = g.scale(tint, clear)
    if clefts:
        _, _, turrets, outward, rooted = _turrets(g, u, {k: _attr(g, k) for k in HEAP_INPUTS})
        lee = g.sub(0.5, g.mul(g.vec('DOT_PRODUCT', outward, sun), 0.5))
        shade = g.mul(g.math('MAXIMUM', lee, g.remap(turrets, 0.2, -0.1, 0.0, 1.0)), rooted)
        glow = g.mul(glow, g.sub(1.0, g.mul(shade, clefts)))
        # Light that got into a lee side or a cleft is partly lost there, so
        # those stay grey even after the path tracer's own bounces.
        albedo = g.scale(albedo, g.sub(1.0, g.mul(shade, clefts * 0.3)))
    under = g.mul(g.remap(hz, 0.0, 0.2, 1.0, 0.0), g.remap(rim, 0.0, 1.0, 0.3 * underlight, underlight))
    ms = g.scale(ms_tint, g.mul(g.mul(g.add(glow, under), clear), multiple * 2.1))
    emit = g.vec('ADD', ms, g.scale(sky_behind(g), haze))
    # A grid's volume is shaded per unit of its object's space: its radius.
    d = g.mul(d, g.mul(_attr(g, 'radius'), density))
    vol = g.node('ShaderNodeVolumePrincipled', {'Color': albedo, 'Density': d,
                                                'Anisotropy': anisotropy, 'Emission Strength': d,
                                                'Emission Color': emit, 'Density Attribute': ''})
    g.put(g.node('ShaderNodeOutputMaterial').inputs['Volume'], vol.outputs[0])
    return mat


def _sunlit(g, q, sun, long, tall):
    """How much sunlight is left after crossing the heap's body (a unit
    half-sphere in q, the heap's coordinates divided by its length and
    height) from q towards the sun: exp of minus the depth in radii."""
    sx, sy, sz = g.xyz(sun)
    s = g.combine(g.math('DIVIDE', sx, long), sy, g.math('DIVIDE', sz, tall))
    a = g.vec('DOT_PRODUCT', s, s)
    b = g.vec('DOT_PRODUCT', q, s)
    c = g.sub(g.vec('DOT_PRODUCT', q, q), 1.0)
    root = g.math('SQRT', g.math('MAXIMUM', g.sub(g.mul(b, b), g.mul(a, c)), 0.0))
    depth = g.math('MAXIMUM', g.math('DIVIDE', g.sub(root, b), a), 0.0)
    return g.math('EXPONENT', g.mul(depth, -1.3))


def _box_half(r, long, stretch):
    """Half the length and width of a heap's box on the ground, in metres."""
    return (BOX_END + long) * r * stretch[0], BOX_SIDE * r * stretch[1]


def _matter_reach(r, long, stretch):
    """How far from its centre a heap's cloud reaches, near enough."""
    return (long + 0.5) * r * max(stretch)


def _reaches_into(heap, other, stretch):
    """Whether the cloud of `heap` reaches into the box of `other`."""
    x, y, r, long, _ = heap
    ox, oy, o_r, o_long, o_angle = other
    c, s = math.cos(o_angle), math.sin(o_angle)
    dx, dy = x - ox, y - oy
    along, across = abs(dx * c + dy * s), abs(-dx * s + dy * c)
    half_l, half_w = _box_half(o_r, o_long, stretch)
    gap = math.hypot(max(along - half_l, 0.0), max(across - half_w, 0.0))
    return gap < _matter_reach(r, long, stretch)


def _crowds(heap, placed, stretch):
    """Cycles marches overlapping boxes with the smallest step of them, so a
    heap's brightness would change where another heap's box cuts into it:
    no heap may reach into another's box."""
    return any(_reaches_into(heap, o, stretch) or _reaches_into(o, heap, stretch) for o in placed)


def _heaps(lo, hi, rng, cell, coverage, base_wobble, fade, tops, stretch, towers):
    """Heaps on a jittered grid of the box's floor: (x, y, base, radius,
    tall, long, tower, angle), lengths in radii. Most are small, a few large,
    larger first; small ones crowd round the large, and heaps too close to
    others shrink into the gaps or give way. Small heaps stay flat (humilis),
    large ones tower; all are smaller further away."""
    (x0, y0, z0), (x1, y1, z1) = lo, hi
    keep = min(max(0.45 + 1.6 * coverage, 0.05), 0.95)
    seeds = []
    nx, ny = max(1, int((x1 - x0) / cell)), max(1, int((y1 - y0) / cell))
    for i in range(nx):
        for j in range(ny):
            x = x0 + (i + rng.random()) * (x1 - x0) / nx
            y = y0 + (j + rng.random()) * (y1 - y0) / ny
            # Thinning towards the far and side walls so that no wall shows.
            edge = min((y1 - y) / (fade * (y1 - y0) + 1e-6), (x1 - abs(x - (x0 + x1) / 2) * 2 - x0) /
                       (fade * (x1 - x0) + 1e-6), 1.0)
            if rng.random() > keep * edge:
                continue
            shrink = 1.0 - 0.35 * (y - y0) / (y1 - y0)
            seeds.append((cell * (0.05 + 0.35 * rng.random() ** 2.5) * shrink, x, y, rng.random()))
            # Small flat heaps in the gaps, wherever the large leave room.
            for _ in range(2):
                seeds.append((cell * rng.uniform(0.025, 0.07) * shrink, x + rng.uniform(-0.5, 0.5) * cell,
                              y + rng.uniform(-0.5, 0.5) * cell, 0.0))
    placed = []

    def place(x, y, r):
        for _ in range(3):
            heap = (x, y, r, rng.uniform(1.0, 1.6), rng.uniform(0, math.pi))
            if not _crowds(heap, placed, stretch):
                placed.append(heap)
                return heap
            r *= 0.6
        return None
    for r, x, y, luck in sorted(seeds, reverse=True):
        big = place(x, y, r)
        if big is None or r < 0.1 * cell:
            continue
        for _ in range(1 + int(luck * 5)):
            small = cell * rng.uniform(0.02, 0.06)
            a = rng.uniform(0, 2 * math.pi)
            dist = (_matter_reach(r, big[3], stretch) + 2.4 * small * max(stretch)) * rng.uniform(1.0, 1.4)
            place(x + math.cos(a) * dist, y + math.sin(a) * dist, small)
    out = []
    for x, y, r, long, angle in placed:
        grown = min(1.0, r / (0.25 * cell)) ** 1.5
        tall = tops * (0.7 + 0.9 * grown * rng.uniform(0.4, 1.2))
        base = z0 + base_wobble * (1 + rng.uniform(-1, 1))
        room = (z1 - base) / r
        # Only some grown heaps push up a tower, half as tall again (by `towers`).
        tower = tall * rng.uniform(1.2, 1.6) * towers if grown > 0.3 and rng.random() < 0.5 else 0.0
        out.append((x, y, base, r, min(tall, room), long, min(tower, room), angle))
    return out


def clouds(lo, hi, seed=0.0, cell=1800.0, coverage=0.5, softness=0.035, density=0.045, billow=220.0,
           multiple=0.35, tint=(1.0, 1.0, 1.0), ms_tint=(0.75, 0.82, 1.0), steps=32, tops=1.0,
           anisotropy=0.45, stretch=(1.0, 1.0), base_wobble=25.0, fade=0.25, layer=False, visibility=45000.0,
           bounces=4, underlight=0.25, relief=1.0, overhead=0.0, low_turrets=0.6, sharp=None,
           towers=1.0, clefts=0.0, florets=0, crisp=1.0):
    """Fair-weather cumulus over the floor of the box lo..hi (bases near its
    floor, tops below its ceiling): separate heaps about `cell` apart, more
    of them with `coverage`, billows `billow` metres across at most, each
    heap baked into a volume grid of its own (voxels `sharp` pixels across,
    3 if None; ray-marched half a voxel a step) so that clear sky costs no
    ray-marching; `steps` ray-march steps across a sheet's depth (`layer`),
    `bounces` of light scattered inside, `underlight` the glow under a base's
    rim from light coming up from below, `relief` how much greyer the
    heaps' lee sides are, `overhead` how much lighter their upper faces
    are, `low_turrets` how strongly the turrets bulge low down on a heap
    (1.2 as at its top), `towers` how tall the towers that some grown heaps
    push up are (1.0 half as tall again as the heap, 0 none), `clefts` how
    much greyer the lee sides of a heap's turrets and the clefts between
    them are (0 none, the cheapest to render), `florets` how many octaves
    of ever finer billows cover the finest (0 none), `crisp` how many times
    thinner a heap's edge is than the ramp of `softness` baked into its
    grid (a soft ramp over several voxels keeps its shape through the
    grid's cubic lookups, so that a crisp edge drawn on it is not blurred
    over voxels). Distant heaps
    fade into the sky behind them over `visibility`. With `layer`, a broken
    sheet of cloudlets (stratocumulus, altocumulus) in the whole box instead."""
    if layer:
        return _layer(lo, hi, seed, cell, coverage, softness, density, billow, multiple, tint, ms_tint, steps,
                      anisotropy, stretch, fade)
    scene = bpy.context.scene
    # Crossing many heaps' walls on the way to the horizon must not end a ray;
    # light scattered several times inside is what whitens a heap.
    scene.cycles.transparent_max_bounces = max(scene.cycles.transparent_max_bounces, 64)
    scene.cycles.volume_bounces = bounces
    scene.cycles.max_bounces = max(scene.cycles.max_bounces, bounces + 2)
    eye = scene.camera.location if scene.camera else Vector((0.0, 0.0, 0.0))
    mat = _cumulus_material(density, multiple, tint, ms_tint, anisotropy, underlight, relief, overhead, clefts,
                            crisp)
    grid = _cumulus_grid(softness, low_turrets, mat, florets)
    sun = _sun()
    rng = random.Random(int(seed * 1000) + 17)
    objs = []
    voxel_px = 3.0 if sharp is None else sharp
    for x, y, base, r, tall, long, tower, angle in _heaps(lo, hi, rng, cell, coverage, base_wobble, fade, tops,
                                                          stretch, towers):
        # The box just holds the heap, in units of its radius: less to march through.
        box_lo, box_hi = (-BOX_END - long, -BOX_SIDE, -0.2), (BOX_END + long, BOX_SIDE, max(tall, tower) + BOX_END)
        obj = _box('cloud', box_lo, box_hi)
        obj.data.materials.append(mat)
        obj.location = (x, y, base)
        obj.rotation_euler.z = angle
        c, s = math.cos(angle), math.sin(angle)
        obj.scale = (r * stretch[0], r * stretch[1], r)
        far = (Vector((x, y, base + r * tall * 0.5)) - eye).length
        heap = {'tall': tall, 'long': long, 'tower': tower, 'lump': min(max(r / billow * 0.5, 1.3), 2.6),
                'rnd': rng.random()}
        res = _grid_resolution(box_lo, box_hi, obj.scale, far * _pixel(scene) * voxel_px)
        _bake(obj, grid, heap, box_lo, box_hi, res)
        obj['radius'] = r
        for k, v in heap.items():
            obj[k] = v
        obj['sun_x'], obj['sun_y'], obj['sun_z'] = sun.x * c + sun.y * s, sun.y * c - sun.x * s, sun.z
        obj['haze'] = 1.0 - math.exp(-far / visibility)
        objs.append(obj)
    return objs


def _grid_resolution(lo, hi, scale, voxel):
    """Voxels along each axis of a box lo..hi (scaled by `scale` into the
    world) for voxels `voxel` metres across, fewer if that would pass
    MAX_VOXELS."""
    size = [(b - a) * k for a, b, k in zip(lo, hi, scale)]
    n = [max(size_i / voxel, 8.0) for size_i in size]
    shrink = min(1.0, (MAX_VOXELS / (n[0] * n[1] * n[2])) ** (1 / 3))
    return [max(int(n_i * shrink), 8) for n_i in n]


def _bake(obj, grid, heap, lo, hi, res):
    """Gives the box `obj` the modifier that turns it into its heap's grid."""
    mod = obj.modifiers.new('cumulus', 'NODES')
    mod.node_group = grid
    ids = {i.name: i.identifier for i in grid.inputs}
    for k, v in heap.items():
        mod[ids[k]] = v
    for k, corner in (('lo', lo), ('hi', hi)):
        # Set in place: the socket's own property holds single floats.
        for i, v in enumerate(corner):
            mod[ids[k]][i] = v
    for axis, n in zip('xyz', res):
        mod[ids['res_' + axis]] = n


def _pixel(scene):
    """How wide a pixel of the render is, in radians."""
    cam = scene.camera.data if scene.camera else None
    if cam is None:
        return 1e-3
    r = scene.render
    return 2.0 * math.tan(cam.angle / 2) / (r.resolution_x * r.resolution_percentage / 100)


def _layer(lo, hi, seed, cell, coverage, softness, density, billow, multiple, tint, ms_tint, steps, anisotropy,
           stretch, fade):
    """A broken sheet: a 2D coverage field minus a height ramp, broken up
    everywhere by billows into cloudlets, thinning out towards the box's far
    and side walls (over `fade` of its depth and width)."""
    obj = _box('clouds', lo, hi)
    mat = bpy.data.materials.new('clouds')
    mat.use_nodes = True
    size = [b - a for a, b in zip(lo, hi)]
    mat.cycles.volume_step_rate = size[2] / (steps * 0.75) / (0.1 * sum(size) / 3)
    mat.cycles.volume_sampling = 'MULTIPLE_IMPORTANCE'
    mat.cycles.volume_interpolation = 'LINEAR'
    g = Graph(mat.node_tree)
    p = g.out('ShaderNodeNewGeometry', 'Position')
    px, py, pz = g.xyz(p)
    offset = (seed * 37.1, seed * 11.3, seed * 5.7)
    flat = g.combine(g.mul(px, 1.0 / stretch[0]), g.mul(py, 1.0 / stretch[1]), 0.0)
    flat = g.vec('ADD', flat, offset)
    cov = g.noise(g.vec('SCALE', flat, scale=1.0 / cell), 1.0, 2.0, 0.5)
    cov = g.remap(cov, 0.6 - 0.25 * coverage, 0.74 - 0.25 * coverage)
    h = g.remap(pz, lo[2], hi[2], 0.0, 1.0)
    p3 = g.vec('ADD', p, offset)
    bill = g.noise(g.vec('SCALE', p3, scale=1.0 / billow), 1.0, 3.0, 0.5, distortion=0.3)
    shape = g.sub(cov, g.math('POWER', h, 0.75))
    shape = g.add(shape, g.mul(g.sub(bill, 0.5), 0.55))
    shape = g.add(shape, g.mul(_lumps(g, p3, 1.0 / (billow * 0.4), (0, 0, 0))[0], 0.25))
    floor = g.math('GREATER_THAN', h, 0.0005)
    depth, width = size[1], size[0]
    edge_y = g.remap(py, hi[1] - fade * depth, hi[1], 1.0, 0.0)
    edge_x = g.remap(g.math('ABSOLUTE', g.sub(px, (lo[0] + hi[0]) / 2)), width * (0.5 - fade * 0.5), width / 2,
                     1.0, 0.0)
    shape = g.sub(shape, g.mul(g.sub(1.0, g.mul(edge_x, edge_y)), 0.6))
    d = g.mul(g.remap(shape, 0.0, softness, 0.0, 1.0, smooth=True), floor)
    dens = g.mul(d, density)
    emis = g.mul(d, g.add(0.12, g.mul(h, 1.1)))
    vol = g.node('ShaderNodeVolumePrincipled', {'Color': tint, 'Density': dens, 'Anisotropy': anisotropy,
                                                'Emission Strength': g.mul(emis, multiple),
                                                'Emission Color': ms_tint})
    g.put(g.node('ShaderNodeOutputMaterial').inputs['Volume'], vol.outputs[0])
    obj.data.materials.append(mat)
    return obj
