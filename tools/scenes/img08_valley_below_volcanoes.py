"""IMG08: a farmed valley of small fields and hedges below snow-capped volcanoes."""
import math
import os
import random
import sys

import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenekit import materials, plants, render, scatter, sky, terrain  # noqa: E402
from scenekit.nodes import Graph  # noqa: E402

shot = render.Shot(1200, 710, exposure=-3.6, samples=40)
shot.camera((0.0, 0.0, 260.0), yaw=0.0, pitch=-2.5, equiv_mm=42.0, shift_y=0.05)
# A rare sample of sunlight glancing off a leaf or a bumped field would
# show as a lone white pixel: clamp direct light well above sunlit snow's.
shot.scene.cycles.sample_clamp_direct = 50.0
sky.sky(shot.scene, 30.0, -120.0, air=1.0, dust=2.0, ozone=1.0, altitude=300.0)
rng = random.Random(8)
materials.air((0.58, 0.68, 0.88), 3.0, 60000.0)

PEAKS = [(-8000.0, 27000.0, 4700.0, 9000.0, 1.0), (9500.0, 33000.0, 5100.0, 10000.0, 2.0)]


def base(x, y):
    valley = terrain.fbm(x, y, 2500.0, 4, 3.0) * 12.0 + 0.0012 * (y - 3000.0) * 30 * terrain.smoothstep(0, 12000, y)
    # Gentle swells under the fields, for light and shade across them.
    swells = terrain.fbm(x, y, 320.0, 4, 11.0) * 11.0
    v = cone_height(x, y)
    return valley + swells + upland(x, y, v) + v + far_range(x, y) + 180.0 * terrain.smoothstep(900.0, 0.0, y)


def cone_height(x, y):
    """Metres the volcanoes stand above the plain at (x, y)."""
    v = max(terrain.volcano(x, y, cx, cy, h, r, s, gully=0.08) for cx, cy, h, r, s in PEAKS)
    # Old lava ridges and a parasitic cone break the cones' symmetry.
    v += (terrain.fbm(x, y, 5000.0, 3, 5.0) + 0.3) * 220.0 * terrain.smoothstep(150.0, 1800.0, v)
    return max(v, terrain.volcano(x, y, -2500.0, 22500.0, 1500.0, 2600.0, 6.0, gully=0.15))


def far_range(x, y):
    """The range beyond the cones: long ridges running across the view
    (ridged noise drawn out along x), most of them low, a few rising to
    broad summits with cols between, high enough to show over the foothills."""
    beyond = terrain.smoothstep(38000.0, 52000.0, y)
    if beyond <= 0.0:
        return 0.0
    crests = terrain.ridges(x * 0.3, y, 2600.0, 6, 41.0, gain=1.6) * 0.5
    summits = terrain.smoothstep(-0.25, 0.45, terrain.fbm(x, y, 11000.0, 2, 43.0))
    # Crags and notches a kilometre across break the skyline, most on the heights.
    crags = terrain.ridges(x, y * 0.7, 1100.0, 4, 47.0, gain=2.0) * 0.5
    return ((0.2 + 0.8 * summits) * crests * 3000.0 + crags * crests * 500.0) * beyond


def on_flanks(x, y, start, end):
    """For each cone whose flanks reach (x, y): the offset from its centre,
    the distance r, how far in its band of flank the point lies (0..1,
    rising between the shares `start` of its radius, falling between the
    shares `end`) and its seed."""
    for cx, cy, _, radius, seed in PEAKS:
        dx, dy = x - cx, y - cy
        r = math.hypot(dx, dy)
        reach = terrain.smoothstep(*start, r / radius) * (1.0 - terrain.smoothstep(*end, r / radius))
        if reach > 0.0:
            yield dx, dy, r, reach, seed


def barrancos(x, y):
    """Metres cut into the cones' flanks by ravines running straight down
    them, some deep, some shallow, some closer together; new ones start
    lower down as the flanks widen. Between them the flanks stand as ribs."""
    cut = 0.0
    for dx, dy, r, reach, seed in on_flanks(x, y, (0.03, 0.14), (0.65, 1.25)):
        across, down = math.atan2(dy, dx) * r, r * 0.22
        n = terrain.fbm(across, down, 260.0, 3, seed + 51.0)
        depth = 220.0 * max(terrain.fbm(x, y, 1800.0, 2, seed + 53.0) + 0.4, 0.0) ** 1.2
        cut += reach * depth * max(1.0 - abs(n) / 0.17, 0.0) ** 1.5
    return cut


def flank_relief(x, y):
    """(raised, cut) metres on the cones' lower flanks, finer than the
    relief's 100 m grid: old lava flows running down them as tongues some
    hundreds of metres wide with steep sides and blunt fronts, and sharp
    gullies between ribs, both drawn out downhill."""
    raised = cut = 0.0
    for dx, dy, r, reach, seed in on_flanks(x, y, (0.1, 0.25), (0.8, 1.2)):
        # The angle's seam lies behind the cone, away from the camera.
        across = math.atan2(dx, -dy) * r
        tongue = terrain.fbm(across, r * 0.12, 380.0, 3, seed + 61.0)
        ends = terrain.fbm(across, r, 1600.0, 2, seed + 63.0)
        flow = terrain.smoothstep(0.06, 0.1, tongue) * terrain.smoothstep(-0.15, -0.05, ends)
        raised += reach * flow * (40.0 + 25.0 * terrain.fbm(x, y, 900.0, 2, seed + 65.0))
        rills = terrain.fbm(across, r * 0.2, 160.0, 2, seed + 67.0)
        cut += reach * 45.0 * max(1.0 - abs(rills) / 0.09, 0.0) ** 1.3
    return raised, cut


def flank_cuts(x, y):
    """Metres cut into the cones by barrancos and the flanks' gullies."""
    return barrancos(x, y) + flank_relief(x, y)[1]


SPUR_CENTRE = (500.0, 36000.0)  # where the foothills' spurs run down from


def spur_profile(x, y):
    """Across the foothills (0..1): 0 in the valleys, towards 1 on the
    spurs' crests. The valleys are the noise's zero lines, drawn out along
    lines running down from SPUR_CENTRE, so that they wind down towards the
    plain; between them the crests are rounded, as weathering leaves them."""
    dx, dy = x - SPUR_CENTRE[0], y - SPUR_CENTRE[1]
    across = math.atan2(dx, -dy) * 20000.0
    down = math.hypot(dx, dy)
    wx, wy = terrain.warp(across, down, 3000.0, 700.0, 21.0)
    n = terrain.fbm(wx, wy * 0.2, 1700.0, 3, 19.0)
    return math.tanh(abs(n) * 1.8)


def upland(x, y, cone=0.0):
    """Hills rising off the valley floor. On its sides, long smooth spurs
    running down off the mountains, not lumps: a broad noise squashed across
    the valley, its crests rounded. At the volcanoes' feet, foothills:
    rounded spurs between winding valleys, rising in shoulders toward the
    mountains but dying out where the cones (`cone` metres high) rise, so
    that these keep their smooth flanks."""
    spurs = terrain.fbm(x * 1.8, y * 0.6, 4200.0, 3, 6.0) + 0.45
    sides = max(spurs, 0.0) ** 1.3 * 380.0 * terrain.smoothstep(3500.0, 8500.0, abs(x) + 0.15 * y)
    rise = terrain.smoothstep(9500.0, 15000.0, y) * (0.5 + 0.5 * terrain.smoothstep(13000.0, 21000.0, y))
    rise *= 1.0 - terrain.smoothstep(150.0, 900.0, cone)
    # Beyond their centre the spurs would run away from the camera, seen end on as a row of spikes.
    rise *= 1.0 - terrain.smoothstep(35000.0, 39000.0, y)
    shoulders = 0.75 + 0.5 * terrain.fbm(x, y, 2600.0, 2, 23.0)
    # Side gullies notch the spurs' flanks, not their crests or valley floors.
    crest = spur_profile(x, y)
    gullies = max(1.0 - abs(terrain.fbm(x, y, 700.0, 2, 29.0)) * 5.0, 0.0) ** 2 * crest * (1.0 - crest) * 4.0
    return sides + (0.1 + 0.9 * crest - 0.12 * gullies) * shoulders * 600.0 * rise


def forest(x, y, z):
    """1 where the ground rises well above the valley floor into hills,
    but for pastures of a kilometre or two, more often on the foothills'
    rounded crests than down in their valleys."""
    wooded = terrain.smoothstep(15.0, 70.0, upland(x, y) + 0.5 * max(z - 600.0, 0.0))
    grazed = 0.6 * spur_profile(x, y) + terrain.fbm(x, y, 1500.0, 2, 31.0)
    return wooded * (1.0 - 0.85 * terrain.smoothstep(0.3, 0.45, grazed))


relief = terrain.Relief(-20000.0, 15000.0, 22000.0, 45000.0, 100.0, base)
relief.erode(80000, seed=8, steps=80, capacity=3.0, deposition=0.05, inertia=0.1)


def land(x, y):
    """The eroded relief where it was computed, blending into the raw one."""
    eroded = relief.blended(x, y, base, (16500.0, 15200.0), (43000.0, 44800.0), (19500.0, 21800.0), 1000.0)
    raised, cut = flank_relief(x, y)
    return eroded - barrancos(x, y) + raised - cut


def lane_x(y):
    """Where the lane runs at `y` (as the fields' layout lays it)."""
    return 400.0 + 0.12 * y + 350.0 * math.sin(y / 900.0)


def farmsteads(rng, n):
    """Where `n` farmsteads stand: by the lane and out among the fields,
    on the valley floor, a village of them gathered by the lane; none close
    below the camera, where a model this simple would show as one."""
    half = math.radians(shot.half_fov)
    spots = []
    while len(spots) < n:
        y = 2000.0 + 7000.0 * rng.random() ** 1.5
        x = (lane_x(y) + rng.choice((-1, 1)) * rng.uniform(15, 40)
             if rng.random() < 0.4 else rng.uniform(-1.0, 1.0) * y * math.tan(half))
        if abs(math.atan2(x, y)) < half and base(x, y) < 600.0:
            spots.append((x, y))
    y = 4300.0
    spots += [(lane_x(y) + rng.uniform(-120, 120), y + rng.uniform(-200, 200)) for _ in range(12)]
    return spots


YARD = 45.0  # metres round a farmstead's centre of yard, garden and orchard


def yards_near(spots):
    """fn(x, y, z): 1 in a farmstead's yard, fading to 0 at YARD metres out."""
    cells = {}
    for x, y in spots:
        cells.setdefault((int(x // YARD), int(y // YARD)), []).append((x, y))

    def yard(x, y, z):
        i, j = int(x // YARD), int(y // YARD)
        near = min((math.hypot(x - sx, y - sy) for di in (-1, 0, 1) for dj in (-1, 0, 1)
                    for sx, sy in cells.get((i + di, j + dj), ())), default=YARD)
        return terrain.smoothstep(YARD, YARD * 0.4, near)
    return yard


def fold(x, y, z):
    """The gentle swells under the fields (0 in a hollow, 1 on a crest), for their colour."""
    return 0.5 + terrain.fbm(x, y, 320.0, 4, 11.0)


steads = farmsteads(random.Random(83), 40)


# The valley floor near the camera; the volcanoes on a fan of their own,
# fine enough for their ravines, a little lower where the two overlap.
ground = terrain.fan('valley', (0, 0), 0.0, shot.half_fov + 12, 500.0, 14200.0, 520, 620, base,
                     attributes=[('forest', forest), ('yard', yards_near(steads)), ('fold', fold)])
cones = terrain.fan('volcanoes', (0, 0), 0.0, shot.half_fov + 4, 14000.0, 80000.0, 900, 700,
                    lambda x, y: land(x, y) - 1.0,
                    attributes=[('gully', lambda x, y, z: max(relief.gully(x, y), min(flank_cuts(x, y) / 40.0, 1.0))),
                                ('forest', forest)],
                    hole=True)


PARCEL = 1300.0  # metres across a parcel of land
COPSE = 450.0  # metres between the centres of possible woods


def brooks(g, x, y):
    """Metres to the nearest of two brooks that wind down off the hills."""
    def one(x0, slope, wave, bend, phase):
        course = g.add(g.add(x0, g.mul(y, slope)), g.mul(g.math('SINE', g.add(g.mul(y, 1 / wave), phase)), bend))
        course = g.add(course, g.mul(g.math('SINE', g.add(g.mul(y, 1 / 260.0), phase * 3.0)), 45.0))
        return g.math('ABSOLUTE', g.sub(x, course))
    return g.math('MINIMUM', one(-2300.0, 0.22, 1400.0, 500.0, 1.0), one(2600.0, -0.05, 1100.0, 420.0, 4.0))


def wooded_cells(g, p, size, share, shift):
    """Metres inside a wood of Voronoi cells `size` metres across, about
    `share` of them wooded (0 outside any)."""
    q = g.vec('ADD', p, (shift, shift * 0.7, 0.0))
    cell = g.voronoi(q, 1 / size, output='Color')
    wooded = g.math('LESS_THAN', g.math('FRACT', g.mul(g.xyz(cell)[0], 7.7)), share)
    return g.mul(wooded, g.mul(g.voronoi(q, 1 / size, feature='DISTANCE_TO_EDGE'), size))


def layout(g, pos):
    """The farmland at `pos`, built alike in the fields' shader and in the
    hedges' scattering: parcels of land (Voronoi cells) each worked in strips
    of its own width and direction, the strips cut across into fields, a few
    parcels left to woodland, brooks and a lane running through. Returns a
    dict: metres to the nearest field edge ('edge') and parcel border
    ('border'), the field's and parcel's numbers (0..1), the coordinates along
    and across the strips ('u', 'v'), metres to the lane and the brooks, and
    'wood' (1 in woodland) and 'reach' (how far into a wood, above 70
    inside it, 0 outside any copse)."""
    # Borders bend gently over the land and waver a few metres as ploughed.
    bend = g.vec('SUBTRACT', g.noise(pos, 1 / 2500.0, 2.0, 0.5, color=True), (0.5, 0.5, 0.5))
    waver = g.vec('SUBTRACT', g.noise(pos, 1 / 90.0, 2.0, 0.5, color=True), (0.5, 0.5, 0.5))
    p = g.vec('ADD', g.vec('MULTIPLY', pos, (1, 1, 0)), g.vec('MULTIPLY', bend, (90.0, 90.0, 0.0)))
    p = g.vec('ADD', p, g.vec('MULTIPLY', waver, (12.0, 12.0, 0.0)))
    # And curve with the lie of the land, not ruled straight.
    curve = g.vec('SUBTRACT', g.noise(pos, 1 / 800.0, 2.0, 0.5, color=True), (0.5, 0.5, 0.5))
    p = g.vec('ADD', p, g.vec('MULTIPLY', curve, (320.0, 320.0, 0.0)))
    cr, cg, cb = g.xyz(g.voronoi(p, 1 / PARCEL, output='Color'))
    border = g.mul(g.voronoi(p, 1 / PARCEL, feature='DISTANCE_TO_EDGE'), PARCEL)
    x, y, _ = g.xyz(p)
    a = g.add(0.3, g.mul(g.sub(cr, 0.5), 2.4))
    ca, sa = g.math('COSINE', a), g.math('SINE', a)
    u = g.add(g.mul(x, ca), g.mul(y, sa))
    v = g.sub(g.mul(y, ca), g.mul(x, sa))
    # Strips of uneven width: a slow wobble in their count across the parcel.
    width = g.add(80.0, g.mul(cg, 170.0))
    across = g.math('DIVIDE', u, width)
    wobble = g.noise(g.combine(g.mul(across, 0.3), g.mul(cb, 97.0), 0.0), 1.0, 1.0, 0.5)
    t = g.add(across, g.mul(g.sub(wobble, 0.5), 1.6))
    k = g.math('FLOOR', t)
    ft = g.sub(t, k)
    eu = g.mul(g.math('MINIMUM', ft, g.sub(1.0, ft)), width)
    length = g.add(250.0, g.mul(g.math('FRACT', g.add(g.mul(k, 0.618034), g.mul(cb, 5.3))), 450.0))
    s = g.add(g.math('DIVIDE', v, length), g.math('FRACT', g.add(g.mul(k, 0.414214), g.mul(cr, 3.1))))
    j = g.math('FLOOR', s)
    fs = g.sub(s, j)
    ev = g.mul(g.math('MINIMUM', fs, g.sub(1.0, fs)), length)
    # A lane winds up the valley; fields and hedges keep clear of it.
    # It runs where lane_x says, for the farm tracks to meet it.
    wx, wy, _ = g.xyz(pos)
    lane = g.add(g.add(400.0, g.mul(wy, 0.12)), g.mul(g.math('SINE', g.mul(wy, 1 / 900.0)), 350.0))
    road = g.math('ABSOLUTE', g.sub(wx, lane))
    brook = brooks(g, x, y)
    edge = g.math('MINIMUM', g.math('MINIMUM', border, g.math('MINIMUM', eu, ev)),
                  g.math('MINIMUM', g.sub(road, 4.0), g.sub(brook, 6.0)))
    f0 = g.add(g.add(g.mul(k, 0.618034), g.mul(j, 0.381966)), g.add(g.mul(cr, 17.31), g.mul(cg, 3.7)))
    own = g.math('FRACT', g.add(g.mul(g.math('FRACT', f0), 9.73), 0.11))
    # Half the fields grow their parcel's crop, one farmer's, their tones
    # only a little apart: neighbours alike, not a quilt of colours.
    shared = g.math('FRACT', g.add(g.add(g.mul(cr, 7.31), g.mul(cg, 2.9)), g.mul(g.sub(own, 0.5), 0.05)))
    apart = g.math('GREATER_THAN', g.math('FRACT', g.mul(f0, 3.7)), 0.5)
    field = g.add(shared, g.mul(g.sub(own, shared), apart))
    # Woods: copses and a few woods of a parcel's size, so that they are
    # not all alike in size and spacing, their edges frayed so
    # that none shows a Voronoi cell's straight sides, and broken into
    # clumps and glades so that none reads as one long strip far off.
    inside = g.math('MAXIMUM', wooded_cells(g, p, COPSE, 0.08, 0.0), wooded_cells(g, p, COPSE * 2.8, 0.035, 517.0))
    wooded = g.math('GREATER_THAN', inside, 0.0)
    ragged = g.mul(g.sub(g.noise(pos, 1 / 110.0, 3.0, 0.6), 0.5), 300.0)
    glades = g.mul(g.sub(g.noise(pos, 1 / 45.0, 2.0, 0.5), 0.5), 200.0)
    reach = g.mul(wooded, g.add(g.add(inside, ragged), glades))
    wood = g.math('GREATER_THAN', reach, 70.0)
    return dict(edge=edge, border=border, field=field, parcel=cr, u=u, v=v, road=road, brook=brook, wood=wood,
                reach=reach)


def within(g, a, lo, hi):
    """1 where lo <= a < hi, else 0."""
    return g.mul(g.math('GREATER_THAN', a, lo - 1e-6), g.math('LESS_THAN', a, hi))


def constant_ramp(g, fac, stops):
    out = g.ramp(fac, stops)
    out.node.color_ramp.interpolation = 'CONSTANT'
    return out


# Crops by field number, and per crop how strongly it shows swaths, tramlines
# and furrows (red, green, blue of the second ramp).
CROPS = [(0.0, (0.09, 0.07, 0.04)),     # ploughed
         (0.16, (0.21, 0.18, 0.1)),     # stubble
         (0.25, (0.06, 0.11, 0.028)),   # winter wheat
         (0.42, (0.075, 0.12, 0.04)),   # pasture
         (0.62, (0.22, 0.18, 0.08)),    # ripe barley
         (0.69, (0.15, 0.12, 0.07)),    # harrowed
         (0.78, (0.11, 0.14, 0.05)),    # hay, cut in swaths
         (0.9, (0.1, 0.1, 0.045))]      # young maize on soil
WORK = [(0.0, (0.5, 0.0, 1.0)), (0.16, (0.6, 0.3, 0.0)), (0.25, (0.3, 1.0, 0.0)), (0.42, (0.1, 0.0, 0.0)),
        (0.62, (0.35, 0.8, 0.0)), (0.69, (0.5, 0.0, 0.5)), (0.78, (0.9, 0.0, 0.0)), (0.9, (0.5, 0.3, 0.6))]


def crop_texture(g, pos, col, row, along, edge, work_soil, dist, drilled):
    """Near fields at the scale of the crop: growth that is uneven in streaks
    along the drill rows (where `drilled`, 0..1) and in patches, a headland
    round the field where the tractor turned, and soil showing through where
    the crop is thin."""
    streak = g.noise(g.combine(g.mul(row, 1 / 3.0), g.mul(along, 1 / 40.0), 0.0), 1.0, 3.0, 0.6)
    col = g.mix(drilled, col, g.mix(g.remap(streak, 0.35, 0.65), g.scale(col, 0.78), g.scale(col, 1.16)))
    growth = g.noise(pos, 1 / 25.0, 3.0, 0.6)
    col = g.mix(g.remap(growth, 0.3, 0.7), g.hsv(g.scale(col, 0.8), 0.5, 1.15), g.hsv(g.scale(col, 1.12), 0.5, 0.85))
    # Close by, the crop or sward grows in clumps and lies flattened in places.
    near = g.remap(dist, 1800.0, 3500.0, 1.0, 0.0)
    clumps = g.remap(g.noise(pos, 1 / 7.0, 3.0, 0.7, distortion=0.5), 0.3, 0.7)
    col = g.mix(near, col, g.mix(clumps, g.hsv(g.scale(col, 0.74), 0.5, 1.1), g.hsv(g.scale(col, 1.2), 0.5, 0.9)))
    headland = g.mul(g.remap(edge, 9.0, 12.0, 1.0, 0.0), g.remap(dist, 1500.0, 3500.0, 0.8, 0.0))
    col = g.mix(headland, col, g.scale(col, 0.86))
    thin = g.noise(pos, 1 / 18.0, 4.0, 0.65)
    bare = g.mul(g.remap(thin, 0.52, 0.66), g.mul(work_soil, g.remap(dist, 900.0, 2500.0, 1.0, 0.0)))
    return g.mix(bare, col, (0.1, 0.075, 0.05))


def grazing(g, pos, col, pasture, dist):
    """Grazed pasture close by (`pasture` 0..1): tussocks the stock leave
    standing, patches ranker and darker round old dung, and paths trodden
    pale where the animals walk in file, broken where they spread out."""
    near = g.mul(pasture, g.remap(dist, 1500.0, 3500.0, 1.0, 0.0))
    tufts = g.remap(g.noise(pos, 1 / 1.2, 2.0, 0.6), 0.3, 0.7)
    col = g.mix(near, col, g.mix(tufts, g.scale(col, 0.76), g.scale(col, 1.2)))
    rank = g.remap(g.noise(pos, 1 / 6.0, 3.0, 0.6, distortion=0.4), 0.6, 0.66)
    col = g.mix(g.mul(near, rank), col, g.hsv(g.scale(col, 0.68), 0.51, 1.25))
    course = g.math('ABSOLUTE', g.sub(g.noise(pos, 1 / 35.0, 2.0, 0.5, distortion=0.8), 0.5))
    trodden = g.mul(g.remap(course, 0.02, 0.008), g.math('GREATER_THAN', g.noise(pos, 1 / 60.0, 2.0, 0.5), 0.47))
    return g.mix(g.mul(g.mul(near, trodden), 0.7), col, (0.13, 0.12, 0.075))


def lie_of_the_land(g, pos, col, field):
    """Each field worked and grown unevenly on its own: a broad tone drifting
    across it, independent of its neighbours'. And the land's folds show
    through: lusher and darker in the hollows, paler and drier on the crests."""
    drift = g.noise(pos, 1 / 220.0, 2.0, 0.5, w=g.mul(field, 11000.0))
    col = g.mix(g.remap(drift, 0.35, 0.65), g.scale(col, 0.8), g.scale(col, 1.18))
    # Blotches where the soil is wetter or poorer, a field's own.
    blotch = g.noise(pos, 1 / 90.0, 3.0, 0.6, w=g.mul(field, 7000.0))
    col = g.mix(g.remap(blotch, 0.4, 0.7), g.hsv(g.scale(col, 1.12), 0.5, 0.8), g.hsv(g.scale(col, 0.78), 0.5, 1.2))
    fold = g.node('ShaderNodeAttribute', attribute_name='fold').outputs['Fac']
    return g.mix(g.remap(fold, 0.25, 0.75), g.hsv(g.scale(col, 0.78), 0.5, 1.15), g.hsv(g.scale(col, 1.15), 0.5, 0.85))


def farmyards(g, col, fine, patchy):
    """Round each farmstead (the ground's 'yard' attribute): trodden yard and
    track, gardens and orchard grass in patches."""
    yard = g.node('ShaderNodeAttribute', attribute_name='yard').outputs['Fac']
    frayed = g.remap(g.add(yard, g.mul(g.sub(patchy, 0.5), 0.8)), 0.3, 0.5)
    trodden = g.mix(g.remap(fine, 0.3, 0.7), (0.075, 0.075, 0.055), (0.11, 0.105, 0.08))
    gardens = g.mix(g.remap(fine, 0.3, 0.7), (0.04, 0.07, 0.025), (0.08, 0.09, 0.04))
    ground = g.mix(g.math('GREATER_THAN', g.mul(patchy, yard), 0.45), gardens, trodden)
    return g.mix(frayed, col, ground)


def hill_forest(g, pos, forest):
    """Where forest covers the hills: the ground's 'forest' attribute,
    frayed into clearings and tongues by noise."""
    frayed = g.add(forest, g.mul(g.sub(g.noise(pos, 1 / 400.0, 4.0, 0.6), 0.5), 1.2))
    return g.remap(frayed, 0.45, 0.55)


def ploughed_lands(g, col, row, amount):
    """Worked soil ploughed in lands some 24 m wide, turned alternately one
    way and the other so that neighbouring lands catch the light unlike,
    a dark dead furrow where two meet; `amount` 0..1 of it."""
    land = g.math('DIVIDE', row, 24.0)
    turned = g.math('GREATER_THAN', g.math('FRACT', g.add(g.mul(land, 0.5), 0.25)), 0.5)
    col = g.mix(g.mul(turned, amount), col, g.scale(col, 0.86))
    dead = g.remap(g.mul(g.math('ABSOLUTE', g.sub(g.math('FRACT', land), 0.5)), 24.0), 0.9, 0.4)
    return g.mix(g.mul(dead, amount), col, g.scale(col, 0.55))


def fields_material():
    mat = bpy.data.materials.new('fields')
    mat.use_nodes = True
    g = Graph(mat.node_tree)
    pos = materials.world_pos(g)
    _, _, pz = g.xyz(pos)
    farm_at = layout(g, pos)
    field, u, v = farm_at['field'], farm_at['u'], farm_at['v']
    f2 = g.math('FRACT', g.add(g.mul(field, 7.13), 0.3))
    f3 = g.math('FRACT', g.add(g.mul(field, 13.7), 0.6))
    dist = g.out('ShaderNodeCameraData', 'View Distance')
    fade = g.remap(dist, 2500.0, 7000.0, 1.0, 0.0)
    # Rows run along the strips or, in some fields, across them.
    across_strips = g.math('GREATER_THAN', f2, 0.6)
    row = g.add(v, g.mul(g.sub(u, v), across_strips))
    along = g.add(u, g.mul(g.sub(v, u), across_strips))
    # Swaths and mown or harvested bands with edges, not a soft ripple.
    swath = g.remap(g.math('SINE', g.math('DIVIDE', row, g.add(0.7, g.mul(f3, 1.6)))), -0.35, 0.35)
    # Tramlines every 20 m: a pair of wheel tracks 1.8 m apart.
    off_line = g.mul(g.math('ABSOLUTE', g.sub(g.math('FRACT', g.math('DIVIDE', row, 20.0)), 0.5)), 20.0)
    tram = g.remap(g.math('ABSOLUTE', g.sub(off_line, 0.9)), 0.5, 0.22)
    furrow = g.mul(g.add(g.math('SINE', g.mul(row, 8.0)), 1.0), 0.5)
    work_r, work_g, work_b = g.xyz(constant_ramp(g, field, WORK))
    crop = constant_ramp(g, field, CROPS)
    crop = g.hsv(crop, g.add(0.48, g.mul(f3, 0.04)), g.add(0.85, g.mul(f2, 0.3)), g.add(0.85, g.mul(f3, 0.3)))
    fine = g.noise(pos, 1 / 6.0, 5.0, 0.6)
    patchy = g.noise(pos, 1 / 70.0, 4.0, 0.55)
    # Swaths and tramlines come and go: the crop was uneven, the tracks worn unevenly.
    worn = g.remap(g.noise(pos, 1 / 45.0, 3.0, 0.6), 0.35, 0.65, 0.25, 1.0)
    col = g.mix(g.mul(g.mul(g.mul(swath, work_r), fade), worn), crop, g.scale(crop, 0.62))
    # Wheel tracks show the soil between the crop.
    col = g.mix(g.mul(g.mul(g.mul(tram, work_g), fade), worn), col, g.mix(0.6, g.scale(col, 0.6), (0.08, 0.065, 0.045)))
    col = ploughed_lands(g, col, row, g.mul(work_b, fade))
    col = g.mix(g.remap(fine, 0.3, 0.7), g.scale(col, 0.88), g.scale(col, 1.12))
    col = g.mix(g.remap(patchy, 0.3, 0.7), g.scale(col, 0.82), g.scale(col, 1.15))
    pasture = within(g, field, 0.42, 0.62)
    col = crop_texture(g, pos, col, row, along, farm_at['edge'], g.math('MAXIMUM', work_g, work_b), dist,
                       g.sub(1.0, pasture))
    col = grazing(g, pos, col, pasture, dist)
    col = lie_of_the_land(g, pos, col, field)
    # Wet hollows and bare patches inside fields.
    col = g.mix(g.mul(g.remap(patchy, 0.62, 0.72), 0.5), col, (0.1, 0.075, 0.05))
    # Far off the fields merge: each crop's colour gives way to the tone of
    # the district, similar greens and tans that change only slowly.
    district = g.noise(pos, 1 / 3000.0, 3.0, 0.5)
    tone = g.mix(g.remap(district, 0.35, 0.65), (0.075, 0.11, 0.04), (0.13, 0.13, 0.065))
    col = g.mix(g.remap(dist, 1500.0, 9000.0, 0.0, 0.6), col, g.mix(0.5, col, tone))
    col = g.mix(g.remap(dist, 4000.0, 12000.0, 0.0, 0.5), col, tone)
    # Rough grass margins along every border, lusher along the brooks.
    # Some edges are grass tracks, pale and rutted, the rest tussocky margins
    # with a ditch's shade along the middle.
    # Far off, where a margin is narrower than a pixel, it still softens
    # the meeting of two fields: the margin's blend widens with distance.
    margin = g.remap(g.add(farm_at['edge'], g.mul(g.sub(fine, 0.5), 3.0)), 2.0, g.add(4.0, g.mul(dist, 0.002)),
                     1.0, 0.0)
    track = g.math('LESS_THAN', g.math('FRACT', g.mul(farm_at['field'], 5.7)), 0.3)
    grass = g.mix(g.remap(fine, 0.3, 0.7), (0.06, 0.09, 0.03), (0.11, 0.12, 0.05))
    grass = g.mix(track, grass, g.mix(g.remap(fine, 0.3, 0.7), (0.12, 0.12, 0.07), (0.17, 0.16, 0.1)))
    col = g.mix(margin, col, grass)
    ditch = g.mul(g.remap(farm_at['edge'], 0.4, 0.9, 1.0, 0.0), g.sub(1.0, track))
    col = g.mix(ditch, col, g.scale(col, 0.6))
    banks = g.remap(g.add(farm_at['brook'], g.mul(g.sub(patchy, 0.5), 30.0)), 6.0, 20.0, 1.0, 0.0)
    col = g.mix(banks, col, g.mix(g.remap(fine, 0.3, 0.7), (0.035, 0.06, 0.02), (0.07, 0.09, 0.03)))
    road = farm_at['road']
    col = g.mix(g.remap(road, 3.0, 2.2), col, g.mix(g.remap(fine, 0.3, 0.7), (0.13, 0.12, 0.11), (0.2, 0.18, 0.16)))
    # Woodland floor and, far off, canopy: in crowns and their shade, blue-green in the haze.
    crowns = g.voronoi(pos, 1 / 7.0)
    canopy = g.mix(g.remap(crowns, 0.2, 0.8), (0.08, 0.12, 0.065), (0.04, 0.065, 0.045))
    # Stands of darker and of paler, yellower trees.
    stands = g.remap(g.noise(pos, 1 / 60.0, 3.0, 0.6), 0.35, 0.65)
    canopy = g.mix(stands, g.hsv(canopy, 0.52, 1.0, 0.75), g.hsv(canopy, 0.47, 1.1, 1.4))
    col = g.mix(farm_at['wood'], col, canopy)
    # Beyond the scattered trees the brooks' trees go on as dark lines.
    far_lines = g.mul(g.math('LESS_THAN', farm_at['brook'], g.mul(dist, 0.0025)), g.remap(dist, 8000.0, 9000.0))
    col = g.mix(g.mul(far_lines, g.math('GREATER_THAN', g.noise(pos, 1 / 160.0, 2.0, 0.5), 0.42)), col, canopy)
    col = farmyards(g, col, fine, patchy)
    farm = g.remap(g.add(pz, g.mul(g.sub(patchy, 0.5), 300.0)), 600.0, 800.0, 1.0, 0.0)
    wild = g.mix(g.remap(patchy, 0.3, 0.7), (0.08, 0.11, 0.04), (0.14, 0.145, 0.07))
    col = g.mix(farm, wild, col)
    forest = g.node('ShaderNodeAttribute', attribute_name='forest').outputs['Fac']
    col = g.mix(hill_forest(g, pos, forest), col, canopy)
    # Broad undulations in the ground, below the mesh's resolution, for light and shade.
    height = g.add(g.mul(g.mul(furrow, work_b), g.remap(dist, 1200.0, 3000.0, 0.6, 0.0)), g.mul(fine, 0.3))
    height = g.add(height, g.mul(g.sub(1.0, crowns), g.mul(farm_at['wood'], 3.0)))
    swell = g.mul(g.noise(pos, 1 / 50.0, 3.0, 0.5), g.remap(dist, 500.0, 3000.0, 20.0, 0.0))
    shader = g.node('ShaderNodeBsdfPrincipled', {'Base Color': col, 'Roughness': 0.9, 'Specular': 0.2})
    g.put(shader.inputs['Normal'], g.bump(swell, 1.0, 1.0, g.bump(height, 0.4, 0.2)))
    out = g.node('ShaderNodeOutputMaterial')
    g.put(out.inputs['Surface'], materials.aerial(g, shader.outputs[0]))
    return mat


fields = fields_material()
# Clearer air high up: the snow stands out brighter than the valley's haze.
materials.air((0.58, 0.68, 0.88), 3.0, 85000.0)
# Up the cones: woods, brown heath climbing the gullies in tongues, grey-brown
# cinders and scree, dark rock, snow.
rock = materials.rock('slopes', (0.088, 0.083, 0.074), snow_line=3050.0, snow_soft=110.0, scale=80.0,
                      veg=(0.05, 0.09, 0.03), veg_line=2900.0, gully='gully', scree=(0.21, 0.195, 0.17),
                      relief=10.0, couloirs=0.8, couloir_gaps=0.5, stains=0.6, stands=(800.0, 0.35),
                      snow_ribs=1.0, clearings=(300.0, 0.25, (0.2, 0.185, 0.15)),
                      ash=((0.16, 0.13, 0.095), 2400.0, 3000.0), heath=(0.1, 0.08, 0.045), tongues=0.3,
                      veg_slope=(0.3, 0.6))
materials.air((0.58, 0.68, 0.88), 3.0, 60000.0)
for obj in (ground, cones):
    obj.data.materials.append(fields)
    obj.data.materials.append(rock)
# Rock on the cones, not on the foothills' crests rising as high at their feet.
for poly in cones.data.polygons:
    if poly.center.z > 900.0 and cone_height(poly.center.x, poly.center.y) > 600.0:
        poly.material_index = 1


def sized(obj, height):
    """The object scaled to `height` metres tall, scale applied."""
    top = max(v.co.z for v in obj.data.vertices)
    obj.scale = (height / max(top, 1e-3),) * 3
    for o in bpy.context.selected_objects:
        o.select_set(False)
    obj.select_set(True)
    bpy.context.view_layer.objects.active = obj
    bpy.ops.object.transform_apply(location=False, rotation=False, scale=True)
    return obj


def band(g, r, width):
    """Half-width of a planted strip: wider far off, where one plant stands for several."""
    return g.mul(width, g.math('POWER', g.math('MAXIMUM', g.math('DIVIDE', r, 1500.0), 1.0), 0.6))


def hedges(width):
    """Keeps points along the hedged borders: most parcels' outer borders,
    and near the camera some of the fields' own edges, fewer further off
    where fields merge into larger ones."""
    def keep(g, pos, r):
        at = layout(g, pos)
        half = band(g, r, width)
        own = g.math('FRACT', g.mul(at['parcel'], 5.3))
        pick = g.math('FRACT', g.add(g.mul(at['field'], 3.3), g.mul(at['parcel'], 0.7)))
        outer = g.mul(within(g, own, 0.0, 0.6), g.math('LESS_THAN', at['border'], half))
        fields_edge = g.math('LESS_THAN', pick, g.remap(r, 1500.0, 6000.0, 0.3, 0.05))
        inner = g.mul(fields_edge, g.math('LESS_THAN', at['edge'], half))
        return g.mul(g.add(outer, inner), g.sub(1.0, at['wood']))
    return keep


def tree_lines(width):
    """Keeps points in long lines of trees: along the brooks with gaps,
    along stretches of the lane, and on a few parcels' borders."""
    def keep(g, pos, r):
        at = layout(g, pos)
        half = band(g, r, width)
        own = g.math('FRACT', g.mul(at['parcel'], 5.3))
        gaps = g.math('GREATER_THAN', g.noise(pos, 1 / 160.0, 2.0, 0.5), 0.42)
        banks = g.mul(g.math('LESS_THAN', at['brook'], g.mul(half, 2.5)), gaps)
        stretches = g.math('GREATER_THAN', g.noise(pos, 1 / 700.0, 2.0, 0.5), 0.5)
        avenue = g.mul(g.math('LESS_THAN', g.math('ABSOLUTE', g.sub(at['road'], 7.0)), half), stretches)
        outer = g.mul(within(g, own, 0.6, 0.72), g.math('LESS_THAN', at['border'], half))
        return g.add(g.add(banks, avenue), outer)
    return keep


def woodland(g, pos, r):
    """Keeps points in the copses and the hills' forest, and outliers
    along a copse's edge: single trees and small clumps standing out in
    the fields, fewer the further from the wood."""
    forest = g.node('GeometryNodeInputNamedAttribute', {'Name': 'forest'}, data_type='FLOAT').outputs[1]
    at = layout(g, pos)
    fringe = g.mul(g.math('GREATER_THAN', at['reach'], 15.0), g.remap(at['reach'], 15.0, 70.0, 0.7, 0.5))
    outliers = g.math('GREATER_THAN', g.noise(pos, 1 / 12.0, 2.0, 0.5), g.sub(1.2, fringe))
    return g.math('MAXIMUM', g.math('MAXIMUM', at['wood'], outliers), hill_forest(g, pos, forest))


leaf = materials.foliage('hedge_leaf', (0.05, 0.1, 0.025), 0.12, 0.3)
# Trees of a wood differ in stands, darker and paler, the same on every tree there.
# Crowns' sunlit outsides paler and yellower, so woods far off are not one dark band;
# the leaves a little blue, as the broadleaves' are against the pasture.
leaf_light = materials.foliage('tree_leaf', (0.09, 0.145, 0.075), 0.1, 0.35, patches=(70.0, 0.5),
                               sun=(sky.sun_direction(30.0, -120.0), 0.6))
bark = materials.bark('bark', (0.14, 0.12, 0.1))
bushes = [sized(plants.tree_mesh(preset, 80 + k, bark, leaf, leaves=12), rng.uniform(2.5, 4.5))
          for k, preset in enumerate(['small_maple', 'callistemon', 'small_pine', 'callistemon', 'small_maple'] * 2)]
trees = [sized(plants.tree_mesh(preset, 90 + k, bark, leaf_light), rng.uniform(7.0, 12.0))
         for k, preset in enumerate(['small_maple', 'quaking_aspen', 'white_birch', 'small_maple', 'quaking_aspen',
                                     'small_pine', 'white_birch', 'small_maple', 'quaking_aspen'])]
trees += [sized(plants.oak(110 + k, bark, leaf if k % 2 else leaf_light, levels=3, leaves=40, leafScale=0.8),
                rng.uniform(9.0, 15.0)) for k in range(4)]
scatter.scatter(ground, scatter.variants('hedges', bushes), 0.35, 81, (0, 0), near=1200.0, falloff=1.6,
                far=9000.0, scale=(0.6, 1.4), stretch=0.3, tilt=0.1, grow=0.6, keep=hedges(1.6))
tree_kinds = scatter.variants('tree_rows', trees)
scatter.scatter(ground, tree_kinds, 0.08, 82, (0, 0), near=1200.0, falloff=1.6,
                far=9000.0, scale=(0.7, 1.3), stretch=0.2, tilt=0.05, grow=0.4, keep=tree_lines(2.0))
# Single trees standing in the hedges some tens of metres apart.
scatter.scatter(ground, tree_kinds, 0.006, 87, (0, 0), near=1200.0, falloff=1.6,
                far=6000.0, scale=(0.8, 1.3), stretch=0.2, tilt=0.05, grow=0.4, keep=hedges(1.6))
# Woods keep a closed canopy far off: thinning slower, the trees growing to fill in.
scatter.scatter(ground, tree_kinds, 0.012, 84, (0, 0), near=1200.0, falloff=0.8,
                far=9000.0, scale=(0.6, 1.5), stretch=0.25, tilt=0.05, grow=0.4, keep=woodland)


def house(rng, wall, roof):
    """A farmhouse or barn: walls of its own size under a gable roof."""
    w, d, h = rng.uniform(6.0, 16.0), rng.uniform(5.0, 9.0), rng.uniform(3.0, 6.5)
    ridge = h + d * rng.uniform(0.3, 0.55)
    o = 0.5  # eaves
    verts = [(-w / 2, -d / 2, -1), (w / 2, -d / 2, -1), (w / 2, d / 2, -1), (-w / 2, d / 2, -1),
             (-w / 2, -d / 2, h), (w / 2, -d / 2, h), (w / 2, d / 2, h), (-w / 2, d / 2, h),
             (-w / 2 - o, -d / 2 - o, h - o * 0.5), (w / 2 + o, -d / 2 - o, h - o * 0.5), (w / 2 + o, 0, ridge),
             (-w / 2 - o, 0, ridge), (w / 2 + o, d / 2 + o, h - o * 0.5), (-w / 2 - o, d / 2 + o, h - o * 0.5),
             (-w / 2, 0, ridge - 0.3), (w / 2, 0, ridge - 0.3)]
    faces = [(0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7), (5, 6, 15), (7, 4, 14),
             (8, 9, 10, 11), (11, 10, 12, 13)]
    mesh = bpy.data.meshes.new('house')
    mesh.from_pydata(verts, [], faces)
    mesh.materials.append(wall)
    mesh.materials.append(roof)
    for poly in mesh.polygons:
        poly.material_index = 1 if poly.index >= 6 else 0
    obj = bpy.data.objects.new('house', mesh)
    bpy.context.scene.collection.objects.link(obj)
    return obj


def on_ground(points, rng, count, spread):
    """`count` points scattered within `spread` metres round each of `points`, set on the ground."""
    out = []
    for x, y in points:
        for _ in range(count(rng)):
            px, py = x + rng.uniform(-spread, spread), y + rng.uniform(-spread, spread)
            out.append((px, py, base(px, py)))
    return out


# Farmsteads: a house and outbuildings round a yard among their own trees,
# walls weathered, roofs of slate or old tile.
wall = materials.simple('wall', (0.16, 0.15, 0.13), 0.85, spread=0.12)
roofs = [materials.simple('slate', (0.065, 0.07, 0.075), 0.6, spread=0.15),
         materials.simple('tile', (0.1, 0.07, 0.055), 0.7, spread=0.2)]
houses = [house(rng, wall, roofs[k % 2]) for k in range(8)]
farms = scatter.points('farms', on_ground(steads, rng, lambda r: r.randint(2, 5), 16.0))
scatter.instance_points(farms, scatter.variants('houses', houses), 83, scale=(0.8, 1.2), stretch=0.1, tilt=0.0)
yards = scatter.points('yards', on_ground(steads, rng, lambda r: r.randint(6, 11), 45.0))
scatter.instance_points(yards, tree_kinds, 85, scale=(0.8, 1.3), stretch=0.2, tilt=0.05)


def track_course(rng, x, y):
    """The (x, y) points every few metres of a track from a farmstead to the
    lane: a first leg up or down the valley along the fields, then across
    to the lane, wandering a little."""
    y1 = y + rng.choice((-1, 1)) * rng.uniform(150.0, 400.0)
    corner = (x + rng.uniform(-30.0, 30.0), y1)
    legs = [(x, y), corner, (lane_x(corner[1]), corner[1])]
    out = []
    for (ax, ay), (bx, by) in zip(legs, legs[1:]):
        n = max(int(math.hypot(bx - ax, by - ay) / 6.0), 1)
        phase = rng.uniform(0, 6.3)
        for i in range(n):
            t = i / n
            wander = 6.0 * math.sin(t * 5.0 + phase)
            nx, ny = -(by - ay), bx - ax
            length = math.hypot(nx, ny) or 1.0
            out.append((ax + (bx - ax) * t + wander * nx / length, ay + (by - ay) * t + wander * ny / length))
    out.append(legs[-1])
    return out


def tracks(ground, spots, rng, material, width=4.0):
    """Tracks from the farmsteads out among the fields to the lane: strips
    draped on the ground mesh a hand's breadth above it."""
    verts, faces = [], []
    for x, y in spots:
        if abs(x - lane_x(y)) < 60.0:
            continue
        course = track_course(rng, x, y)
        for k, (px, py) in enumerate(course):
            qx, qy = course[min(k + 1, len(course) - 1)]
            rx, ry = course[max(k - 1, 0)]
            dx, dy = qx - rx, qy - ry
            length = math.hypot(dx, dy) or 1.0
            ox, oy = -dy / length * width / 2, dx / length * width / 2
            for ex, ey in ((px + ox, py + oy), (px - ox, py - oy)):
                hit, at, _, _ = ground.ray_cast((ex, ey, 6000.0), (0.0, 0.0, -1.0))
                verts.append((ex, ey, (at.z if hit else base(ex, ey)) + 0.15))
            if k:
                i = len(verts) - 4
                faces.append((i, i + 1, i + 3, i + 2))
    mesh = bpy.data.meshes.new('tracks')
    mesh.from_pydata(verts, [], faces)
    mesh.materials.append(material)
    obj = bpy.data.objects.new('tracks', mesh)
    bpy.context.scene.collection.objects.link(obj)
    return obj


track = materials.simple('track', (0.22, 0.2, 0.16), 0.9, bump=0.3, bump_scale=0.5)
tracks(ground, steads[:40], random.Random(86), track)
materials.air((0.58, 0.68, 0.88), 0.0, 60000.0)
# The haze's glow on the instanced plants and houses must not make them
# lights: millions of emitting triangles would swamp the light sampling.
for m in (leaf, leaf_light, bark, wall, *roofs, track):
    m.cycles.sample_as_light = False

sky.clouds((-40000, 6000, 4200), (40000, 50000, 6200), seed=8.0, cell=8000.0, coverage=0.3, density=0.05,
           billow=500.0, multiple=0.35)
shot.develop()
shot.render()
