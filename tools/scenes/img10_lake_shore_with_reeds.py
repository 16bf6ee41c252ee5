"""IMG10: reeds and lily pads at the edge of a calm lake, wooded far shore."""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenekit import materials, plants, render, scatter, sky, terrain  # noqa: E402

shot = render.Shot(1200, 900, exposure=-3.4, samples=96, threshold=0.02)
# Light scattered many times inside a cloud reaches the water's mirror image
# of it in rare bright samples: clamped lower, they no longer speckle it.
shot.scene.cycles.sample_clamp_indirect = 2.0
shot.camera((0.0, 0.0, 1.4), yaw=0.0, pitch=-7.0, equiv_mm=38.0, shift_y=0.06, focus=9.0, fstop=2.8)
sky.sky(shot.scene, 36.0, -150.0, air=1.0, dust=1.5, ozone=1.0)
rng = random.Random(10)
materials.air((0.55, 0.66, 0.85), 2.0, 18000.0)


def shore_y(x):
    """Where the far shore meets the lake: bays and points, never straight."""
    return 400.0 + 120.0 * terrain.fbm(x, 0.0, 300.0, 3, 5.0) + 30.0 * terrain.fbm(x, 0.0, 60.0, 3, 6.0)


def shoal(x, y):
    """Shallows out in the lake where reeds stand in islands, 0..1."""
    out = terrain.smoothstep(110.0, 140.0, y) * (1.0 - terrain.smoothstep(220.0, 260.0, y))
    return out * terrain.smoothstep(0.42, 0.6, terrain.fbm(x, y * 1.6, 45.0, 3, 13.0))


def banks(x, y):
    d = y - shore_y(x)
    # The near bank rises to either side; the far one shelves out of the
    # lake over a shallow margin and climbs into wooded hills, a higher
    # ridge behind them.
    near = 0.25 - 0.12 * y + 0.01 * abs(x) ** 1.5 + terrain.fbm(x, y, 5.0, 3, 1.0) * 0.1 if y < 60 else -1.5
    hill = (terrain.fbm(x, y, 300.0, 5, 2.0) + 0.5) * 45.0 * terrain.smoothstep(20.0, 200.0, d)
    ridge = (terrain.fbm(x, y, 1500.0, 4, 12.0) + 0.6) * 380.0 * terrain.smoothstep(1200.0, 3000.0, d)
    far = -1.5 + 1.8 * terrain.smoothstep(-45.0, 6.0, d) + 0.03 * max(d, 0.0) + hill + ridge
    return max(near, far + terrain.fbm(x, y, 25.0, 3, 7.0) * 0.4, -1.5 + 1.1 * shoal(x, y))


def wood(x, y, z):
    # Stands and clearings by the water, denser wood up the hills with
    # glades and thin stretches in it.
    d = y - shore_y(x)
    clumps = terrain.smoothstep(-0.2, 0.2, terrain.fbm(x, y, 90.0, 3, 3.0) + 0.1)
    glades = 0.65 + 0.35 * terrain.smoothstep(-0.3, 0.0, terrain.fbm(x, y, 140.0, 3, 31.0))
    clumps += (glades - clumps) * terrain.smoothstep(40.0, 150.0, d)
    return terrain.smoothstep(-3.0, 4.0, d) * clumps * (0.8 + 0.2 * terrain.fbm(x, y, 20.0, 2, 4.0))


def fringe(x, y, z):
    """Reed beds in the shallows of the far bank, broken by open stretches,
    and on the shoals out in the lake."""
    d = y - shore_y(x)
    band = terrain.smoothstep(-18.0, -10.0, d) * (1.0 - terrain.smoothstep(4.0, 10.0, d))
    # Stretches of tens of metres with open bank between them, so that the
    # sunlit reeds do not draw one even line along the shore.
    stretches = terrain.fbm(x, y, 90.0, 3, 9.0) + 0.25 * terrain.fbm(x, y, 18.0, 2, 3.0)
    band *= terrain.smoothstep(0.0, 0.2, stretches) if y > 200 else 0.0
    return max(band, terrain.smoothstep(0.5, 0.8, shoal(x, y)))


def shrubs(x, y, z):
    """Bushes on the far bank and under the trees, where the sun would
    otherwise light a bare strip of ground behind the trunks."""
    d = y - shore_y(x)
    band = terrain.smoothstep(-4.0, 0.0, d) * (1.0 - terrain.smoothstep(50.0, 90.0, d))
    return band * terrain.smoothstep(-0.5, -0.1, terrain.fbm(x, y, 40.0, 2, 11.0)) if y > 200 else 0.0


def bank(x, y, z):
    d = y - shore_y(x)
    patches = terrain.smoothstep(-0.35, 0.05, terrain.fbm(x, y, 50.0, 2, 15.0))
    return terrain.smoothstep(-3.0, 0.0, d) * (1.0 - terrain.smoothstep(10.0, 20.0, d)) * patches if y > 200 else 0.0


def mud(x, y, z):
    """The far bank's wet margin, dark where the lake laps it: sunlit turf
    down to the water would draw a pale line along the shore. Up the hills,
    the floor of the wood, which shows between the crowns only in their
    shade: sunlit turf there made pale patches of every gap."""
    if y <= 200:
        return 0.0
    margin = 1.0 - terrain.smoothstep(0.6, 2.0 + 0.8 * terrain.fbm(x, y, 40.0, 2, 19.0), z)
    floor = terrain.smoothstep(0.5, 0.75, wood(x, y, z)) * terrain.smoothstep(40.0, 150.0, y - shore_y(x))
    return max(margin, floor)


def reed_bed(x, y, z):
    edge = terrain.smoothstep(-0.5, -0.05, z) * (1.0 - terrain.smoothstep(0.05, 0.35, z))
    # Beds to either side of the view, open water and lily pads between.
    sides = terrain.smoothstep(0.5, 1.6, abs(x - 0.12 * y + 0.4)) * terrain.smoothstep(1.2, 2.2, y)
    return edge * sides * terrain.smoothstep(-0.1, 0.15, terrain.fbm(x, y, 6.0, 3, 8.0) + 0.1) if y < 200 else 0.0


ground = terrain.fan('banks', (0, 0), 0.0, shot.half_fov + 20, 0.5, 12000.0, 420, 360, banks,
                     attributes=[('wood', wood), ('reeds', reed_bed), ('fringe', fringe), ('shrubs', shrubs),
                                 ('bank', bank), ('mud', mud)])
turf = materials.meadow(lush=(0.035, 0.07, 0.025), dry=(0.075, 0.08, 0.035), soil=(0.08, 0.06, 0.04), soil_amount=0.5,
                        bare='mud', earth=(0.014, 0.012, 0.009))
# Grass seen edge-on shades its own gloss: without it the far bank, seen at a
# grazing angle, does not turn into a bright rim along the water.
next(n for n in turf.node_tree.nodes if n.type == 'BSDF_PRINCIPLED').inputs['Specular'].default_value = 0.0
ground.data.materials.append(turf)
materials.air((0.55, 0.66, 0.85), 0.0, 18000.0)

lake = terrain.fan('lake', (0, 0), 0.0, shot.half_fov + 20, 0.5, 3000.0, 220, 260)
# Peaty water hides its bed: an opaque body, so that every sample follows
# the reflection. A clear surface picks reflection by its Fresnel weight, a
# few per cent of samples here, and left the clouds mirrored in it grainy.
# The lee of the far wood lies glassy: rippled water at a grazing angle
# mixes sky into the woods' mirror image, an olive band along the bank.
lake.data.materials.append(materials.water('lake', deep=(0.006, 0.005, 0.003), rough=0.02, ripple=0.1,
                                           ripple_scale=1.0, calm=0.5, still_beyond=(120.0, 300.0)))
lake.pass_index = 1

reed_mat = materials.foliage('reed', (0.16, 0.2, 0.06), 0.1, 0.35, dry=0.6, dry_color=(0.38, 0.3, 0.14))
head_mat = materials.simple('bulrush', (0.1, 0.06, 0.032), 0.9, spread=0.04, bump=0.8, bump_scale=90.0, spec=0.2)
reeds = [plants.reed(rng, reed_mat, head_mat if rng.random() < 0.45 else None, height=rng.uniform(0.8, 2.0),
                     leaves=rng.randint(2, 7)) for _ in range(36)]
reed_set = scatter.variants('reeds', reeds)
scatter.scatter(ground, reed_set, 70.0, 101, (0, 0), near=4.0, falloff=1.2, far=60.0, mask='reeds', scale=(0.7, 1.2),
                tilt=0.12)
# The far beds still green: sunlit straw there would draw a pale line.
green_reed = materials.foliage('green_reed', (0.035, 0.06, 0.018), 0.1, 0.2, dry=0.1, dry_color=(0.1, 0.095, 0.045))
far_reeds = [plants.reed(rng, green_reed, head_mat if rng.random() < 0.3 else None, height=rng.uniform(1.0, 2.2),
                         leaves=rng.randint(3, 7)) for _ in range(10)]
scatter.scatter(ground, scatter.variants('far_reeds', far_reeds), 6.0, 104, mask='fringe', scale=(0.6, 1.7),
                tilt=0.15)
# Rank grass on the far bank, where the sun would light the bare ground
# between the water and the bushes' trunks as one pale line.
grass_mat = materials.foliage('rank', (0.02, 0.04, 0.014), 0.08, 0.2, dry=0.1, dry_color=(0.08, 0.075, 0.035))
tufts = [plants.grass_tuft(rng, grass_mat, blades=30, height=rng.uniform(0.5, 0.9), radius=0.25, lean=0.5)
         for _ in range(6)]
scatter.scatter(ground, scatter.variants('rank', tufts), 3.0, 107, mask='bank', scale=(0.8, 1.6), tilt=0.2)

pad_mat = materials.lily_leaf('lily')
pads = [plants.lily_pad(rng, pad_mat, radius=rng.uniform(0.07, 0.2), lift=0.0015 * (k % 7)) for k in range(28)]
petal_mat = materials.simple('petal', (0.75, 0.74, 0.68), 0.5, spread=0.03, translucency=0.35)
heart_mat = materials.simple('heart', (0.6, 0.42, 0.05), 0.7, bump=0.4, bump_scale=400.0)
flowers = [plants.water_lily(rng, petal_mat, heart_mat, size=rng.uniform(0.045, 0.07)) for _ in range(4)]


def pad_cluster(x, y, z):
    """Clusters of lily pads, dense in the middle and thinning at the edge."""
    return terrain.smoothstep(-0.05, 0.3, terrain.fbm(x, y, 5.0, 3, 4.0) + 0.3 * terrain.fbm(x, y, 1.3, 2, 5.0))


# The leaves and the flowers each on their own copy of the patch: the scatter
# replaces its surface.
for name, kinds, density, seed in (('pads', pads, 16.0, 102), ('flowers', flowers, 0.35, 105)):
    patch = terrain.grid(name, -6.0, 4.0, 8.0, 22.0, 56, 72, attributes=[('pads', pad_cluster)])
    patch.location.z = 0.001
    scatter.scatter(patch, scatter.variants(name, kinds), density, seed, mask='pads', scale=(0.7, 1.3), tilt=0.04,
                    keep_surface=False)

# The far wood in haze too; its glow lights nothing, so Cycles need not
# sample every leaf as a lamp.
materials.air((0.55, 0.66, 0.85), 2.0, 18000.0)
bark = materials.bark('bark', (0.14, 0.12, 0.1), scale=1.0, moss=0.3)
# Each kind its own green, so that the wood reads as a mix of kinds: maples
# dark, birches and aspens yellower, willows greyer; within a kind each
# crown leans its own way, yellower or bluer.
leaves = {'maple': materials.foliage('leaf', (0.05, 0.12, 0.025), 0.1, 0.3),
          'pale': materials.foliage('leaf_pale', (0.075, 0.125, 0.04), 0.1, 0.35),
          'willow': materials.foliage('leaf_willow', (0.055, 0.105, 0.04), 0.06, 0.3),
          'conifer': materials.foliage('needles', (0.022, 0.045, 0.026), 0.08, 0.15)}
for m in (bark, *leaves.values()):
    m.cycles.sample_as_light = False
kinds = (('small_maple', 'maple', {}), ('quaking_aspen', 'pale', {}), ('white_birch', 'pale', {}),
         ('japanese_maple', 'maple', {}), ('weeping_willow', 'willow', {'leaves': 60}),
         ('small_maple', 'maple', {'scale': 11.0}), ('quaking_aspen', 'pale', {'scale': 17.0}),
         ('white_birch', 'pale', {'scale': 9.0}), ('weeping_willow', 'willow', {'leaves': 60, 'scale': 11.0}),
         ('small_maple', 'maple', {'scale': 6.0}),
         # A fir here and there, its spire among the broadleaves; pared down
         # to three levels of branches, as from across the lake the spire is
         # what shows, not the twigs.
         ('douglas_fir', 'conifer', {'levels': 3, 'branches': (0, 60, 12, 10), 'leaves': 20, 'leafScale': 0.7,
                                     'scale': 9.0}), ('white_birch', 'pale', {'scale': 12.0}))
trees = [plants.tree_mesh(p, 60 + k, bark, leaves[tint], **{'leaves': 30, 'leafScale': 0.35, **extra})
         for k, (p, tint, extra) in enumerate(kinds)]
tree_set = scatter.variants('trees', trees)
scatter.scatter(ground, tree_set, 0.03, 103, (0, 0), near=450.0, falloff=1.2, far=5500.0, fade=0.3, mask='wood',
                scale=(0.45, 1.7), tilt=0.05, grow=0.45)
scatter.scatter(ground, tree_set, 0.06, 106, mask='shrubs', scale=(0.25, 0.6), tilt=0.1)

sky.clouds((-30000, 3500, 1500), (30000, 30000, 2800), seed=6.0, cell=4000.0, coverage=0.5, density=0.06,
           billow=260.0, multiple=0.35)
shot.develop(mirror=1)
shot.render()
