"""IMG03: a pebble shore of a mountain lake, eroded peaks with snow behind."""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenekit import materials, plants, render, scatter, sky, terrain  # noqa: E402

shot = render.Shot(1200, 900, exposure=-3.8, samples=40)
shot.camera((0.0, 0.0, 1.6), yaw=0.0, pitch=-9.0, equiv_mm=36.0, shift_y=0.1, focus=7.0, fstop=2.8)
sky.sky(shot.scene, 34.0, -110.0, air=1.0, dust=2.2, ozone=1.0, altitude=900.0)
rng = random.Random(3)
WATER = 0.0
SUMMIT_KNEE = 800.0


def shore_z(x, y):
    # A beach running off to the left, shelving gently into clear shallows
    # that reach the camera on the right, then the drop-off.
    n = 0.7 * x + 0.7 * y - 3.0
    z = -0.07 * n + terrain.fbm(x, y, 5.0, 3, 2.0) * 0.12 + terrain.fbm(x, y, 0.7, 2, 4.0) * 0.02
    return max(z - 0.3 * max(0.0, n - 9.0) - 0.002 * y, -25.0)


def point(x, y):
    """A low wooded point running out into the lake from the right, nearly
    across to the spur on the left: a nearer shore in front of the valley's
    far end, in knolls and dips, broad in places, sinking towards its tip."""
    root, tip = (3400.0, 7000.0), (-3300.0, 9500.0)
    dx, dy = tip[0] - root[0], tip[1] - root[1]
    t = min(max(((x - root[0]) * dx + (y - root[1]) * dy) / (dx * dx + dy * dy), 0.0), 1.0)
    off = math.hypot(x - root[0] - t * dx, y - root[1] - t * dy) + terrain.fbm(x, y, 400.0, 3, 17.0) * 150.0
    width = 380.0 * (0.6 + 0.9 * terrain.smoothstep(-0.3, 0.4, terrain.fbm(x, y, 1800.0, 2, 23.0)))
    knolls = 0.45 + 0.9 * terrain.smoothstep(-0.3, 0.4, terrain.fbm(x, y, 700.0, 3, 29.0))
    return (170.0 - 70.0 * t) * knolls * terrain.smoothstep(width, 0.0, off)


def mountains(x, y):
    """Mountains close in from both sides 4-5 km off; the lake runs on up
    a valley between them to peaks 15-20 km away, paler with each range."""
    wx, wy = terrain.warp(x, y, 2500.0, 900.0, 5.0)
    massif = 0.3 + 1.4 * terrain.smoothstep(-0.25, 0.45, terrain.fbm(x, y, 7000.0, 3, 12.0))
    # Groups of summits stand out of the crest and sink into saddles between
    # them, so that no stretch of the skyline keeps one height.
    summits = 0.55 + 0.9 * terrain.smoothstep(-0.35, 0.45, terrain.fbm(x, y, 2400.0, 2, 21.0))
    crests = terrain.ridges(wx, wy, 2600.0, 5, 3.3, gain=1.5) * 380.0 * massif * summits
    # The ridged noise spikes where crests cross; easing its tallest values
    # off turns those needles into broad summits that the erosion carves.
    peaks = SUMMIT_KNEE * math.tanh(crests / SUMMIT_KNEE)
    # The summit groups stand on massive shoulders rather than on the crest alone.
    bulk = (terrain.fbm(x, y, 3500.0, 4, 8.0) + 0.6) * 560.0 * (0.75 + 0.35 * summits)
    axis = x - 900.0 - 0.18 * (y - 5000.0)
    shore = 4300.0 + 9500.0 * math.exp(-(axis / 2600.0) ** 2)
    rise = terrain.smoothstep(shore, shore + 4000.0, y + terrain.fbm(x, y, 1500.0, 3, 4.0) * 1200.0)
    # A forested spur comes down to the lake on the left; a higher range
    # shows over the massif far behind.
    spur = 650.0 * terrain.smoothstep(2200.0, 0.0, abs(x + 3600.0 + 0.4 * (y - 6000.0))) * \
        terrain.smoothstep(3600.0, 6500.0, y) * (0.8 + 0.4 * terrain.fbm(x, y, 900.0, 4, 2.0))
    # Its crests ridged like the nearer ones: smooth noise alone stood up
    # as bare cones.
    behind = terrain.smoothstep(19000.0, 27000.0, y) * 1400.0
    behind *= 0.3 + 0.6 * terrain.smoothstep(-0.4, 0.4, terrain.fbm(x, y, 2500.0, 3, 7.0)) * \
        (0.4 + 0.6 * terrain.ridges(x, y, 1800.0, 4, 31.0, gain=1.5))
    return (peaks + bulk) * rise + spur + behind + point(x, y) - 30.0


relief = terrain.Relief(-11000.0, 3500.0, 11000.0, 22000.0, 55.0, mountains)
relief.erode(60000, seed=3, capacity=3.0, deposition=0.05, inertia=0.1, sink=WATER)


def ledges(x, y, z):
    """Rock beds dipping across the range: where they crop out, a face
    stands in benches and steps instead of one even slope."""
    bed = 75.0
    t = (z + 0.04 * x - 0.015 * y) / bed
    step = math.floor(t) + terrain.smoothstep(0.3, 1.0, t - math.floor(t))
    return (step - t) * bed * 0.6 * terrain.smoothstep(-0.1, 0.3, terrain.fbm(x, y, 2000.0, 2, 43.0))


def far_land(x, y):
    """Eroded near the lake, the raw relief in the haze beyond."""
    w = terrain.smoothstep(20500.0, 21900.0, y) + terrain.smoothstep(9800.0, 10900.0, abs(x))
    w = min(1.0, w)
    near = relief.height(x, y) if w < 1.0 else 0.0
    # The raw relief gets spurs and gullies of its own in place of the
    # erosion's.
    z = near * (1 - w) + (mountains(x, y) + (terrain.ridges(x, y, 1100.0, 4, 37.0, gain=1.6) - 0.8) * 200.0) * w
    # Ribs finer than the erosion's cells on the mountains, strong on some
    # faces and faint on others, and ledges; wooded knolls on the low shore.
    rough = terrain.smoothstep(80.0, 500.0, z)
    ribs = terrain.ridges(x, y, 420.0, 4, 9.0, gain=1.8) * 45.0 * \
        (0.35 + 1.1 * terrain.smoothstep(-0.3, 0.3, terrain.fbm(x, y, 1500.0, 2, 41.0)))
    knolls = terrain.smoothstep(-15.0, 30.0, z) * (terrain.fbm(x, y, 350.0, 4, 13.0) + 0.15) * 40.0
    return z + knolls + rough * (ribs + ledges(x, y, z) + terrain.fbm(x, y, 110.0, 3, 6.0) * 14.0)


def pebble_beds(x, y, z):
    """Pebbles lie in beds with sand and grit showing between them; under
    the water, where the wash sorts them, in drifts with bare sand between."""
    f = terrain.fbm(x, y, 0.8, 3, 31.0)
    dry = 0.2 + 0.8 * terrain.smoothstep(-0.2, 0.25, f)
    washed = 0.05 + 0.9 * terrain.smoothstep(-0.05, 0.3, f)
    under = terrain.smoothstep(0.05, -0.15, z)
    return terrain.smoothstep(-1.5, -0.5, z) * (dry + (washed - dry) * under)


# Shore and lake bed near the camera; the far shore and the mountains as a
# second fan fine enough to hold the gullies.
ground = terrain.fan('shore', (0, 0), 0.0, shot.half_fov + 20, 0.5, 3000.0, 700, 480, shore_z,
                     attributes=[('pebbles', lambda x, y, z: terrain.smoothstep(-1.2, -0.2, z) *
                                  (0.3 + 0.7 * terrain.smoothstep(-0.3, 0.3, terrain.fbm(x, y, 1.5, 2, 9.0)))),
                                 ('cobbles', lambda x, y, z: terrain.smoothstep(-1.5, -0.4, z) *
                                  terrain.smoothstep(-0.3, 0.3, terrain.fbm(x, y, 3.0, 2, 11.0))),
                                 ('wet', lambda x, y, z: terrain.smoothstep(-1.5, -0.5, z)),
                                 ('beds', pebble_beds)])
massif = terrain.fan('massif', (0, 0), 0.0, shot.half_fov + 2, 2800.0, 45000.0, 1100, 560, far_land,
                     attributes=[('gully', lambda x, y, z: relief.gully(x, y))], hole=True)

# Part of the airlight is the sky's own light beyond: the far range pales
# towards it, and the range's foot in shadow shows blue instead of black.
materials.air((0.44, 0.58, 0.9), 1.3, 42000.0, sky=0.08)
# Pale runs of scree and grass down the steep lower faces: in the range's
# shadow only albedo contrast this strong still shows through the haze.
# Joints of three sizes break the faces into buttresses, ledges and blocks;
# the scrub below stands in darker woods and paler dry grass.
mountain = materials.rock('mountain', (0.12, 0.116, 0.112), snow_line=780.0, snow_soft=60.0, scale=60.0,
                          veg=(0.022, 0.035, 0.016), veg_line=650.0, gully='gully', scree=(0.24, 0.23, 0.215),
                          relief=8.0, couloirs=1.0, canopy=1.0, couloir_gaps=0.5,
                          stains=1.0, clearings=(110.0, 0.45, (0.36, 0.345, 0.3)), fractures=1.0,
                          stands=(300.0, 0.6), walls=(60.0, 1.0))
materials.air((0.55, 0.66, 0.85), 0.0, 40000.0)
massif.data.materials.append(mountain)
# Sand and stones dark and glossy for the last stretch of beach that the
# lake's wash wets, up to a wavering line; pale above it.
ground.data.materials.append(materials.shore('shore', sand=(0.15, 0.13, 0.105), wet=(0.05, 0.043, 0.035),
                                             water_z=WATER, wet_band=0.1, gravel=0.6, swash=0.02))

# A shore of every size from grit to cobbles, each kind in its own drifts,
# of many rocks: granite, slate, sandstone, basalt, quartz; under water
# filmed with algae and silt, above it weathered and drying in patches.
stone = materials.stone('pebble', ((0.13, 0.12, 0.11), (0.06, 0.065, 0.07), (0.17, 0.14, 0.105), (0.1, 0.095, 0.09),
                                   (0.13, 0.09, 0.07), (0.2, 0.19, 0.18), (0.075, 0.085, 0.065), (0.115, 0.105, 0.105),
                                   (0.045, 0.045, 0.05), (0.1, 0.075, 0.06), (0.3, 0.29, 0.27), (0.09, 0.07, 0.075)),
                        water_z=WATER, wet_band=0.16, veins=(5.0, 2.5), film=((0.075, 0.07, 0.045), 0.85),
                        mottle=0.8)


def stones(n, lo, hi, flat, angular=False):
    # Many small ones to each large one, as the wash leaves them.
    return [plants.pebble(rng, stone, lo + (hi - lo) * rng.random() ** 1.8, rng.uniform(*flat), angular)
            for _ in range(n)]


kinds = [('grit', stones(10, 0.004, 0.01, (0.4, 0.8)), 4000.0, 41, 'pebbles', 2.0, (0.6, 1.5)),
         ('gravel', stones(12, 0.012, 0.03, (0.5, 0.9)), 700.0, 42, 'pebbles', 1.7, (0.5, 1.6)),
         ('pebbles', stones(20, 0.025, 0.09, (0.4, 0.9)), 110.0, 43, 'beds', 1.5, (0.5, 1.7)),
         ('cobbles', stones(8, 0.09, 0.2, (0.45, 0.85)) + stones(4, 0.1, 0.2, (0.6, 0.9), True), 5.0, 44,
          'cobbles', 1.2, (0.5, 1.4)),
         ('boulders', stones(3, 0.18, 0.3, (0.5, 0.8)), 0.06, 45, 'wet', 1.0, (0.7, 1.3))]
for name, objs, density, seed, mask, falloff, size in kinds:
    scatter.scatter(ground, scatter.variants(name, objs), density, seed, (0, 0), near=3.5, falloff=falloff, far=22.0,
                    mask=mask, scale=size, stretch=0.3, tilt=0.5, align=0.6)

# Clear over the shallows; further out, where the bed no longer shows, an
# opaque body that calms to a mirror: fine ripples seen edge-on there, and
# the clear surface's Fresnel pick, left sparkling grain. Lanes of it
# ruffled, blurring the mirror with sky, part the dark shore in shadow from
# its mirror image.
lake = terrain.face_up(terrain.fan('lake', (0, 0), 0.0, shot.half_fov + 20, 1.0, 18000.0, 280, 240))
lake.location.z = WATER
lake.data.materials.append(materials.water('lake', rough=0.01, ripple=0.12, ripple_scale=1.6, clear=True,
                                           absorb=(0.45, 0.75, 0.7), absorb_density=0.8, lit_bed=True,
                                           deep=(0.004, 0.008, 0.008), opaque_beyond=(14.0, 35.0),
                                           still_beyond=(5.0, 30.0), far_rough=(0.2, 25.0, 60.0),
                                           lanes=(30.0, 0.35)))

sky.clouds((-30000, 5000, 2700), (30000, 40000, 4600), seed=6.0, cell=5000.0, coverage=0.35, density=0.06,
           billow=260.0, multiple=0.35)
shot.develop()
shot.render()
