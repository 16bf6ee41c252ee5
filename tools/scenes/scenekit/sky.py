"""Physically based sky and volumetric cumulus."""
import math

import bpy
from mathutils import Vector

from .nodes import Graph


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


def clouds(lo, hi, seed=0.0, cell=1800.0, coverage=0.5, softness=0.035, density=0.045, billow=220.0,
           multiple=0.35, tint=(1.0, 1.0, 1.0), ms_tint=(0.75, 0.82, 1.0), step_rate=0.04, tops=1.6,
           anisotropy=0.45, stretch=(1.0, 1.0), base_wobble=25.0, fade=0.25, layer=False):
    """Cumulus in a box: a 2D coverage field minus a height ramp plus billows,
    with a flat base, thinning out towards the box's far and side walls
    (over `fade` of its depth and width) so that no wall shows. With `layer`,
    a broken sheet of cloudlets (stratocumulus, altocumulus) instead of heaps.
    Faint emission in proportion to density stands in for the multiple
    scattering that the path tracer is not given bounces for."""
    obj = _box('clouds', lo, hi)
    mat = bpy.data.materials.new('clouds')
    mat.use_nodes = True
    mat.cycles.volume_step_rate = step_rate
    mat.cycles.volume_sampling = 'MULTIPLE_IMPORTANCE'
    mat.cycles.volume_interpolation = 'LINEAR'
    g = Graph(mat.node_tree)
    p = g.out('ShaderNodeNewGeometry', 'Position')
    px, py, pz = g.xyz(p)
    offset = (seed * 37.1, seed * 11.3, seed * 5.7)
    flat = g.combine(g.mul(px, 1.0 / stretch[0]), g.mul(py, 1.0 / stretch[1]), 0.0)
    flat = g.vec('ADD', flat, offset)
    cov = g.noise(g.vec('SCALE', flat, scale=1.0 / cell), 1.0, 2.0, 0.5)
    if layer:
        cov = g.remap(cov, 0.6 - 0.25 * coverage, 0.74 - 0.25 * coverage)
    else:
        cov = g.remap(cov, 0.58 - 0.25 * coverage, 0.82 - 0.25 * coverage)
    # Base height wobbles a little, tops climb where coverage is dense.
    wob = g.mul(g.sub(g.noise(g.vec('SCALE', flat, scale=1.0 / 900.0), 1.0, 2.0, 0.5), 0.5), 2 * base_wobble)
    h = g.remap(g.sub(pz, wob), lo[2] + 2 * base_wobble, hi[2], 0.0, 1.0)
    p3 = g.vec('ADD', p, offset)
    bill = g.noise(g.vec('SCALE', p3, scale=1.0 / billow), 1.0, 7.0, 0.58, distortion=0.3)
    fine = g.noise(g.vec('SCALE', p3, scale=1.0 / (billow * 0.15)), 1.0, 5.0, 0.6)
    if layer:
        # A sheet whose billows break it up everywhere into cloudlets.
        shape = g.sub(cov, g.math('POWER', h, 0.75))
        shape = g.add(shape, g.mul(g.sub(bill, 0.5), 0.55))
        shape = g.add(shape, g.mul(g.sub(fine, 0.5), 0.18))
    else:
        # Heaps: upright from the flat base to a quarter of the way up, then
        # rounding off towards the top (the height reached goes as the
        # square root of the coverage); billows heap on them, and only where
        # there is cloud: no stray puffs in clear sky.
        bulge = g.math('MAXIMUM', g.sub(h, 0.25), 0.0)
        shape = g.sub(cov, g.add(g.mul(g.mul(bulge, bulge), tops), 0.05))
        body = g.math('MINIMUM', g.mul(cov, 3.0), 1.0)
        shape = g.add(shape, g.mul(g.mul(g.sub(bill, 0.5), 1.8), body))
        shape = g.add(shape, g.mul(g.mul(g.sub(fine, 0.5), 0.5), body))
    # Below the base there is nothing.
    if layer:
        floor = g.math('GREATER_THAN', h, 0.0005)
    else:
        floor = g.remap(h, 0.0, 0.06, 0.0, 1.0, smooth=True)  # flat, but rounded at its rim
    depth, width = hi[1] - lo[1], hi[0] - lo[0]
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
