"""Procedural surfaces. Textures are 3D noise in world or object space, so
nothing tiles; instanced objects shift hue and value by their random number."""
import bpy

from .nodes import Graph


def _new(name):
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    g = Graph(mat.node_tree)
    return mat, g


AIR = {'color': (0.6, 0.7, 0.85), 'strength': 0.0, 'visibility': 30000.0}


def air(color, strength, visibility):
    """Aerial perspective for the surfaces made after this call: with camera
    distance, light from the surface is replaced by the air's own glow."""
    AIR.update(color=color, strength=strength, visibility=visibility)


def aerial(g, shader):
    if AIR['strength'] <= 0:
        return shader
    dist = g.out('ShaderNodeCameraData', 'View Distance')
    fac = g.sub(1.0, g.math('EXPONENT', g.mul(dist, -3.9 / AIR['visibility'])))
    glow = g.node('ShaderNodeEmission', {'Color': AIR['color'], 'Strength': AIR['strength']})
    return g.node('ShaderNodeMixShader', {'Fac': fac, 1: shader, 2: glow.outputs[0]}).outputs[0]


def _finish(g, shader, displacement=None):
    shader = aerial(g, shader)
    out = g.node('ShaderNodeOutputMaterial')
    g.put(out.inputs['Surface'], shader)
    if displacement is not None:
        g.put(out.inputs['Displacement'], displacement)


def _principled(g, color, rough=0.8, normal=None, spec=0.3, **extra):
    inputs = {'Base Color': color, 'Roughness': rough, 'Specular': spec}
    inputs.update(extra)
    p = g.node('ShaderNodeBsdfPrincipled', inputs)
    if normal is not None:
        g.put(p.inputs['Normal'], normal)
    return p.outputs[0]


def varied(g, color, hue=0.04, value=0.25, sat=0.2):
    """Per-instance shift of a colour by the instance's random number."""
    rnd = g.out('ShaderNodeObjectInfo', 'Random')
    rnd2 = g.math('FRACT', g.mul(rnd, 7.31))
    rnd3 = g.math('FRACT', g.mul(rnd, 13.7))
    return g.hsv(color, g.add(0.5 - hue, g.mul(rnd, 2 * hue)), g.add(1.0 - sat, g.mul(rnd2, 2 * sat)),
                 g.add(1.0 - value, g.mul(rnd3, 2 * value)))


def world_pos(g):
    return g.out('ShaderNodeNewGeometry', 'Position')


def object_pos(g):
    """Object coordinates, offset per instance so copies never share texture."""
    tc = g.out('ShaderNodeTexCoord', 'Object')
    rnd = g.out('ShaderNodeObjectInfo', 'Random')
    return g.vec('ADD', tc, g.combine(g.mul(rnd, 113.0), g.mul(rnd, 71.0), g.mul(rnd, 37.0)))


def meadow(name='meadow', lush=(0.09, 0.16, 0.035), dry=(0.2, 0.19, 0.07), soil=(0.11, 0.08, 0.05),
           patch=18.0, dryness=0.45, soil_amount=0.15, flowers=None, bare=None, earth=(0.13, 0.1, 0.07)):
    """Grass seen from afar: patches of greener and drier turf, bare soil,
    clover, mown stripes never; fine bump of tufts. `bare` names a point
    attribute (0..1) where the ground is trodden earth instead."""
    mat, g = _new(name)
    p = world_pos(g)
    n1 = g.noise(p, 1.0 / patch, 5.0, 0.6)
    n2 = g.noise(p, 1.0 / (patch * 0.13), 4.0, 0.6)
    n3 = g.noise(p, 3.1, 3.0, 0.7)
    col = g.mix(g.remap(g.add(n1, g.mul(g.sub(n2, 0.5), 0.6)), 0.5 - dryness * 0.3, 0.75 - dryness * 0.3), lush, dry)
    col = g.mix(g.remap(n3, 0.3, 0.7), g.mix(0.5, col, (0.05, 0.09, 0.025)), col)
    col = g.mix(g.mul(g.remap(n2, 0.66 - soil_amount * 0.4, 0.72 - soil_amount * 0.4), 0.8), col, soil)
    if flowers:
        spots = g.voronoi(p, 9.0, output='Distance')
        fl = g.mul(g.math('LESS_THAN', spots, 0.09), g.remap(n1, 0.45, 0.6))
        col = g.mix(fl, col, flowers)
    h = g.add(g.mul(g.noise(p, 14.0, 4.0, 0.6), 0.6), g.mul(n3, 0.4))
    if bare is not None:
        worn = g.node('ShaderNodeAttribute', attribute_name=bare).outputs['Fac']
        grit = g.noise(p, 40.0, 4.0, 0.7)
        clods = g.voronoi(p, 6.0, output='Distance')
        soil_col = g.mix(g.remap(g.add(grit, g.mul(n2, 0.5)), 0.4, 0.9), g.scale(earth, 0.7), g.scale(earth, 1.3))
        worn = g.remap(g.add(worn, g.mul(g.sub(n3, 0.5), 0.6)), 0.35, 0.6)
        col = g.mix(worn, col, soil_col)
        h = g.mix(worn, h, g.add(g.mul(grit, 0.5), g.mul(clods, 0.8)))
    _finish(g, _principled(g, col, 0.92, g.bump(h, 0.35, 0.05), spec=0.2))
    return mat


def rock(name='rock', color=(0.23, 0.21, 0.19), snow_line=None, snow_soft=60.0, scale=40.0, lichen=0.3,
         veg=None, veg_line=None):
    """Layered, fractured rock; with snow_line, snow on flatter ground above it,
    broken up by drifts rather than stripes; with veg below veg_line, scrub."""
    mat, g = _new(name)
    p = world_pos(g)
    n = g.out('ShaderNodeNewGeometry', 'Normal')
    _, _, nz = g.xyz(n)
    _, _, pz = g.xyz(p)
    strata = g.node('ShaderNodeTexWave', {'Vector': p, 'Scale': 1.0 / (scale * 8), 'Distortion': 6.0, 'Detail': 4.0},
                    wave_type='BANDS', bands_direction='Z').outputs['Fac']
    cracks = g.voronoi(p, 1.0 / scale, feature='DISTANCE_TO_EDGE')
    big = g.noise(p, 1.0 / (scale * 6), 6.0, 0.6)
    fine = g.noise(p, 1.0 / (scale * 0.05), 5.0, 0.6)
    col = g.mix(g.mul(strata, 0.35), color, g.scale(color, 0.6))
    col = g.mix(g.remap(big, 0.35, 0.7), g.scale(col, 1.35), col)
    col = g.mix(g.mul(g.remap(fine, 0.55, 0.7), lichen), col, (0.30, 0.30, 0.22))
    col = g.mix(g.remap(cracks, 0.0, 0.05), g.scale(col, 0.75), col)
    h = g.add(g.mul(fine, 0.5), g.mul(g.remap(cracks, 0.0, 0.08), 0.5))
    if veg is not None:
        v = g.remap(g.add(pz, g.mul(g.sub(big, 0.5), veg_line * 0.6)), veg_line * 0.7, veg_line * 1.05, 1.0, 0.0)
        v = g.mul(v, g.remap(nz, 0.5, 0.8))
        col = g.mix(g.mul(v, g.remap(fine, 0.3, 0.5)), col, g.scale(veg, g.add(0.7, g.mul(big, 0.6))))
    rough = 0.85
    if snow_line is not None:
        # Snow stays where the slope lets it, more in hollows, drifts ragged.
        drift = g.add(g.mul(g.sub(big, 0.5), snow_soft * 4.0), g.mul(g.sub(fine, 0.5), snow_soft * 0.8))
        above = g.remap(g.add(pz, drift), snow_line - snow_soft, snow_line + snow_soft)
        flat = g.remap(g.add(nz, g.mul(g.sub(fine, 0.5), 0.5)), 0.42, 0.62)
        s = g.mul(above, flat)
        s = g.math('MAXIMUM', s, g.mul(above, g.remap(pz, snow_line + snow_soft * 8, snow_line + snow_soft * 14)))
        snow_col = g.mix(g.remap(fine, 0.3, 0.7), (0.82, 0.84, 0.88), (0.92, 0.93, 0.96))
        col = g.mix(s, col, snow_col)
        rough = g.sub(0.85, g.mul(s, 0.3))
    _finish(g, _principled(g, col, rough, g.bump(h, 0.6, 0.3), spec=0.35))
    return mat


def water(name='water', deep=(0.005, 0.012, 0.012), rough=0.035, ripple=0.0, ripple_scale=2.0, clear=False,
          absorb=(0.35, 0.12, 0.08), absorb_density=0.6):
    """Water: near-black body for the sea; for a lake, clear with colour
    absorbed with depth. ripple > 0 adds small wavelets on top of the mesh."""
    mat, g = _new(name)
    normal = None
    if ripple > 0:
        p = world_pos(g)
        w = g.noise(g.vec('MULTIPLY', p, (1.0, 2.2, 1.0)), ripple_scale, 6.0, 0.55, distortion=0.6)
        normal = g.bump(w, ripple, 0.1)
    if clear:
        glass = g.node('ShaderNodeBsdfPrincipled', {'Base Color': (1, 1, 1), 'Roughness': rough,
                                                    'Transmission': 1.0, 'IOR': 1.333, 'Specular': 0.5})
        if normal is not None:
            g.put(glass.inputs['Normal'], normal)
        vol = g.node('ShaderNodeVolumeAbsorption', {'Color': absorb, 'Density': absorb_density})
        out = g.node('ShaderNodeOutputMaterial')
        g.put(out.inputs['Surface'], glass.outputs[0])
        g.put(out.inputs['Volume'], vol.outputs[0])
    else:
        _finish(g, _principled(g, deep, rough, normal, spec=0.25))
    return mat


def bark(name='bark', color=(0.16, 0.13, 0.10), scale=1.0, moss=0.25, kind='furrowed', lichen=0.3):
    """Bark of one of three kinds: 'furrowed' (oak, ash: vertical plates of
    uneven width split by cracks), 'smooth' (beech: grey, mottled, faint
    rings) or 'birch' (white with dark bands of lenticels, black fissures
    low down). Moss on one side and at the foot, lichen in patches; object
    space (origin at the foot) with a per-tree offset, so no two trunks match."""
    mat, g = _new(name)
    p = object_pos(g)
    _, _, z = g.xyz(g.out('ShaderNodeTexCoord', 'Object'))
    fine = g.noise(p, 40.0 / scale, 5.0, 0.65)
    blotch = g.noise(p, 2.0 / scale, 3.0, 0.5)
    wobble = g.vec('SCALE', g.noise(p, 3.0 / scale, 3.0, 0.5, color=True), scale=0.7)
    if kind == 'smooth':
        mottle = g.noise(p, 6.0 / scale, 4.0, 0.6)
        rings = g.noise(g.vec('MULTIPLY', p, (1.0, 1.0, 25.0 / scale)), 1.0, 2.0, 0.5)
        col = g.mix(g.remap(mottle, 0.35, 0.7), g.scale(color, 0.8), g.scale(color, 1.2))
        col = g.mix(g.mul(g.remap(rings, 0.6, 0.7), 0.5), col, g.scale(col, 0.75))
        h = g.add(g.mul(mottle, 0.3), g.mul(fine, 0.2))
        bump = 0.3
    elif kind == 'birch':
        lent = g.voronoi(g.vec('ADD', g.vec('MULTIPLY', p, (4.0 / scale, 4.0 / scale, 30.0 / scale)), wobble), 1.0)
        bands = g.mul(g.math('LESS_THAN', lent, 0.25), g.remap(g.noise(p, 8.0 / scale, 2.0, 0.5), 0.45, 0.6))
        fissure = g.voronoi(g.vec('ADD', g.vec('MULTIPLY', p, (5.0 / scale, 5.0 / scale, 1.0 / scale)), wobble), 1.0,
                            feature='DISTANCE_TO_EDGE')
        low = g.remap(g.add(z, g.mul(g.sub(blotch, 0.5), 1.5)), 2.0, 0.3)
        col = g.mix(g.remap(fine, 0.3, 0.8), g.scale(color, 0.85), color)
        col = g.mix(bands, col, (0.05, 0.045, 0.04))
        col = g.mix(g.mul(low, g.remap(fissure, 0.15, 0.0)), col, (0.03, 0.028, 0.025))
        h = g.add(g.mul(g.remap(fissure, 0.0, 0.15), low), g.mul(fine, 0.15))
        bump = 0.6
    else:
        # Long plates, split again here and there by shorter cracks.
        stretched = g.vec('MULTIPLY', p, (6.0 / scale, 6.0 / scale, 1.2 / scale))
        bend = g.vec('SCALE', wobble, scale=0.4)
        plates = g.voronoi(g.vec('ADD', stretched, bend), 1.0, feature='DISTANCE_TO_EDGE')
        split = g.voronoi(g.vec('ADD', g.vec('SCALE', stretched, scale=2.3), bend), 1.0,
                          feature='DISTANCE_TO_EDGE')
        deep = g.math('MINIMUM', plates, g.add(g.mul(split, 3.0), 0.05))
        # Dark, damp furrows between plates whose weathered faces are paler.
        col = g.mix(g.remap(deep, 0.0, 0.18), g.scale(color, 0.3), g.scale(color, 1.12))
        col = g.mix(g.remap(fine, 0.3, 0.8), g.scale(col, 0.7), g.scale(col, 1.3))
        h = g.add(g.remap(deep, 0.0, 0.2, 0.0, 1.0, smooth=True), g.mul(fine, 0.25))
        bump = 1.6
    if lichen > 0:
        spots = g.remap(g.add(g.noise(p, 5.0 / scale, 4.0, 0.6), g.mul(g.sub(fine, 0.5), 0.3)), 0.62, 0.68)
        col = g.mix(g.mul(spots, lichen), col, (0.34, 0.36, 0.3))
    if moss > 0:
        n = g.out('ShaderNodeNewGeometry', 'Normal')
        side = g.vec('DOT_PRODUCT', n, (0.3, 0.8, 0.2))
        foot = g.remap(z, 1.5 * scale, 0.0, 0.0, 0.6)
        m = g.remap(g.add(g.add(side, foot), g.mul(g.sub(blotch, 0.5), 1.6)), 0.2, 0.7)
        col = g.mix(g.mul(m, moss), col, g.mix(g.remap(fine, 0.3, 0.7), (0.06, 0.09, 0.02), (0.13, 0.16, 0.04)))
    _finish(g, _principled(g, varied(g, col, 0.02, 0.2, 0.1), 0.9, g.bump(h, bump, 0.04 * scale), spec=0.2))
    return mat


def foliage(name='leaf', color=(0.06, 0.13, 0.025), spread=0.06, translucency=0.35, dry=0.0, dry_color=(0.35, 0.25, 0.08),
            alpha_shape=False, glow=(0.25, 0.35, 0.0), per_leaf=False):
    """Leaves: waxy, lit through from behind in the colour `glow` leans to,
    each leaf a little different; with per_leaf, by the face attribute
    'leaf' (a random number per leaf) as well, some yellowing."""
    mat, g = _new(name)
    p = g.out('ShaderNodeNewGeometry', 'Position')
    per = g.noise(p, 3.0, 2.0, 0.5)  # varies leaf to leaf within one tree
    col = varied(g, color, spread, 0.3, 0.25)
    col = g.mix(g.remap(per, 0.3, 0.7), g.scale(col, 0.7), g.scale(col, 1.35))
    if per_leaf:
        each = g.node('ShaderNodeAttribute', attribute_name='leaf').outputs['Fac']
        col = g.hsv(col, g.add(0.48, g.mul(each, 0.05)), 1.0, g.add(0.65, g.mul(each, 0.7)))
        col = g.mix(g.mul(g.math('GREATER_THAN', each, 0.93), 0.6), col, (0.3, 0.25, 0.05))
    if dry > 0:
        col = g.mix(g.mul(g.remap(g.noise(p, 0.8, 2.0, 0.5), 0.55, 0.7), dry), col, dry_color)
    surface = g.node('ShaderNodeBsdfPrincipled', {'Base Color': col, 'Roughness': 0.55, 'Specular': 0.35})
    trans = g.node('ShaderNodeBsdfTranslucent', {'Color': g.mix(0.5, col, glow)})
    shader = g.node('ShaderNodeMixShader', {'Fac': translucency, 1: surface.outputs[0], 2: trans.outputs[0]}).outputs[0]
    if alpha_shape:
        uv = g.out('ShaderNodeTexCoord', 'UV')
        u, v, _ = g.xyz(uv)
        # Leaf outline: an ellipse pointed at the tip, with a serrated edge.
        du = g.mul(g.sub(u, 0.5), 2.0)
        width = g.mul(g.math('POWER', g.math('SINE', g.mul(v, 3.14159)), 0.8), 0.95)
        edge = g.add(width, g.mul(g.math('SINE', g.mul(v, 60.0)), 0.04))
        inside = g.math('LESS_THAN', g.math('ABSOLUTE', du), edge)
        transparent = g.node('ShaderNodeBsdfTransparent')
        shader = g.node('ShaderNodeMixShader', {'Fac': inside, 1: transparent.outputs[0], 2: shader}).outputs[0]
    _finish(g, shader)
    return mat


def simple(name, color, rough=0.7, spread=0.0, bump=0.0, bump_scale=20.0, spec=0.3, translucency=0.0, emission=None):
    """A plain surface with per-instance variation and a little bump."""
    mat, g = _new(name)
    col = varied(g, color, spread, spread * 3, spread * 2) if spread else color
    normal = None
    if bump:
        p = object_pos(g)
        n = g.noise(p, bump_scale, 4.0, 0.6)
        col = g.mix(g.remap(n, 0.3, 0.8), g.scale(col, 0.8), g.scale(col, 1.2))
        normal = g.bump(n, bump, 0.02)
    shader = _principled(g, col, rough, normal, spec=spec)
    if translucency:
        tr = g.node('ShaderNodeBsdfTranslucent', {'Color': col})
        shader = g.node('ShaderNodeMixShader', {'Fac': translucency, 1: shader, 2: tr.outputs[0]}).outputs[0]
    if emission is not None:
        em = g.node('ShaderNodeEmission', {'Color': emission[0], 'Strength': emission[1]})
        shader = g.node('ShaderNodeAddShader', [shader, em.outputs[0]]).outputs[0]
    _finish(g, shader)
    return mat


def shore(name='shore', sand=(0.36, 0.31, 0.24), wet=(0.14, 0.12, 0.09), water_z=0.0, wet_band=0.25, scale=1.0):
    """Sand between stones: grains and ripples, darker and glossy where the
    lake has wetted it."""
    mat, g = _new(name)
    p = world_pos(g)
    _, _, pz = g.xyz(p)
    grain = g.noise(p, 180.0 / scale, 3.0, 0.7)
    mottle = g.noise(p, 1.5 / scale, 4.0, 0.6)
    wetness = g.remap(g.add(pz, g.mul(g.sub(mottle, 0.5), wet_band * 0.6)), water_z + wet_band, water_z + 0.01, 0.0, 1.0)
    col = g.mix(g.remap(mottle, 0.3, 0.75), g.scale(sand, 0.8), g.scale(sand, 1.15))
    col = g.mix(g.remap(grain, 0.3, 0.7), g.scale(col, 0.8), g.scale(col, 1.2))
    col = g.mix(wetness, col, wet)
    rough = g.sub(0.9, g.mul(wetness, 0.65))
    h = g.add(g.mul(grain, 0.3), g.mul(g.noise(p, 6.0 / scale, 3.0, 0.5), 0.7))
    _finish(g, _principled(g, col, rough, g.bump(h, 0.3, 0.01), spec=0.4))
    return mat


def stone(name='stone', palette=((0.19, 0.18, 0.16), (0.11, 0.105, 0.1), (0.26, 0.23, 0.19), (0.17, 0.14, 0.12))):
    """Pebbles of several rock kinds: speckled, veined, each its own tint."""
    mat, g = _new(name)
    p = object_pos(g)
    rnd = g.out('ShaderNodeObjectInfo', 'Random')
    base = g.ramp(rnd, [(0.0, palette[0]), (0.35, palette[1]), (0.7, palette[2]), (1.0, palette[3])])
    speck = g.noise(p, 60.0, 2.0, 0.6)
    vein = g.node('ShaderNodeTexWave', {'Vector': p, 'Scale': 3.0, 'Distortion': 8.0, 'Detail': 3.0}).outputs['Fac']
    col = g.mix(g.remap(speck, 0.55, 0.7), base, g.scale(base, 1.5))
    col = g.mix(g.mul(g.remap(vein, 0.9, 1.0), g.math('GREATER_THAN', g.math('FRACT', g.mul(rnd, 5.0)), 0.7)), col,
                (0.55, 0.53, 0.5))
    _finish(g, _principled(g, col, 0.6, g.bump(speck, 0.15, 0.005), spec=0.4))
    return mat
