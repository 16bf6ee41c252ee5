"""IMG01: the sun setting over the open sea, broken cloud lit from below."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenekit import materials, render, sky, terrain  # noqa: E402

shot = render.Shot(1200, 900, exposure=-4.2, samples=40, threshold=0.025)
shot.camera((0.0, 0.0, 6.0), yaw=0.0, pitch=0.0, equiv_mm=45.0, shift_y=0.08)
sky.sky(shot.scene, 1.6, 4.0, air=1.4, dust=3.5, ozone=1.2)

sea = terrain.fan('sea', (0, 0), shot.yaw, shot.half_fov + 15, 2.5, 9000.0, 420, 500)
ocean = sea.modifiers.new('ocean', 'OCEAN')
ocean.geometry_mode = 'DISPLACE'
ocean.resolution = 14 if shot.preview else 18
ocean.spatial_size = 40
ocean.wave_scale = 0.35
ocean.wind_velocity = 9.0
ocean.wave_alignment = 0.35
ocean.wave_direction = math.radians(75)
ocean.choppiness = 0.8
ocean.random_seed = 11
ocean.spectrum = 'JONSWAP'
ocean.damping = 0.5
sea.data.materials.append(materials.water('sea', rough=0.02, ripple=0.3, ripple_scale=3.0))

sky.clouds((-45000, 3000, 1800), (45000, 45000, 3300), seed=1.0, cell=6000.0, coverage=0.05, density=0.04,
           billow=600.0, multiple=0.25, ms_tint=(1.0, 0.5, 0.3), stretch=(2.5, 1.0), fade=0.4,
           layer=True, softness=0.06)
shot.develop(glow=1.0, glow_threshold=60.0)
shot.render()
