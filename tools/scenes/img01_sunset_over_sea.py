"""IMG01: the sun setting over the open sea, broken cloud lit from below."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scenekit import materials, render, sky, terrain  # noqa: E402

shot = render.Shot(1200, 900, exposure=-4.6, samples=28, threshold=0.025)
shot.camera((0.0, 0.0, 2.6), yaw=0.0, pitch=0.0, equiv_mm=45.0, shift_y=0.08)
sky.sky(shot.scene, 1.6, 4.0, air=1.3, dust=3.0, ozone=1.2)

# The swell from one spectrum, fading out before its repeats show; the
# wind sea riding on it and the capillary ripples are in the shader.
sea = terrain.fan('sea', (0, 0), shot.yaw, shot.half_fov + 15, 1.5, 7000.0, 520, 600, attributes=terrain.REST)
ocean = sea.modifiers.new('ocean', 'OCEAN')
ocean.geometry_mode = 'DISPLACE'
ocean.resolution = 14 if shot.preview else 20
ocean.spatial_size = 40
ocean.wave_scale = 0.5
ocean.wind_velocity = 6.0
ocean.wave_alignment = 0.1
ocean.wave_direction = math.radians(60)
ocean.choppiness = 1.2
ocean.random_seed = 5
ocean.spectrum = 'PHILLIPS'
ocean.damping = 0.3
terrain.fade_displacement(sea, (0, 0), 120.0, 320.0)
# Near, wind waves of 3 m down to 0.4 m with their own facets, dark where
# they face the camera and pale where they tilt to the glowing horizon; far
# out, wave rows too long for the shader's ripples and a roughness for the
# waves a pixel no longer resolves: a crisp, darker horizon and a sun path
# that runs on into it as one bright pillar. The surface itself a little
# rough, so that the sun's glints are many small sparkles, not hard dots.
sea.data.materials.append(materials.water('sea', rough=0.05, ripple=0.2, ripple_scale=2.5, wavelets=0.5,
                                          rows=(0.05, 2.0, 80.0, 250.0), far_rough=(0.26, 20.0, 180.0),
                                          chop=(3.0, 0.022, 60.0)))

# Heaps drawn out by the wind, backlit: dark bodies, silver and orange
# where the sun shines through their thinner edges, orange under their rims
# where the low sun lights them from below.
sky.clouds((-30000, 3000, 1200), (30000, 40000, 4000), seed=4.0, cell=3500.0, coverage=0.6, density=0.03,
           billow=500.0, multiple=0.45, tint=(1.0, 0.8, 0.7), ms_tint=(1.0, 0.45, 0.25), stretch=(1.8, 1.0),
           tops=0.6, anisotropy=0.75, bounces=2, underlight=1.2, towers=0.0)
# Only the sun and the brightest glints veil the lens: the glitter's many
# sparkles stay points instead of each wearing a halo.
shot.develop(flare=(150.0, [(0.004, 0.5), (0.015, 0.2), (0.05, 0.06), (0.15, 0.025), (0.4, 0.012)]))
shot.render()
