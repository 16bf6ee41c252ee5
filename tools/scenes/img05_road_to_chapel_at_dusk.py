"""IMG05: a rutted dirt road climbing to a small whitewashed chapel at dusk,
its door open and the light inside falling out on the ground, a wire fence
on old posts along the road."""
import math
import os
import random
import sys

import bpy
from mathutils import Matrix, Vector, noise

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenekit import materials, plants, render, scatter, sky, terrain  # noqa: E402
from scenekit.nodes import Graph  # noqa: E402

shot = render.Shot(1200, 900, exposure=0.1, samples=96, threshold=0.02)
cam = shot.camera((0.0, 0.0, 1.6), yaw=0.0, pitch=3.5, equiv_mm=40.0, shift_y=0.08)
# The sun just set behind the chapel: the sky brightest at the horizon there.
sky.sky(shot.scene, -1.2, 16.0, air=1.0, dust=2.5, ozone=2.0)
rng = random.Random(5)
materials.air((0.16, 0.15, 0.2), 0.05, 12000.0)
CHAPEL = Vector((1.4, 34.0, 0.0))
TURN = math.radians(-28)  # the chapel's front faces down the road, a little to the left


def road_x(y):
    return 0.5 * math.sin(y / 9.0) + 0.04 * y - 0.4


def land(x, y):
    rise = 3.2 * terrain.smoothstep(12.0, 38.0, y) - 9.0 * terrain.smoothstep(44.0, 130.0, y)
    far = terrain.fbm(x, y, 700.0, 5, 2.0) * 90.0 * terrain.smoothstep(300.0, 2000.0, y)
    lumps = terrain.fbm(x, y, 9.0, 4, 1.0) * 0.35 + terrain.fbm(x, y, 1.3, 3, 4.0) * 0.04
    # Traffic has levelled the road's own bumps.
    return rise + far + lumps * (1.0 - 0.8 * _road_weight(x, y)) + _road_cut(x, y)


def _road_weight(x, y):
    """1 on the road, 0 beyond its ragged edges; it ends at the chapel's door."""
    off = abs(x - road_x(y)) + 0.2 * terrain.fbm(x, y, 2.5, 2, 3.0)
    return (1.0 - terrain.smoothstep(1.4, 1.9, off)) * (1.0 - terrain.smoothstep(CHAPEL.y - 4, CHAPEL.y - 1, y))


def _ruts(x, y):
    """Two wheel ruts, deeper and wider here than there, and the hump between."""
    off = x - road_x(y)
    depth = 0.1 + 0.06 * terrain.fbm(x, y, 6.0, 2, 7.0)
    width = 0.2 + 0.06 * terrain.fbm(x, y, 4.0, 2, 8.0)
    wander = 0.08 * terrain.fbm(x, y, 5.0, 2, 9.0)
    r = sum(math.exp(-((off - side * 0.78 + wander) / width) ** 2) for side in (-1, 1))
    return min(1.0, r) * depth


def _berms(x, y):
    """The low ridges of mud that the wheels have pushed up beside each rut."""
    off = x - road_x(y)
    return sum(math.exp(-((abs(off - side * 0.78) - 0.3) / 0.09) ** 2) for side in (-1, 1)) * (
        0.025 + 0.015 * terrain.fbm(x, y, 3.0, 2, 10.0))


def _road_cut(x, y):
    w = _road_weight(x, y)
    return w * (-0.07 - _ruts(x, y) + _berms(x, y) + 0.015 * terrain.fbm(x, y, 0.35, 3, 2.0))


def verge(x, y, z):
    """Grass off the road, and on the hump between the ruts in patches."""
    hump = math.exp(-((x - road_x(y)) / 0.3) ** 2) * terrain.smoothstep(-0.2, 0.3, terrain.fbm(x, y, 3.0, 2, 6.0))
    return 1.0 - _road_weight(x, y) * (1.0 - hump)


def rut(x, y, z):
    return _road_weight(x, y) * min(1.0, _ruts(x, y) / 0.08)


CHAPEL.z = land(CHAPEL.x, CHAPEL.y + 2.0)
cam.location.z = land(0.0, 0.0) + 1.6
ground = terrain.fan('hill', (0, 0), 0.0, shot.half_fov + 18, 0.4, 9000.0, 720, 520, land,
                     attributes=[('road', lambda x, y, z: 1.0 - verge(x, y, z)), ('rut', rut), ('verge', verge)])

# Ground: packed earth and gravel on the road, darker and damp in the ruts;
# dry grass and bare patches beside it.
mat = bpy.data.materials.new('ground')
mat.use_nodes = True
g = Graph(mat.node_tree)
p = materials.world_pos(g)
on_road = g.node('ShaderNodeAttribute', attribute_name='road').outputs['Fac']
in_rut = g.node('ShaderNodeAttribute', attribute_name='rut').outputs['Fac']
stones = g.math('MINIMUM', g.voronoi(p, 45.0, output='Distance'), g.mul(g.voronoi(p, 14.0, output='Distance'), 1.5))
stone_col = g.voronoi(p, 14.0, output='Color')
grit = g.noise(p, 150.0, 3.0, 0.7)
mottle = g.noise(p, 1.3, 4.0, 0.6)
big = g.noise(p, 0.25, 4.0, 0.6)
earth = g.mix(g.remap(mottle, 0.3, 0.75), (0.09, 0.075, 0.06), (0.17, 0.145, 0.11))
gravel = g.mix(g.remap(stones, 0.12, 0.4), g.hsv(stone_col, 0.5, 0.12, 0.5), earth)
gravel = g.mix(g.remap(grit, 0.3, 0.7), g.scale(gravel, 0.8), g.scale(gravel, 1.15))
gravel = g.mix(g.mul(in_rut, g.remap(mottle, 0.2, 0.6)), gravel, g.scale(gravel, 0.45))
grass = g.mix(g.remap(big, 0.3, 0.7), (0.08, 0.085, 0.04), (0.17, 0.15, 0.08))
grass = g.mix(g.remap(g.noise(p, 3.0, 3.0, 0.6), 0.55, 0.7), grass, (0.18, 0.14, 0.09))
# Blades too fine to model, down in the sward: streaks of lighter and darker.
grass = g.mix(materials.blade_streaks(g, p, (0.0, 0.0), g.noise(p, 0.5, 2.0, 0.5)), g.scale(grass, 0.6),
              g.scale(grass, 1.3))
col = g.mix(on_road, grass, gravel)
h = g.add(g.mul(g.remap(stones, 0.0, 0.35, 1.0, 0.0), on_road), g.mul(grit, 0.3))
# The ruts hold the wet: dark, smooth mud in their bottoms, glinting with the sky.
wet = g.mul(g.mul(in_rut, in_rut), g.remap(g.noise(p, 0.45, 3.0, 0.6), 0.5, 0.6))
rough = g.sub(0.9, g.mul(wet, 0.6))
shader = g.node('ShaderNodeBsdfPrincipled', {'Base Color': col, 'Roughness': rough,
                                             'Specular': g.add(0.35, g.mul(wet, 0.3))})
g.put(shader.inputs['Normal'], g.bump(h, 0.7, 0.015))
g.put(g.node('ShaderNodeOutputMaterial').inputs['Surface'], materials.aerial(g, shader.outputs[0]))
ground.data.materials.append(mat)
materials.air((0.16, 0.15, 0.2), 0.0, 12000.0)


def outside(centre, axes):
    """A scatter's keep: only outside the ellipse of those half axes (x, y)."""
    def keep(g, at, _):
        x, y, _ = g.xyz(at)
        across, along = g.mul(g.sub(x, centre[0]), 1.0 / axes[0]), g.mul(g.sub(y, centre[1]), 1.0 / axes[1])
        return g.sub(g.add(g.mul(across, across), g.mul(along, along)), 0.5)
    return keep


# A puddle in the right rut, where the road is still flat: it mirrors the chapel.
puddle_y = 10.2
px = road_x(puddle_y) + 0.78
pz = min(land(px, puddle_y + d) for d in (-0.6, -0.3, 0.0, 0.3, 0.6)) + 0.06
bpy.ops.mesh.primitive_circle_add(vertices=24, radius=1.0, fill_type='NGON', location=(px, puddle_y, pz))
puddle = bpy.context.active_object
# Brim-full along the rut: where the mud rises through it, its edge is ragged.
puddle.scale = (0.36, 1.8, 1.0)
# Still water: it mirrors the chapel up the road, its lit door and the
# glow over it, upside down and hardly stirred.
puddle.data.materials.append(materials.water('puddle', deep=(0.03, 0.025, 0.02), rough=0.01, ripple=0.0008,
                                             ripple_scale=6.0))


# Whitewash over rubble masonry: trowel marks, rising damp at the foot, rain
# streaks under the eaves, and patches where the lime has fallen off the
# stones. Object space of the chapel (its floor at z = 0).
def whitewash(eaves, windows):
    mat = bpy.data.materials.new('whitewash')
    mat.use_nodes = True
    g = Graph(mat.node_tree)
    p = g.out('ShaderNodeTexCoord', 'Object')
    _, y, z = g.xyz(p)
    trowel = g.noise(p, 1.6, 4.0, 0.55)
    fine = g.noise(p, 60.0, 3.0, 0.6)
    streak_p = g.vec('MULTIPLY', p, (5.0, 5.0, 0.5))
    streaks = g.noise(streak_p, 1.0, 3.0, 0.6)
    coats = g.noise(p, 0.35, 3.0, 0.5)
    lime = g.mix(g.remap(coats, 0.35, 0.65), (0.58, 0.56, 0.51), (0.49, 0.49, 0.475))
    lime = g.mix(g.remap(trowel, 0.3, 0.75), g.scale(lime, 0.9), g.scale(lime, 1.05))
    # Rain runs down from the eaves in streaks here and there, a hand's
    # breadth or more wide, fading downwards.
    under = g.remap(z, eaves - 2.2, eaves, 0.0, 1.0)
    runs = g.mul(g.remap(streaks, 0.53, 0.66), under)
    lime = g.mix(g.mul(runs, 0.7), lime, (0.24, 0.23, 0.2))
    side_wall = g.remap(g.math('ABSOLUTE', g.xyz(g.out('ShaderNodeTexCoord', 'Normal'))[0]), 0.5, 0.9)
    lime = g.mix(g.mul(_under_eaves(g, p, z, eaves), side_wall), lime, (0.2, 0.19, 0.17))
    lime = g.mix(g.mul(_under_sills(g, y, z, streaks, windows), side_wall), lime, (0.15, 0.145, 0.12))
    # Rising damp: a ragged greenish-grey band at the foot.
    tide = g.add(0.7, g.mul(g.sub(g.noise(g.vec('MULTIPLY', p, (2.0, 2.0, 0.3)), 1.0, 3.0, 0.6), 0.5), 1.2))
    damp = g.remap(g.sub(z, tide), 0.05, -0.3)
    lime = g.mix(g.mul(damp, 0.85), lime, (0.17, 0.18, 0.14))
    # Fallen plaster shows the stones and mortar behind it.
    loss = g.remap(g.add(g.noise(p, 0.8, 4.0, 0.6), g.mul(g.sub(fine, 0.5), 0.15)), 0.57, 0.6)
    loss = g.mul(loss, g.remap(z, 0.0, 1.2, 1.0, 0.6))
    courses = g.vec('MULTIPLY', p, (3.2, 3.2, 5.0))
    mortar = g.voronoi(courses, 1.0, feature='DISTANCE_TO_EDGE')
    stone_col = g.hsv(g.voronoi(courses, 1.0, output='Color'), 0.5, 0.25, 0.35)
    masonry = g.mix(g.remap(mortar, 0.02, 0.08), (0.35, 0.33, 0.3), g.mix(0.5, stone_col, (0.27, 0.24, 0.2)))
    col = g.mix(loss, lime, masonry)
    col = g.mix(g.remap(fine, 0.3, 0.8), g.scale(col, 0.9), g.scale(col, 1.06))
    h = g.add(g.mul(trowel, 0.5), g.mul(fine, 0.08))
    h = g.sub(h, g.mul(loss, g.add(0.3, g.mul(g.remap(mortar, 0.0, 0.1, 0.0, 0.3), 1.0))))
    shader = g.node('ShaderNodeBsdfPrincipled', {'Base Color': col, 'Roughness': 0.95, 'Specular': 0.2})
    g.put(shader.inputs['Normal'], g.bump(h, 0.5, 0.02))
    g.put(g.node('ShaderNodeOutputMaterial').inputs['Surface'], shader.outputs[0])
    return mat


def _under_eaves(g, p, z, eaves):
    # Dust, cobweb and soot gather in the shelter of the overhang, in a
    # ragged band that the rain never washes.
    edge = g.add(eaves - 0.35, g.mul(g.noise(p, 2.5, 3.0, 0.6), 0.25))
    return g.mul(g.remap(z, edge, eaves - 0.05), 0.75)


def _under_sills(g, y, z, streaks, windows):
    # Rain running off each sill carries grime down the wall below it in
    # streaks, strongest under the sill and fading a metre down.
    stains = 0.0
    for a, b, sill in windows:
        across = g.remap(g.math('ABSOLUTE', g.sub(y, (a + b) / 2)), (b - a) / 2 + 0.05, (b - a) / 2 - 0.1)
        down = g.remap(z, sill - 1.1, sill - 0.02)
        stains = g.math('MAXIMUM', stains, g.mul(across, down))
    return g.mul(stains, g.remap(streaks, 0.35, 0.6, 0.4, 0.95))


def terracotta(eaves):
    """Old clay tiles: each its own shade of red-brown, lichen and soot."""
    mat = bpy.data.materials.new('tiles')
    mat.use_nodes = True
    g = Graph(mat.node_tree)
    p = g.out('ShaderNodeTexCoord', 'Object')
    each, course, across = (g.node('ShaderNodeAttribute', attribute_name=name).outputs['Fac']
                            for name in ('tile', 'course', 'across'))
    _, _, z = g.xyz(p)
    base = g.ramp(each, [(0.0, (0.2, 0.09, 0.05)), (0.3, (0.28, 0.13, 0.07)), (0.55, (0.15, 0.1, 0.075)),
                         (0.8, (0.33, 0.2, 0.12)), (1.0, (0.24, 0.16, 0.12))])
    lichen = g.remap(g.noise(p, 3.0, 4.0, 0.65), 0.58, 0.68)
    col = g.mix(g.mul(lichen, 0.8), base, (0.3, 0.3, 0.24))
    # Moss in dark green cushions, thickest on the low courses near the
    # eaves and in the channels between the tiles where the wet lingers.
    moss = g.add(g.noise(g.vec('ADD', p, (4.0, 2.0, 0.0)), 1.4, 4.0, 0.65),
                 g.add(g.remap(z, eaves + 0.9, eaves, 0.0, 0.12), g.remap(across, 0.25, 0.0, 0.0, 0.08)))
    col = g.mix(g.remap(moss, 0.58, 0.64), col, (0.06, 0.075, 0.035))
    col = g.mix(g.remap(g.noise(p, 0.8, 3.0, 0.5), 0.5, 0.75), col, (0.08, 0.07, 0.06))
    # Each course's lip stands pale against the sky, the course below dark
    # in its shadow; the channels between the barrels are dark too.
    col = g.scale(col, g.remap(course, 0.0, 0.16, 0.35, 1.0))
    col = g.scale(col, g.remap(course, 0.88, 0.98, 1.0, 1.35))
    col = g.scale(col, g.remap(g.math('ABSOLUTE', g.sub(across, 0.5)), 0.32, 0.5, 1.0, 0.55))
    fine = g.noise(p, 40.0, 3.0, 0.6)
    # Fired clay worn smooth: the barrels' crowns take a sheen of the sky
    # where the moss leaves them bare.
    rough = g.add(0.55, g.mul(g.remap(moss, 0.55, 0.64), 0.35))
    shader = g.node('ShaderNodeBsdfPrincipled', {'Base Color': col, 'Roughness': rough, 'Specular': 0.45})
    g.put(shader.inputs['Normal'], g.bump(fine, 0.3, 0.01))
    g.put(g.node('ShaderNodeOutputMaterial').inputs['Surface'], shader.outputs[0])
    return mat


def box(name, lo, hi, mat):
    bpy.ops.mesh.primitive_cube_add(size=1.0)
    o = bpy.context.active_object
    o.name = name
    o.scale = tuple((b - a) for a, b in zip(lo, hi))
    o.location = tuple((a + b) / 2 for a, b in zip(lo, hi))
    o.data.materials.append(mat)
    return o


def window_frame(x0, x1, a, b, z0, z1, mat, rim=0.05, bar=0.045):
    """A plain wooden frame round a side window's glass, with a cross of
    glazing bars: the lit panes show hard edges and dark lines."""
    ym, zm = (a + b) / 2, z0 + (z1 - z0) * 0.6
    return [box('frame', (x0, a, z0), (x1, a + rim, z1), mat), box('frame', (x0, b - rim, z0), (x1, b, z1), mat),
            box('frame', (x0, a, z0), (x1, b, z0 + rim), mat), box('frame', (x0, a, z1 - rim), (x1, b, z1), mat),
            box('bar', (x0, ym - bar / 2, z0), (x1, ym + bar / 2, z1), mat),
            box('bar', (x0, a, zm - bar / 2), (x1, b, zm + bar / 2), mat)]


def roof_side(side, W, L, H, rise, mat):
    """One slope of barrel tiles: a corrugated sheet in courses, every tile
    lifted and shifted a little its own way."""
    over, eave_drop = 0.35, 0.0
    run = W / 2 + over
    slope = math.hypot(run, rise * run / (W / 2))
    pitch = math.atan2(rise, W / 2)
    tile_w, tile_l = 0.21, 0.38
    nu, nv = int((L + 0.4) / 0.03), int(slope / 0.025)  # fine enough for each course's step
    verts, faces, tiles, courses, acrosses = [], [], [], [], []
    for j in range(nv + 1):
        s = slope * j / nv
        for i in range(nu + 1):
            yy = -0.2 - 0.2 + (L + 0.4) * i / nu
            col, row = int(yy / tile_w + 100), int(s / tile_l)
            t = (yy / tile_w) % 1.0
            jitter = noise.noise(Vector((col * 1.7, row * 2.3, side * 5.0)))
            each = (col * 7919 + row * 104729) % 997 / 997.0
            slipped = 0.035 if each > 0.96 else 0.0  # here and there a tile knocked askew
            lift = 0.045 * math.sin(math.pi * t) ** 0.7 + 0.012 * jitter + slipped * t
            lift += 0.02 * ((s / tile_l) % 1.0)  # each course overlaps the one below
            # from the ridge (s = 0) down to the eave
            x = side * (s * math.cos(pitch)) + side * 0.0
            z = H + rise - s * math.sin(pitch) + lift + 0.12
            verts.append((x - side * lift * math.sin(pitch), yy, z - eave_drop))
            tiles.append(each)
            courses.append((s / tile_l) % 1.0)
            acrosses.append(t)
    for j in range(nv):
        for i in range(nu):
            a = j * (nu + 1) + i
            faces.append((a, a + 1, a + nu + 2, a + nu + 1) if side > 0 else (a, a + nu + 1, a + nu + 2, a + 1))
    return tiled('roof', verts, faces, mat, tiles, courses, acrosses)


def tiled(name, verts, faces, mat, tiles, courses, acrosses):
    """A mesh of tiles with, at each vertex, its tile's own random number,
    how far down its course and how far across its barrel it lies."""
    obj = plants.mesh_object(name, verts, faces, mat)
    for attr, values in (('tile', tiles), ('course', courses), ('across', acrosses)):
        obj.data.attributes.new(attr, 'FLOAT', 'POINT').data.foreach_set('value', values)
    return obj


def ridge_tiles(L, top, mat, rng, length=0.42, lap=0.06, radius=0.12):
    """The ridge capped with a row of half-round tiles, each bedded in
    mortar a little its own way: the ridge line wavers and steps."""
    verts, faces, tiles, courses, acrosses = [], [], [], [], []
    y, ring = -0.4, 9
    while y + length < L + 0.02:  # the last one ends flush with the back gable
        z = top + rng.uniform(-0.02, 0.02)
        dx, tip = rng.uniform(-0.015, 0.015), rng.uniform(-0.02, 0.02)
        each = rng.random()
        start = len(verts)
        for j, f in enumerate((0.0, 1.0)):
            r = radius * (1.0 + 0.15 * f)  # barrels taper: the wide end laps over the next
            for k in range(ring):
                a = math.pi * (0.08 + 0.84 * k / (ring - 1))
                verts.append((dx + r * math.cos(a), y + f * length, z + f * tip + r * (math.sin(a) - 0.6)))
                tiles.append(each)
                courses.append(0.5 + 0.45 * f)
                acrosses.append(k / (ring - 1))
        faces += [(start + k, start + k + 1, start + ring + k + 1, start + ring + k) for k in range(ring - 1)]
        y += length - lap
    return tiled('ridge', verts, faces, mat, tiles, courses, acrosses)


def bell(mat, loc):
    """A bronze bell turned from its profile."""
    profile = [(0.0, 0.0), (0.08, 0.0), (0.11, -0.05), (0.13, -0.2), (0.2, -0.34), (0.23, -0.38), (0.21, -0.39)]
    n = 20
    verts, faces = [], []
    for r, z in profile:
        for k in range(n):
            a = 2 * math.pi * k / n
            verts.append((loc[0] + r * math.cos(a), loc[1] + r * math.sin(a), loc[2] + z))
    for i in range(len(profile) - 1):
        for k in range(n):
            a, b = i * n + k, i * n + (k + 1) % n
            faces.append((a, b, b + n, a + n))
    return plants.mesh_object('bell', verts, faces, mat)


W, L, H, T = 4.6, 7.5, 3.4, 0.45   # width, length, wall height, thickness
SIDE_WINDOWS = ((2.2, 2.8), (5.0, 5.6))   # along each side wall
lime = whitewash(H, [(a, b, 1.5) for a, b in SIDE_WINDOWS])
inner = materials.simple('inside', (0.55, 0.5, 0.42), 0.9, bump=0.3, bump_scale=3.0)
tiles = terracotta(H)
glass = materials.simple('glass', (0.8, 0.6, 0.4), 0.3, translucency=0.8, emission=((1.0, 0.5, 0.2), 1.5))
wood = materials.simple('door', (0.1, 0.06, 0.035), 0.7, bump=0.6, bump_scale=18.0)
sill_stone = materials.simple('sill', (0.25, 0.23, 0.2), 0.85, bump=0.8, bump_scale=9.0)
parts = []
DW, DH = 0.55, 2.2   # half the door's width, its height
# Front (gable) wall facing down the road, the door in it and a small round window above.
parts += [box('front_l', (-W / 2, -T, 0), (-DW, 0, H), lime), box('front_r', (DW, -T, 0), (W / 2, 0, H), lime),
          box('front_top', (-DW, -T, DH), (DW, 0, H), lime)]
door = box('door', (-DW, -0.03, 0.02), (DW, 0.03, DH - 0.02), wood)
door.location = (DW - DW * math.cos(1.35), DW * math.sin(1.35) - 0.05, DH / 2)
door.rotation_euler = (0, 0, -1.35)  # swung open inwards
parts.append(door)
parts.append(box('step', (-DW - 0.25, -T - 0.45, -0.3), (DW + 0.25, -T + 0.02, 0.12), sill_stone))
# Dressed stone round the doorway, standing a little proud of the wash.
for x0, x1 in ((-DW - 0.2, -DW), (DW, DW + 0.2)):
    parts.append(box('jamb', (x0, -T - 0.04, 0.1), (x1, -T + 0.05, DH), sill_stone))
parts.append(box('lintel', (-DW - 0.22, -T - 0.05, DH), (DW + 0.22, -T + 0.05, DH + 0.3), sill_stone))
# Side walls with two small windows each, deep in the wall.
for side in (-1, 1):
    x0 = side * W / 2 - (T if side > 0 else 0)
    x1 = x0 + T
    for a, b in ((0.0, 2.2), (2.8, 5.0), (5.6, L)):
        parts.append(box('side', (x0, a, 0), (x1, b, H), lime))
    for a, b in SIDE_WINDOWS:
        parts.append(box('sill', (x0, a, 0), (x1, b, 1.5), lime))
        parts.append(box('lintel', (x0, a, 2.45), (x1, b, H), lime))
        parts.append(box('pane', (x0 + T * 0.6, a, 1.5), (x0 + T * 0.7, b, 2.45), glass))
        parts += window_frame(x0 + T * 0.5, x0 + T * 0.8, a, b, 1.5, 2.45, wood)
parts.append(box('back', (-W / 2, L - T, 0), (W / 2, L, H), lime))
parts.append(box('floor', (-W / 2, -T, -0.3), (W / 2, L, 0.02), sill_stone))
# The inside faces, lit by the lamp, are a warmer, plainer wash.
parts.append(box('lining', (-W / 2 + T + 0.01, 0.01, 0.02), (-W / 2 + T + 0.02, L - T - 0.01, H), inner))
parts.append(box('lining', (-W / 2 + T, L - T - 0.02, 0.02), (W / 2 - T, L - T - 0.01, H), inner))
kept_true = []  # pews, cross, yoke and bell: made, not laid, so they stay true
for y0 in (1.5, 2.6, 3.7, 4.8):   # pews down the left of the nave: seat, back, end board
    kept_true += [box('pew', (-W / 2 + T + 0.05, y0, 0.42), (-0.35, y0 + 0.4, 0.47), wood),
                  box('pew', (-W / 2 + T + 0.05, y0 + 0.36, 0.47), (-0.35, y0 + 0.41, 0.95), wood),
                  box('pew', (-0.4, y0 - 0.02, 0.02), (-0.35, y0 + 0.43, 0.9), wood)]
parts.append(box('altar', (-0.8, L - T - 0.8, 0.02), (0.8, L - T - 0.02, 1.0), inner))
# Gables and roof.
rise = 1.9
gable = bpy.data.meshes.new('gable')
gv = []
for y in (-T, 0.0, L - T, L):
    gv += [(-W / 2, y, H), (W / 2, y, H), (0.0, y, H + rise)]
gable.from_pydata(gv, [], [(0, 1, 2), (3, 5, 4), (0, 3, 4, 1), (0, 2, 5, 3), (1, 4, 5, 2),
                            (6, 7, 8), (9, 11, 10), (6, 9, 10, 7), (6, 8, 11, 9), (7, 10, 11, 8)])
gable.materials.append(lime)
go = bpy.data.objects.new('gables', gable)
bpy.context.scene.collection.objects.link(go)
parts.append(go)
# A ceiling under the roof keeps the lamp's light inside but for door and windows.
parts.append(box('ceiling', (-W / 2, -T, H), (W / 2, L, H + 0.05), inner))
# Bell gable over the front: two piers with the bell between them, a cap and a cross.
top = H + rise
parts.append(box('pier', (-0.7, -T - 0.02, top - 0.6), (-0.3, 0.1, top + 1.3), lime))
parts.append(box('pier', (0.3, -T - 0.02, top - 0.6), (0.7, 0.1, top + 1.3), lime))
parts.append(box('cap', (-0.82, -T - 0.1, top + 1.3), (0.82, 0.18, top + 1.48), lime))
parts.append(box('cap', (-0.35, -T - 0.06, top + 1.48), (0.35, 0.14, top + 1.6), lime))
iron = materials.simple('iron', (0.05, 0.045, 0.04), 0.6)
kept_true.append(box('cross', (-0.025, -T / 2 - 0.01, top + 1.6), (0.025, -T / 2 + 0.03, top + 2.25), iron))
kept_true.append(box('cross', (-0.18, -T / 2 - 0.01, top + 1.98), (0.18, -T / 2 + 0.03, top + 2.03), iron))
bronze = materials.simple('bronze', (0.2, 0.13, 0.07), 0.45, spec=0.7)
kept_true.append(box('yoke', (-0.3, -T / 2 - 0.05, top + 1.08), (0.3, -T / 2 + 0.05, top + 1.16), wood))
kept_true.append(bell(bronze, (0.0, -T / 2, top + 1.08)))
walls = plants.join(parts)
bevel = walls.modifiers.new('worn', 'BEVEL')
bevel.width = 0.025
bevel.segments = 2
bevel.limit_method = 'ANGLE'
# Hand-laid walls are never flat: subdivide and push them in and out a little.
walls.modifiers.new('fine', 'SUBSURF').subdivision_type = 'SIMPLE'
walls.modifiers['fine'].levels = walls.modifiers['fine'].render_levels = 4
bulge = walls.modifiers.new('uneven', 'DISPLACE')
bulge.texture = bpy.data.textures.new('uneven', 'CLOUDS')
bulge.texture.noise_scale = 0.6
bulge.strength = 0.05
# Rubble walls settle out of true: edges, corners, eaves and ridge wander a
# few centimetres every way, walls and roof alike (one field in the chapel's
# space) so that nothing cracks open.
settling = bpy.data.textures.new('out_of_true', 'CLOUDS')
settling.cloud_type = 'COLOR'
settling.noise_scale = 1.1
settling.noise_depth = 2


def out_of_true(obj):
    wander = obj.modifiers.new('out_of_true', 'DISPLACE')
    wander.texture = settling
    wander.direction = 'RGB_TO_XYZ'
    wander.strength = 0.14
    wander.mid_level = 0.5


out_of_true(walls)
plants.join(kept_true).parent = walls
ridge = ridge_tiles(L, H + rise + 0.17, tiles, random.Random(9))  # its own stream: the rest stays as it was
for roof in [roof_side(s, W, L, H, rise, tiles) for s in (-1, 1)] + [ridge]:
    roof.parent = walls
    out_of_true(roof)
walls.location = CHAPEL - Vector((0, 0, 0.12))
walls.rotation_euler = (0, 0, TURN)
turn = Matrix.Rotation(TURN, 3, 'Z')

# Inside: an oil lamp hung from the ceiling over the pews, its glass glowing;
# seen through the door it lights the left wall, brightest round it and
# falling off along the nave, and the pews stand dark against it.
lamp_at = Vector((-1.35, 3.4, 2.0))
lamp = bpy.data.lights.new('inside', 'POINT')
lamp.energy = 25.0
lamp.color = (1.0, 0.55, 0.25)
lamp.shadow_soft_size = 0.06
lamp.cycles.max_bounces = 2  # weak enough now for its bounced light to fill the nave cleanly
lo = bpy.data.objects.new('inside', lamp)
lo.location = CHAPEL + turn @ lamp_at
bpy.context.scene.collection.objects.link(lo)
flame = materials.simple('lamp_glass', (1.0, 0.7, 0.4), 0.2, emission=((1.0, 0.6, 0.3), 30.0))
bpy.ops.mesh.primitive_uv_sphere_add(segments=12, ring_count=8, radius=0.07)
globe = bpy.context.active_object
globe.data.materials.append(flame)
# The point light inside does the lighting; the glass is only seen.
for ray in ('visible_shadow', 'visible_diffuse', 'visible_glossy', 'visible_transmission'):
    setattr(globe, ray, False)
chain = box('chain', (-0.006, -0.006, 0.07), (0.006, 0.006, H - lamp_at.z), iron)
for o in (globe, chain):
    o.parent = walls
    o.location += lamp_at

# The lit nave seen from outside: its light leaves by the doorway and falls
# on the step and the ground before it, shaped by the jambs and lintel: a
# spot inside the nave, which the walls outside cannot catch edge-on (an
# area light there speckled them), unseen by the camera. It stands, like
# the lamp, left of the doorway's left reveal, so that reveal, facing away
# from the lamp, stays in shade and only the right one is lit.
spill = bpy.data.lights.new('doorway', 'SPOT')
spill.spot_size, spill.spot_blend = math.radians(110), 1.0
spill.shadow_soft_size = 0.05
spill.energy = 800.0
spill.color = (1.0, 0.6, 0.3)
so = bpy.data.objects.new('doorway', spill)
so.location = CHAPEL + turn @ Vector((-DW - 0.25, 0.25, DH - 0.3))
so.rotation_euler = (math.radians(-70), 0.0, TURN)  # out, not down on the pews
so.visible_camera = False
so.visible_glossy = False
bpy.context.scene.collection.objects.link(so)

# A tree beside the chapel, against the glow: leaf masses with sky between
# them and through the crown's edge, the afterglow shining through its leaves.
bark = materials.bark('bark', (0.12, 0.1, 0.08), scale=1.0, moss=0.2)
leaf = materials.foliage('leaf', (0.07, 0.1, 0.035), 0.15, 0.6, glow=(0.3, 0.3, 0.0), alpha_shape=True)
tree = plants.tree_mesh('small_maple', 55, bark, leaf, scale=8.0, leaves=32, leafScale=0.2)
tree.location = CHAPEL + turn @ Vector((-5.5, 5.5, -0.3))
tree.location.z = land(tree.location.x, tree.location.y) - 0.2


# Fence: split posts along the right of the road, each its own height, lean
# and girth, some spaced wider; three wires sagging between them.
def wood_grey():
    mat = bpy.data.materials.new('post')
    mat.use_nodes = True
    g = Graph(mat.node_tree)
    p = materials.object_pos(g)
    grain_p = g.vec('MULTIPLY', p, (30.0, 30.0, 1.5))
    grain = g.noise(grain_p, 1.0, 5.0, 0.6)
    cracks = g.voronoi(g.vec('MULTIPLY', p, (9.0, 9.0, 0.7)), 1.0, feature='DISTANCE_TO_EDGE')
    col = g.mix(g.remap(grain, 0.3, 0.75), (0.13, 0.12, 0.1), (0.27, 0.25, 0.22))
    col = g.mix(g.remap(cracks, 0.03, 0.0), col, (0.04, 0.035, 0.03))
    lichen = g.remap(g.noise(p, 6.0, 3.0, 0.6), 0.62, 0.7)
    col = g.mix(lichen, col, (0.3, 0.32, 0.22))
    col = materials.varied(g, col, 0.03, 0.3, 0.2)
    h = g.add(grain, g.remap(cracks, 0.0, 0.05))
    shader = g.node('ShaderNodeBsdfPrincipled', {'Base Color': col, 'Roughness': 0.9, 'Specular': 0.2})
    g.put(shader.inputs['Normal'], g.bump(h, 0.8, 0.01))
    g.put(g.node('ShaderNodeOutputMaterial').inputs['Surface'], shader.outputs[0])
    return mat


post_mat = wood_grey()
wire_mat = bpy.data.materials.new('wire')
wire_mat.use_nodes = True
wg = Graph(wire_mat.node_tree)
# Old galvanised wire, dulled by the weather: it catches the sky faintly,
# and is rusted dark along stretches of it, where it shows no sheen.
rust = wg.remap(wg.noise(materials.world_pos(wg), 0.8, 3.0, 0.6), 0.45, 0.6)
ws = wg.node('ShaderNodeBsdfPrincipled', {'Base Color': wg.mix(rust, (0.3, 0.28, 0.25), (0.1, 0.055, 0.03)),
                                          'Metallic': wg.sub(1.0, rust), 'Roughness': wg.add(0.55, wg.mul(rust, 0.35))})
wg.put(wg.node('ShaderNodeOutputMaterial').inputs['Surface'], ws.outputs[0])
y = 2.5
tops = []
while y < CHAPEL.y - 5:
    x = road_x(y) + 2.3 + rng.uniform(-0.15, 0.15)
    z = land(x, y)
    hgt = rng.uniform(1.0, 1.35)
    o = plants.fence_post(rng, post_mat, hgt, rng.uniform(0.045, 0.075))
    lean = (rng.uniform(-0.1, 0.1), rng.uniform(-0.12, 0.08))
    o.location = (x, y, z - 0.05)
    o.rotation_euler = (lean[0], lean[1], rng.uniform(0, 6.28))
    tip = Matrix.Rotation(lean[1], 3, 'Y') @ Matrix.Rotation(lean[0], 3, 'X') @ Vector((0, 0, 1))
    tops.append((Vector(o.location), tip))
    y += rng.uniform(2.4, 3.8) * (1.5 if rng.random() < 0.15 else 1.0)
for height, slack in ((0.45, 0.05), (0.75, 0.07), (1.0, 0.12)):
    curve = bpy.data.curves.new('wire', 'CURVE')
    curve.dimensions = '3D'
    curve.bevel_depth = 0.0022
    curve.bevel_resolution = 1
    spline = curve.splines.new('POLY')
    pts = []
    for (a, ta), (b, tb) in zip(tops, tops[1:]):
        sag = slack * rng.uniform(0.5, 1.5)
        pa, pb = a + ta * height + Vector((-0.06, 0, 0)), b + tb * height + Vector((-0.06, 0, 0))
        for k in range(10):
            t = k / 10
            pts.append(pa.lerp(pb, t) - Vector((0, 0, sag * 4 * t * (1 - t))))
    spline.points.add(len(pts) - 1)
    for sp, pt in zip(spline.points, pts):
        sp.co = (*pt, 1.0)
    curve.materials.append(wire_mat)
    wo = bpy.data.objects.new('wire', curve)
    bpy.context.scene.collection.objects.link(wo)

# Feet have worn the grass away before the door.
trodden = outside(CHAPEL + turn @ Vector((0.0, -T - 0.9, 0.0)), (1.3, 1.0))
# Grass: dry and green tufts on the verges and in the hump between the ruts;
# stones and gravel on the road.
# Waxy blades: against the bright west they shine along their edges, and
# the thin dry ones glow with it, lit through.
dry = materials.foliage('grass', (0.2, 0.17, 0.08), 0.08, 0.55, dry=0.8, dry_color=(0.34, 0.27, 0.14), rough=0.3,
                        glow=(0.45, 0.32, 0.1))
green = materials.foliage('green', (0.09, 0.12, 0.045), 0.08, 0.4, rough=0.3)
# Seed heads of bent and fescue on every other tuft, pale and thin: against
# the lit sky on the crest they fringe the skyline.
seed = materials.foliage('seed', (0.2, 0.16, 0.09), 0.1, 0.5, dry=0.6, dry_color=(0.3, 0.24, 0.13))
tufts = [plants.grass_tuft(rng, dry if k % 3 else green, blades=rng.randint(40, 80), height=rng.uniform(0.2, 0.55),
                           radius=0.12, lean=rng.uniform(0.2, 0.6), heads=rng.randint(3, 7) * (k % 2), head_mat=seed)
         for k in range(10)]
scatter.scatter(ground, scatter.variants('tufts', tufts), 45.0, 51, (0, 0), near=2.5, falloff=1.5, far=120.0,
                mask='verge', scale=(0.6, 1.3), grow=0.35, keep=trodden)
# Near the camera a low sward fills the ground between the tufts.
swards = [plants.grass_tuft(rng, dry if k % 2 else green, blades=rng.randint(200, 300),
                            height=rng.uniform(0.12, 0.25), radius=0.35, lean=rng.uniform(0.3, 0.6))
          for k in range(6)]
scatter.scatter(ground, scatter.variants('swards', swards), 4.0, 54, (0, 0), near=2.5, falloff=1.5, far=30.0,
                fade=0.3, mask='verge', scale=(0.7, 1.3), grow=0.3, keep=trodden)
# Taller flowering stems on the crest, one here and there, where they stand against the sky.
seeding = [plants.grass_tuft(rng, dry, blades=6, height=0.55, radius=0.06, lean=0.3, heads=rng.randint(5, 9),
                             head_mat=seed) for _ in range(4)]
scatter.scatter(ground, scatter.variants('seeding', seeding), 0.6, 53, (0, 0), near=25.0, falloff=0.0, far=60.0,
                start=22.0, mask='verge', scale=(1.0, 1.6))
# Road metal of pale limestone and darker flint, grit by the thousand and
# a few stones the size of an egg: their sky-lit tops paler than the earth.
gravel_mat = materials.stone('gravel', palette=((0.34, 0.32, 0.29), (0.2, 0.19, 0.17), (0.42, 0.39, 0.34),
                                                (0.28, 0.25, 0.21), (0.37, 0.36, 0.34)), mottle=0.4)
pebbles = [plants.pebble(rng, gravel_mat, size=0.006 + 0.05 * rng.random() ** 2.5, flat=rng.uniform(0.35, 0.7),
                         angular=k % 2 == 0) for k in range(12)]
scatter.scatter(ground, scatter.variants('pebbles', pebbles), 200.0, 52, (0, 0), near=2.5, falloff=1.8, far=40.0,
                mask='road', scale=(0.5, 1.6), tilt=0.5, stretch=0.3, keep=outside((px, puddle_y), puddle.scale))



def cirrus(height=8000.0, reach=120000.0):
    """Thin cirrus far up in fibres and wisps, in patches: so high that the
    sun below the horizon still lights them, gold low down towards the
    afterglow and pink overhead. A sheet seen by the camera and in the
    puddle alone."""
    sky.sheet('cirrus', (0.0, reach / 2, height), (2 * reach, reach), ('camera', 'glossy'),
              lambda g: _cirrus_surface(g, reach))


def _cirrus_surface(g, reach):
    x, y, _ = g.xyz(materials.world_pos(g))
    # The fibres run a little askew to the view, bending as they go, and in
    # some patches another way across them; far off, low over the horizon,
    # the thin cloud is lost in the glowing haze.
    covers = [sky.cirrus_cover(g, x, y, turn, (5000.0, 600.0, 4.0, 0.6, 1.5, 0.45, 0.7),
                               (20000.0, 5000.0, 3.0, 0.5, 0.5, 0.45, 0.62), (70000.0, 50000.0, 0.44, 0.56),
                               (0.4 * reach, reach), hooks=(14000.0, 3500.0))
              for turn in ((0.94, 0.34), (0.6, -0.8))]
    crossing = g.remap(g.noise(g.combine(g.mul(x, 1 / 40000.0), g.mul(y, 1 / 30000.0), 11.0), 1.0, 2.0, 0.5), 0.5, 0.6)
    # Crossing fibres only overhead: low down, foreshortened, a crossed
    # patch reads as a smudge.
    crossing = g.mul(crossing, g.remap(y, 40000.0, 25000.0))
    cover = g.mix(crossing, *covers)
    up = g.math('ABSOLUTE', g.xyz(g.out('ShaderNodeNewGeometry', 'Incoming'))[2])
    lit = g.mix(g.remap(up, 0.02, 0.35), (1.0, 0.6, 0.35), (0.9, 0.45, 0.5))
    veil = g.node('ShaderNodeBsdfTransparent', {'Color': g.mix(g.mul(cover, 0.5), (1, 1, 1), (0, 0, 0))})
    glow = g.node('ShaderNodeEmission', {'Color': lit, 'Strength': g.mul(cover, g.remap(up, 0.02, 0.4, 1.4, 0.3))})
    return g.node('ShaderNodeAddShader', {0: veil.outputs[0], 1: glow.outputs[0]}).outputs[0]


def evening_star(elevation=13.0, azimuth=10.0, far=20000.0):
    """Venus low in the west: a point of light, a pixel across."""
    e, a = math.radians(elevation), math.radians(azimuth)
    at = Vector((-math.sin(a) * math.cos(e), math.cos(a) * math.cos(e), math.sin(e))) * far + cam.location
    bpy.ops.mesh.primitive_uv_sphere_add(segments=8, ring_count=6, radius=far * 0.00025, location=at)
    star = bpy.context.active_object
    star.data.materials.append(materials.simple('venus', (1, 1, 1), emission=((1.0, 0.97, 0.9), 60.0)))
    star.data.materials[0].cycles.sample_as_light = False
    for ray in ('visible_shadow', 'visible_diffuse', 'visible_glossy', 'visible_transmission'):
        setattr(star, ray, False)


cirrus()
evening_star()
shot.develop(glow=1.0, glow_threshold=8.0, grain=0.07, mottle=0.18, lift=(0.02, 1.35))
shot.render()
