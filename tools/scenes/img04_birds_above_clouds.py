"""IMG04: a flight of birds high in a blue sky above heaped cumulus."""
import math
import os
import random
import sys

from mathutils import Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenekit import materials, plants, render, sky  # noqa: E402


shot = render.Shot(1200, 877, exposure=-3.4, samples=40, threshold=0.02)
shot.camera((0.0, 0.0, 300.0), yaw=0.0, pitch=17.0, equiv_mm=50.0, shift_y=0.0)
sky.sky(shot.scene, 38.0, -125.0, air=0.9, dust=0.8, ozone=1.2, altitude=300.0)
rng = random.Random(4)

# A skein flying away up to the left, its V breaking up: each bird its own
# wingbeat, span, heading and bank, and some metres nearer or farther than
# its place, so that birds differ in size along an arm; gaps where ranks
# have fallen out, a straggler. Wings that point along the line of sight
# all show the same blob unless banked or turned, hence the wide bank.
feather = materials.simple('feather', (0.05, 0.045, 0.04), 0.95, spread=0.05, spec=0.1)
heading = math.radians(62.0)
ahead = Vector((-math.sin(heading), math.cos(heading), 0.0))
across = Vector((math.cos(heading), math.sin(heading), 0.0))
lead = Vector((-8.0, 72.0, 300.0 + 23.0))
places = [Vector((0, 0, 0))]
# No arm is ruled straight: each bows in or out and wavers up and down (its
# own generator, so that the birds keep their places in the V).
bends = random.Random(5)
for side, ranks in ((-1, 9), (1, 7)):
    bow = (ahead * 2.6 + across * side * 2.4).normalized() * bends.uniform(0.025, 0.045) * bends.choice((-1, 1))
    phase = bends.uniform(0.0, 2 * math.pi)
    for rank in range(1, ranks + 1):
        if rng.random() < 0.15:
            continue
        places.append(-ahead * rank * rng.uniform(2.0, 2.8) + across * side * rank * rng.uniform(2.2, 3.0) +
                      Vector((rng.uniform(-2.2, 2.2), rng.uniform(-6.0, 6.0), rng.uniform(-1.2, 0.8) - rank * 0.35)) +
                      bow * rank * rank + Vector((0, 0, 1.6 * math.sin(rank * 1.1 + phase))))
places.append(-ahead * 30.0 + across * 6.0 + Vector((0, 0, -6.0)))
for place in places:
    b = plants.bird(rng, feather, span=rng.uniform(1.0, 2.0))
    b.location = lead + place
    b.rotation_euler = (rng.uniform(-0.3, 0.2), rng.uniform(-0.75, 0.75), heading + rng.uniform(-0.35, 0.35))

sky.clouds((-30000, 1500, 1500), (30000, 40000, 3600), seed=35.0, cell=4000.0, coverage=0.3, density=0.07,
           billow=260.0, multiple=0.5, tops=1.6, underlight=0.4, overhead=1.8,
           low_turrets=0.9, relief=0.7, clefts=0.7, ms_tint=(0.64, 0.76, 1.0))
# Thin cirrus far above the heaps: fibres drawn out by the wind aloft, in a
# few patches and mares' tails, hooked, tangled and short; far off, low over
# the heaps, lost in the haze.
sky.sunlit_cirrus((0.87, 0.5), (2500.0, 500.0, 6.0, 0.65, 2.5, 0.42, 0.72),
                  (16000.0, 3000.0, 4.0, 0.6, 1.0, 0.45, 0.65),
                  (40000.0, 30000.0, 0.44, 0.58), (0.18, 0.42), hooks=(9000.0, 2500.0), veil=0.35, glow=0.45)
shot.develop(grain=0.025, mottle=0.12)
shot.render()
