"""IMG04: a flight of birds high in a blue sky above heaped cumulus."""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenekit import materials, plants, render, sky  # noqa: E402

shot = render.Shot(1200, 877, exposure=-3.4, samples=20)
shot.camera((0.0, 0.0, 300.0), yaw=0.0, pitch=17.0, equiv_mm=50.0, shift_y=0.0)
sky.sky(shot.scene, 38.0, -125.0, air=0.9, dust=0.8, ozone=1.2, altitude=300.0)
rng = random.Random(4)

# A loose V breaking up: each bird its own wingbeat, size and heading.
feather = materials.simple('feather', (0.05, 0.045, 0.04), 0.7, spread=0.05)
birds = []
for k in range(23):
    side = 1 if k % 2 else -1
    rank = (k + 1) // 2
    x = side * rank * 3.2 + rng.uniform(-1.5, 1.5)
    y = 70.0 + rank * 2.6 + rng.uniform(-3, 3)
    z = 300.0 + 24.0 + rank * 0.6 * (1 if rng.random() > 0.3 else -1) + rng.uniform(-2, 2)
    b = plants.bird(rng, feather, span=rng.uniform(1.2, 1.6))
    b.location = (x - 8.0, y, z)
    b.rotation_euler = (rng.uniform(-0.3, 0.3), rng.uniform(-0.35, 0.35),
                        math.radians(160 + rng.uniform(-15, 15)))
    birds.append(b)

sky.clouds((-30000, 1500, 1500), (30000, 40000, 3600), seed=4.0, cell=4000.0, coverage=0.3, density=0.07,
           billow=260.0, multiple=0.35)
shot.develop(grain=0.045)
shot.render()
