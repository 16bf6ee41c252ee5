"""Procedural surfaces. Textures are 3D noise in world or object space, so
nothing tiles; instanced objects shift hue and value by their random number."""
import math

import bpy

from .nodes import Graph, noise_cut
from .sky import sky_behind


def _new(name):
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    g = Graph(mat.node_tree)
    return mat, g


AIR = {'color': (0.6, 0.7, 0.85), 'strength': 0.0, 'visibility': 30000.0, 'sky': 0.0}


def air(color, strength, visibility, sky=0.0):
    """Aerial perspective for the surfaces made after this call: with camera
    distance, light from the surface is replaced by the air's own glow.
    With `sky`, that share of the sky's radiance just beyond the surface
    glows in the air as well, so that a far slope, lit or in shadow, pales
    towards the sky behind it as real airlight does."""
    AIR.update(color=color, strength=strength, visibility=visibility, sky=sky)


def aerial(g, shader):
    if AIR['strength'] <= 0 and AIR['sky'] <= 0:
        return shader
    dist = g.out('ShaderNodeCameraData', 'View Distance')
    fac = g.sub(1.0, g.math('EXPONENT', g.mul(dist, -3.9 / AIR['visibility'])))
    color, strength = AIR['color'], AIR['strength']
    if AIR['sky'] > 0:
        color, strength = g.vec('ADD', g.scale(color, strength), g.scale(sky_behind(g), AIR['sky'])), 1.0
    glow = g.node('ShaderNodeEmission', {'Color': color, 'Strength': strength})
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
           patch=18.0, dryness=0.45, soil_amount=0.15, flowers=None, bare=None, earth=(0.13, 0.1, 0.07),
           streaks=None):
    """Grass seen from afar: patches of greener and drier turf, bare soil,
    clover, mown stripes never; fine bump of tufts. `bare` names a point
    attribute (0..1) where the ground is trodden earth instead. streaks =
    the camera's (x, y): blades of grass too fine for the mesh show as short
    upright streaks, dark gaps and light tips, a few pixels wide at any
    distance, so that grass keeps its texture beyond its instances."""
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
    if streaks is not None:
        tone = blade_streaks(g, p, streaks, n1)
        col = g.mix(tone, g.scale(col, 0.6), g.mix(0.25, g.scale(col, 1.25), (0.32, 0.3, 0.12)))
        h = g.add(g.mul(h, 0.5), g.mul(tone, 0.5))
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


def blade_streaks(g, p, camera, wobble):
    """Grass blades too fine for the mesh, seen from `camera` (x, y): short
    upright streaks a few pixels wide at any distance, as a tone 0..1;
    `wobble` (0..1) shifts them from place to place."""
    # Upright in the picture are lines through the camera's foot: angle
    # round it across, log distance along, for a fixed size on screen.
    px, py, _ = g.xyz(g.vec('SUBTRACT', p, (camera[0], camera[1], 0.0)))
    angle = g.math('ARCTAN2', px, py)
    dist = g.math('LOGARITHM', g.math('MAXIMUM', g.math('SQRT', g.add(g.mul(px, px), g.mul(py, py))), 0.5), 2.718)
    blades = g.noise(g.combine(g.mul(angle, 450.0), g.mul(dist, 45.0), g.mul(wobble, 3.0)), 1.0, 2.0, 0.6)
    return g.remap(blades, 0.3, 0.7)


def rock(name='rock', color=(0.23, 0.21, 0.19), snow_line=None, snow_soft=60.0, scale=40.0, lichen=0.3,
         veg=None, veg_line=None, gully=None, scree=(0.3, 0.29, 0.27), relief=0.3, couloirs=0.0, canopy=0.0,
         stands=None, couloir_gaps=0.0, stains=0.0, clearings=None, snow_ribs=0.0, fractures=0.0, walls=None,
         ash=None, heath=None, tongues=0.0, veg_slope=(0.5, 0.8)):
    """Layered, fractured rock; with snow_line, snow on flatter ground above it,
    broken up by drifts rather than stripes; with veg below veg_line, scrub.
    `gully` names a point attribute (0 on ridges, 1 where water runs, as
    terrain.Relief.gully): snow reaches down the gullies and leaves the
    ridges bare, and pale scree fills the gullies' mouths. `relief` is the
    depth in metres of the cracks' and ledges' bump: metres for a mountain
    seen from kilometres away, where finer relief would not show.
    `couloirs` (0..1) cuts steep faces with chutes running down them, too
    fine for the mesh, dark rock or, high up, lines of snow; couloir_gaps
    (0..1) leaves about that share of the faces without them, in stretches
    of some hundred metres, so that they do not comb every face evenly.
    `canopy` (0..1) breaks the scrub into crowns and clearings of some
    metres. stands = (size in metres, amount 0..1) varies the scrub over the
    mountain's flanks: dark woods in patches of that size, pale dry grass and
    ash in smaller ones. `stains` (0..1) streaks steep faces with dark seeps
    and pale spalls running down them and breaks the rock into knobs and
    blocks of some ten metres, between the cracks' size and the mesh's.
    clearings = (size in metres, share 0..1, colour) streaks the steep
    ground up to a little above veg_line with pale strips of that colour drawn out
    downhill, as avalanche tracks of grass and scree, about that share of
    it: albedo contrast that still shows on a slope in shadow far off.
    `snow_ribs` (0..1) lets ribs of rock show through the snow in lines
    drawn out downhill where the snow lies on a slope, and varies the
    snow's tone in drifts, wind-packed and fresh, so that it is not one wash.
    `fractures` (0..1) breaks the rock along joints of three sizes, about
    four times, once and a quarter of `scale`, tall rather than wide and
    wandering, each size only in stretches of its own, in place of one
    even net of cracks of `scale`: gullies between buttresses, then
    ledges and blocks on them. walls = (bed height in metres, amount 0..1)
    breaks steep faces into what shows on a wall in shade: ledges along
    dipping beds, pale where debris and the sky light their tops, dark in
    the overhang under them; dark cracks and chimneys running down; ribs
    and buttresses a shade paler or darker than their neighbours. ash =
    (colour, z0, z1): below z1, ragged, the bare ground turns to cinders
    and scree of that colour, wholly below z0, the dark rock standing
    above. heath = colour the scrub turns to towards its upper limit,
    brown heath above green woods. `tongues` (0..1, with gully) lets the
    scrub climb the gullies that share of veg_line higher than on the ribs
    between. veg_slope = (nz, nz): scrub thins out from the first
    steepness to none at the second."""
    mat, g = _new(name)
    p = world_pos(g)
    n = g.out('ShaderNodeNewGeometry', 'Normal')
    _, _, nz = g.xyz(n)
    _, _, pz = g.xyz(p)
    strata = g.node('ShaderNodeTexWave', {'Vector': p, 'Scale': 1.0 / (scale * 8), 'Distortion': 6.0, 'Detail': 4.0},
                    wave_type='BANDS', bands_direction='Z').outputs['Fac']
    if fractures > 0:
        cracks = _joints(g, p, scale, fractures)
    else:
        cracks = g.voronoi(p, 1.0 / scale, feature='DISTANCE_TO_EDGE')
    big = g.noise(p, 1.0 / (scale * 6), 6.0, 0.6)
    fine = g.noise(p, 1.0 / (scale * 0.05), 5.0, 0.6)
    col = g.mix(g.mul(strata, 0.35), color, g.scale(color, 0.6))
    col = g.mix(g.remap(big, 0.35, 0.7), g.scale(col, 1.35), col)
    col = g.mix(g.mul(g.remap(fine, 0.55, 0.7), lichen), col, (0.30, 0.30, 0.22))
    col = g.mix(g.remap(cracks, 0.0, 0.05), g.scale(col, 0.75), col)
    h = g.add(g.mul(fine, 0.5), g.mul(g.remap(cracks, 0.0, 0.08), 0.5))
    if ash is not None:
        col = _ashen(g, pz, big, fine, col, ash)
    chute = None
    if couloirs > 0:
        # Noise stretched downhill on steep ground; its mid-level lines,
        # sharpened, are the chutes, with ribs between them.
        tall = g.vec('MULTIPLY', p, (1.0, 1.0, 0.3))
        n2 = g.noise(tall, 1.0 / (scale * 2.5), 4.0, 0.55, distortion=0.4)
        line = g.math('ABSOLUTE', g.sub(n2, 0.5))
        steep = g.remap(nz, 0.85, 0.6)
        if couloir_gaps > 0:
            stretches = g.noise(g.vec('ADD', p, (311.0, 173.0, 0.0)), 1.0 / (scale * 8), 3.0, 0.5)
            cut = noise_cut(1.0 - couloir_gaps)
            steep = g.mul(steep, g.remap(stretches, cut - 0.04, cut + 0.04))
        chute = g.mul(g.mul(g.remap(line, 0.05, 0.0), steep), couloirs)
        rib = g.mul(g.remap(line, 0.08, 0.25), steep)
        col = g.mix(chute, col, g.scale(col, 0.55))
        col = g.mix(g.mul(rib, 0.4 * couloirs), col, g.scale(col, 1.25))
        h = g.add(h, g.mul(g.sub(line, chute), 2.0 * couloirs))
    if stains > 0:
        col, h = _stained(g, p, nz, col, h, scale, stains)
    if walls is not None:
        col, h = _walled(g, p, nz, col, h, *walls)
    wet = None
    if gully is not None:
        # Scree on the slopes below the gullies, not on the flats beneath.
        wet = g.node('ShaderNodeAttribute', attribute_name=gully).outputs['Fac']
        debris = g.mul(g.remap(wet, 0.25, 0.7), g.mul(g.remap(nz, 0.55, 0.75), g.remap(nz, 0.97, 0.88)))
        debris = g.mul(debris, g.remap(g.add(fine, g.mul(big, 0.5)), 0.35, 0.6))
        col = g.mix(debris, col, g.scale(scree, g.add(0.75, g.mul(fine, 0.5))))
    if veg is not None:
        reach = g.add(pz, g.mul(g.sub(big, 0.5), veg_line * 0.6))
        if tongues > 0 and wet is not None:
            reach = g.sub(reach, g.mul(g.remap(wet, 0.1, 0.6), veg_line * tongues))
        v = g.remap(reach, veg_line * 0.7, veg_line * 1.05, 1.0, 0.0)
        v = g.mul(v, g.remap(nz, *veg_slope))
        green = g.scale(veg, g.add(0.7, g.mul(big, 0.6)))
        if heath is not None:
            high = g.remap(reach, veg_line * 0.6, veg_line * 0.95)
            green = g.mix(high, green, g.scale(heath, g.add(0.7, g.mul(big, 0.6))))
        if canopy > 0:
            crowns = g.noise(p, 1.0 / (scale * 0.2), 3.0, 0.7)
            green = g.scale(green, g.add(1.0, g.mul(g.sub(g.remap(crowns, 0.3, 0.7), 0.5), canopy * 1.2)))
            h = g.add(h, g.mul(g.mul(crowns, v), canopy))
        if stands is not None:
            size, amount = stands
            wood = g.remap(g.noise(p, 1.0 / size, 4.0, 0.6, distortion=0.6), 0.45, 0.6, smooth=True)
            green = g.mix(g.mul(wood, amount), green, g.hsv(g.scale(green, 0.55), 0.52, 1.1))
            dry = g.remap(g.noise(g.vec('ADD', p, (311.0, 97.0, 0.0)), 2.5 / size, 4.0, 0.6), 0.55, 0.7, smooth=True)
            green = g.mix(g.mul(dry, amount), green, g.mix(0.5, green, scree))
        col = g.mix(g.mul(v, g.remap(fine, 0.3, 0.5)), col, green)
        if clearings is not None:
            below = g.add(pz, g.mul(g.sub(big, 0.5), veg_line * 0.6))
            below = g.remap(below, veg_line * 0.9, veg_line * 1.3, 1.0, 0.0)
            col = _cleared(g, p, fine, col, g.mul(below, g.remap(nz, 0.8, 0.6)), clearings)
    rough = 0.85
    if snow_line is not None:
        # Snow stays where the slope lets it, more in hollows, drifts ragged.
        drift = g.add(g.mul(g.sub(big, 0.5), snow_soft * 4.0), g.mul(g.sub(fine, 0.5), snow_soft * 0.8))
        if wet is not None:
            drift = g.add(drift, g.mul(g.sub(wet, 0.3), snow_soft * 8.0))
        above = g.remap(g.add(pz, drift), snow_line - snow_soft, snow_line + snow_soft)
        flat = g.add(nz, g.mul(g.sub(fine, 0.5), 0.5))
        if wet is not None:
            flat = g.add(flat, g.mul(wet, 0.25))
        flat = g.remap(flat, 0.42, 0.62)
        s = g.mul(above, flat)
        if chute is not None:
            high = g.remap(g.add(pz, drift), snow_line - snow_soft * 6, snow_line)
            s = g.math('MAXIMUM', s, g.mul(chute, high))
        s = g.math('MAXIMUM', s, g.mul(above, g.remap(pz, snow_line + snow_soft * 8, snow_line + snow_soft * 14)))
        snow_col = g.mix(g.remap(fine, 0.3, 0.7), (0.82, 0.84, 0.88), (0.92, 0.93, 0.96))
        if snow_ribs > 0:
            s, snow_col = _ribbed_snow(g, p, nz, big, s, snow_col, scale, snow_ribs)
        col = g.mix(s, col, snow_col)
        rough = g.sub(0.85, g.mul(s, 0.3))
    _finish(g, _principled(g, col, rough, g.bump(h, 0.6, relief), spec=0.35))
    return mat


def _ashen(g, pz, big, fine, col, ash):
    # The limit wanders by a share of the band's depth with the broad noise.
    colour, z0, z1 = ash
    low = g.remap(g.add(pz, g.mul(g.sub(big, 0.5), (z1 - z0) * 1.2)), z0, z1, 1.0, 0.0)
    return g.mix(low, col, g.scale(colour, g.add(0.75, g.mul(fine, 0.5))))


def _joints(g, p, scale, amount):
    # Voronoi edges of three sizes in space warped by noise, squashed in z so
    # that the joints run tall; each size masked to stretches of its own.
    # Gives the distance to the nearest joint that shows, like a single
    # Voronoi's distance to its edges (0 on a joint, about 0.5 between).
    wobble = g.vec('SUBTRACT', g.noise(p, 1.0 / (scale * 3), 3.0, 0.55, color=True), (0.5, 0.5, 0.5))
    warped = g.vec('MULTIPLY', g.vec('ADD', p, g.scale(wobble, scale * 2.5)), (1.0, 1.0, 0.55))
    nearest = None
    for k, (size, share) in enumerate(((4.0, 0.65), (1.0, 0.45), (0.25, 0.55))):
        edge = g.voronoi(g.vec('ADD', warped, (97.0 * k, 41.0 * k, 0.0)), 1.0 / (scale * size),
                         feature='DISTANCE_TO_EDGE')
        stretch = g.noise(g.vec('ADD', p, (53.0 * k, 211.0 * k, 17.0 * k)), 1.0 / (scale * size * 3), 3.0, 0.5)
        cut = noise_cut(share * amount)
        # Outside its stretches a size's joints fade out by moving away.
        edge = g.add(edge, g.remap(stretch, cut + 0.03, cut - 0.03, 0.0, 0.5))
        nearest = edge if nearest is None else g.math('MINIMUM', nearest, edge)
    return nearest


def _ribbed_snow(g, p, nz, big, s, snow_col, scale, amount):
    # Noise drawn out downhill: its upper tail, on sloping snow, is rock.
    ribs = g.noise(g.vec('MULTIPLY', p, (1.0, 1.0, 0.15)), 1.0 / (scale * 0.7), 4.0, 0.6, distortion=0.3)
    sloping = g.remap(nz, 0.95, 0.75)
    bare = g.mul(g.mul(g.remap(ribs, 0.55, 0.61, smooth=True), sloping), amount)
    tone = g.remap(big, 0.35, 0.65, 1.0 - 0.2 * amount, 1.0)
    return g.mul(s, g.sub(1.0, bare)), g.scale(snow_col, tone)


def _cleared(g, p, fine, col, where, clearings):
    size, share, pale = clearings
    tracks = g.noise(g.vec('MULTIPLY', p, (1.0, 1.0, 0.25)), 1.0 / size, 4.0, 0.6, distortion=0.5)
    cut = noise_cut(share)
    open_ground = g.remap(tracks, cut, cut + 0.03, smooth=True)
    return g.mix(g.mul(open_ground, where), col, g.scale(pale, g.add(0.7, g.mul(fine, 0.6))))


def _walled(g, p, nz, col, h, bed, amount):
    # Beds dipping a little across the range, their outcrops wandering;
    # each bed's top a shelf, its foot an overhang. Ledges run only in
    # stretches, the faces between them sheer.
    x, y, z = g.xyz(p)
    wander = g.mul(g.sub(g.noise(p, 1.0 / (bed * 4), 3.0, 0.55), 0.5), bed * 1.5)
    t = g.math('FRACT', g.mul(g.add(g.add(z, g.add(g.mul(x, 0.04), g.mul(y, -0.015))), wander), 1.0 / bed))
    runs = g.remap(g.noise(g.vec('ADD', p, (71.0, 13.0, 0.0)), 1.0 / (bed * 3), 3.0, 0.5), 0.45, 0.55)
    steep = g.mul(g.remap(nz, 0.8, 0.55), amount)
    shelf = g.mul(g.mul(g.remap(t, 0.72, 0.85), runs), steep)
    overhang = g.mul(g.mul(g.remap(t, 0.2, 0.0), runs), steep)
    col = g.mix(shelf, col, g.scale(col, 2.6))
    col = g.mix(overhang, col, g.scale(col, 0.3))
    # Cracks and chimneys: mid-level lines of noise drawn out downhill.
    tall = g.vec('MULTIPLY', p, (1.0, 1.0, 0.12))
    line = g.math('ABSOLUTE', g.sub(g.noise(tall, 1.0 / (bed * 0.8), 4.0, 0.6, distortion=0.3), 0.5))
    crack = g.mul(g.remap(line, 0.035, 0.0), steep)
    col = g.mix(crack, col, g.scale(col, 0.2))
    # Ribs and buttresses, each its own shade.
    ribs = g.noise(g.vec('ADD', tall, (19.0, 37.0, 0.0)), 1.0 / (bed * 2), 3.0, 0.6)
    col = g.scale(col, g.add(1.0, g.mul(g.remap(ribs, 0.35, 0.65, -0.5, 0.9), steep)))
    return col, g.add(h, g.sub(g.mul(shelf, 0.8), g.mul(g.add(overhang, crack), 0.8)))


def _stained(g, p, nz, col, h, scale, amount):
    # Noise drawn out downhill for the streaks, only where a face is steep
    # enough for water to run down it rather than soak in.
    steep = g.mul(g.remap(nz, 0.9, 0.6), amount)
    streak = g.noise(g.vec('MULTIPLY', p, (1.0, 1.0, 0.12)), 1.0 / (scale * 0.4), 5.0, 0.6, distortion=0.3)
    # Noise values sit round 0.5 in a narrow spread: these cuts stain about
    # a third of a face dark and a sixth pale.
    col = g.mix(g.mul(g.remap(streak, 0.52, 0.6, smooth=True), steep), col, g.scale(col, 0.45))
    col = g.mix(g.mul(g.remap(streak, 0.45, 0.38, smooth=True), steep), col, g.scale(col, 2.4))
    blocks = g.noise(p, 1.0 / (scale * 0.2), 4.0, 0.65)
    col = g.scale(col, g.remap(blocks, 0.35, 0.65, 1.0 - 0.6 * amount, 1.0 + 0.6 * amount))
    return col, g.add(h, g.mul(blocks, 1.5 * amount))


def water(name='water', deep=(0.005, 0.012, 0.012), rough=0.035, ripple=0.0, ripple_scale=2.0, clear=False,
          absorb=(0.35, 0.12, 0.08), absorb_density=0.6, lit_bed=False, calm=0.0, wavelets=0.0, opaque_beyond=None,
          still_beyond=None, rows=None, far_rough=None, lanes=None, chop=None):
    """Water: near-black body for the sea; for a lake, clear with colour
    absorbed with depth. ripple > 0 adds small wavelets on top of the mesh;
    calm > 0 leaves that share of the surface glassy between patches that
    the wind ruffles; wavelets > 0 adds crossing capillary ripples of that
    strength, fine enough that the sun glints in them one by one. lit_bed
    lets shadow rays through a clear surface, so that the sun reaches the
    stones below (refracted light is not traced). opaque_beyond = (d0, d1):
    a clear surface turns into the opaque `deep` body between those camera
    distances, where the bed no longer shows: every sample then follows the
    reflection, instead of a few per cent picked by their Fresnel weight,
    which leaves far water grainy. still_beyond = (d0, d1): the ripple dies
    away between those camera distances, as in the lee of a far shore, so
    that the water there mirrors it sharply. rows = (scale, height, d0, d1):
    long rows of waves, a noise drawn out across the view of that scale and
    bump height, faded in between those camera distances, where the mesh's
    own waves have been eased away. far_rough = (rough, d0, d1): the
    roughness grows to that between those camera distances, where a pixel
    spans many wavelets whose glints would otherwise be missed by its few
    samples and leave the far sun path broken and thin. lanes = (size,
    share): far_rough only in lanes of that size drawn out across the view,
    about that share of the water, as where gusts ruffle a lake: paler
    streaks that mirror the sky between glassy stretches. chop = (size,
    steep, reach): wind waves from `size` metres long down to an eighth of
    that (see _wind_waves), on top of the mesh and the ripples."""
    mat, g = _new(name)
    normal = None
    if ripple > 0:
        p = world_pos(g)
        w = g.noise(g.vec('MULTIPLY', p, (1.0, 2.2, 1.0)), ripple_scale, 6.0, 0.55, distortion=0.6)
        strength = ripple
        if calm > 0:
            gust = g.noise(g.vec('MULTIPLY', p, (0.6, 1.8, 1.0)), 0.04 * ripple_scale, 3.0, 0.6)
            strength = g.mul(g.remap(gust, calm * 0.6 + 0.2, calm * 0.6 + 0.35, 0.15, 1.0), ripple)
        if still_beyond is not None:
            dist = g.out('ShaderNodeCameraData', 'View Distance')
            strength = g.mul(g.remap(dist, still_beyond[0], still_beyond[1], 1.0, 0.0), strength)
        normal = g.bump(w, strength, 0.1)
        if wavelets > 0:
            # Two trains crossing at an angle, each broken by distortion.
            for k, stretch in enumerate(((1.0, 3.0, 1.0), (2.6, 1.0, 1.0))):
                q = g.vec('MULTIPLY', g.vec('ADD', p, (k * 17.0, 0.0, 0.0)), stretch)
                c = g.noise(q, ripple_scale * 4.0, 3.0, 0.5, distortion=1.5)
                normal = g.bump(c, wavelets, 0.02, normal)
        if rows is not None:
            scale, height, d0, d1 = rows
            dist = g.out('ShaderNodeCameraData', 'View Distance')
            r = g.noise(g.vec('MULTIPLY', p, (0.3, 1.0, 1.0)), scale, 4.0, 0.5, distortion=0.3)
            normal = g.bump(r, g.remap(dist, d0, d1), height, normal)
    if chop is not None:
        normal = g.bump(_wind_waves(g, world_pos(g), *chop), 1.0, 1.0, normal)
    if far_rough is not None:
        dist = g.out('ShaderNodeCameraData', 'View Distance')
        grow = g.remap(dist, far_rough[1], far_rough[2])
        if lanes is not None:
            size, share = lanes
            field = g.noise(g.vec('MULTIPLY', world_pos(g), (0.15, 1.0, 1.0)), 1.0 / size, 3.0, 0.5)
            cut = noise_cut(share)
            grow = g.mul(grow, g.remap(field, cut, cut + 0.04))
        rough = g.add(rough, g.mul(grow, far_rough[0] - rough))
    if clear:
        glass = g.node('ShaderNodeBsdfPrincipled', {'Base Color': (1, 1, 1), 'Roughness': rough,
                                                    'Transmission': 1.0, 'IOR': 1.333, 'Specular': 0.5})
        if normal is not None:
            g.put(glass.inputs['Normal'], normal)
        surface = glass.outputs[0]
        if lit_bed:
            through = g.node('ShaderNodeBsdfTransparent')
            shadow = g.out('ShaderNodeLightPath', 'Is Shadow Ray')
            surface = g.node('ShaderNodeMixShader', {'Fac': shadow, 1: surface, 2: through.outputs[0]}).outputs[0]
        if opaque_beyond is not None:
            dist = g.out('ShaderNodeCameraData', 'View Distance')
            body = _principled(g, deep, rough, normal, spec=0.25)
            far = g.remap(dist, opaque_beyond[0], opaque_beyond[1])
            surface = g.node('ShaderNodeMixShader', {'Fac': far, 1: surface, 2: body}).outputs[0]
        vol = g.node('ShaderNodeVolumeAbsorption', {'Color': absorb, 'Density': absorb_density})
        out = g.node('ShaderNodeOutputMaterial')
        g.put(out.inputs['Surface'], surface)
        g.put(out.inputs['Volume'], vol.outputs[0])
    else:
        _finish(g, _principled(g, deep, rough, normal, spec=0.25))
    return mat


def _wind_waves(g, p, size, steep, reach):
    """Height in metres of a wind sea: four octaves of waves from `size`
    down to size / 8, each about `steep` high for its length, crests sharp
    (ridges of a noise, just rounded) and troughs round, drawn out across
    the wind and each octave turned its own way, in gusts of rougher and
    calmer water.
    An octave fades out between `reach` * sqrt(length / size) and twice
    that from the camera: a pixel's footprint along the view grows with the
    square of the distance, and waves it no longer resolves only sparkle."""
    dist = g.out('ShaderNodeCameraData', 'View Distance')
    height = 0.0
    for k, turn in enumerate((0.25, -0.3, 0.5, -0.45)):
        length = size / 2 ** k
        q = g.node('ShaderNodeVectorRotate', {'Vector': g.vec('ADD', p, (k * 31.0, k * 17.0, 0.0)), 'Angle': turn},
                   rotation_type='Z_AXIS').outputs[0]
        n = g.noise(g.vec('MULTIPLY', q, (0.5, 1.0, 1.0)), 1.0 / length, 1.0, 0.5, distortion=0.4)
        off = g.sub(n, 0.5)
        ridge = g.sub(0.1, g.math('SQRT', g.add(g.mul(off, off), 0.025 ** 2)))
        near = reach * math.sqrt(length / size)
        height = g.add(height, g.mul(ridge, g.mul(g.remap(dist, near, 2.0 * near, 1.0, 0.0), steep * length / 0.1)))
    gust = g.noise(g.vec('MULTIPLY', p, (0.5, 1.0, 1.0)), 1.0 / (12.0 * size), 2.0, 0.5)
    return g.mul(height, g.remap(gust, 0.4, 0.6, 0.5, 1.3))


def lily_leaf(name='lily'):
    """Water-lily leaves: waxy, each its own green from bronze-red young
    leaves to yellowing old ones, veins running out from the centre, the
    edge browning; the curled-up underside is purple-red. Needs the UVs of
    plants.lily_pad."""
    mat, g = _new(name)
    rnd = g.out('ShaderNodeObjectInfo', 'Random')
    u, v, _ = g.xyz(g.out('ShaderNodeTexCoord', 'UV'))
    base = g.ramp(rnd, [(0.0, (0.03, 0.08, 0.025)), (0.5, (0.055, 0.13, 0.03)), (0.82, (0.1, 0.14, 0.03)),
                        (0.95, (0.09, 0.06, 0.03)), (1.0, (0.15, 0.12, 0.04))])
    p = object_pos(g)
    mottle = g.noise(p, 25.0, 4.0, 0.6)
    col = g.mix(g.remap(mottle, 0.3, 0.75), g.scale(base, 0.75), g.scale(base, 1.25))
    veins = g.math('ABSOLUTE', g.math('SINE', g.mul(v, 2 * 3.14159 * 11.0)))
    vein = g.mul(g.remap(veins, 0.0, 0.12, 1.0, 0.0), g.remap(u, 0.1, 0.3))
    col = g.mix(g.mul(vein, 0.5), col, g.scale(base, 1.5))
    rim = g.remap(g.add(u, g.mul(g.sub(mottle, 0.5), 0.4)), 0.88, 1.0)
    col = g.mix(g.mul(rim, g.remap(g.math('FRACT', g.mul(rnd, 5.3)), 0.7, 1.0)), col, (0.16, 0.08, 0.03))
    back = g.out('ShaderNodeNewGeometry', 'Backfacing')
    col = g.mix(back, col, (0.14, 0.03, 0.05))
    _finish(g, _principled(g, col, 0.3, g.bump(g.add(vein, g.mul(mottle, 0.5)), 0.15, 0.002), spec=0.5))
    return mat


def bark(name='bark', color=(0.16, 0.13, 0.10), scale=1.0, moss=0.25, kind='furrowed', lichen=0.3, marks=0.0,
         plates=0.0, relief=None, foot_moss=0.6, fade=None, blocks=None, crown=None):
    """Bark of one of four kinds: 'furrowed' (oak, ash: vertical plates of
    uneven width split by cracks), 'smooth' (beech: grey, mottled, faint
    rings), 'birch' (white with dark bands of lenticels, black fissures
    low down) or 'ridged' (old oak: deep wavering furrows that fork and
    join). Moss on one side and at the foot, lichen in patches; object space
    (origin at the foot) with a per-tree offset, so no two trunks match.
    marks (0..1): the dark marks of pale bark (birch, aspen) that much:
    lenticels in short horizontal dashes, black diamond scars, and a dark
    fissured foot. plates (0..1, 'ridged' only): old oak's ridges broken
    into corky blocks that much (see _corky_plates); blocks = (height in
    metres, depth 0..1): those blocks that tall, the cracks between them cut
    that deep across the ridges. relief = (depth in
    metres, height in metres): the bark's relief truly displaced that deep,
    fading out above that height, where the limbs grow too thin for it;
    for a finely diced mesh (adaptive subdivision). foot_moss: how much
    more moss grows at the foot than higher up (above 1, all round it).
    fade = (near, far) in metres from the camera: the finest grain and the
    lenticels fade out between them into their mean tone, as a lens
    blurs what is smaller than a pixel, instead of speckling far trunks.
    crown = (height in metres, amount 0..1): above that height the limbs'
    bark that much darker and greener, as bark kept damp in the shade of a
    crown is, so that limbs show dark across its hollows."""
    mat, g = _new(name)
    p = object_pos(g)
    _, _, z = g.xyz(g.out('ShaderNodeTexCoord', 'Object'))
    # Corky plates carry a coarser grain (so do the moss and lichen on them).
    fine = g.noise(p, 40.0 / scale, 5.0, 0.65) if plates <= 0 else g.noise(p, 12.0 / scale, 3.0, 0.55)
    sharp = None  # how sharp the finest detail stays, 0..1, with fade
    if fade is not None:
        sharp = g.remap(g.out('ShaderNodeCameraData', 'View Distance'), fade[1], fade[0])
        fine = g.add(0.5, g.mul(g.sub(fine, 0.5), sharp))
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
        if sharp is not None:
            bands = g.mul(bands, g.add(0.4, g.mul(sharp, 0.6)))
        fissure = g.voronoi(g.vec('ADD', g.vec('MULTIPLY', p, (5.0 / scale, 5.0 / scale, 1.0 / scale)), wobble), 1.0,
                            feature='DISTANCE_TO_EDGE')
        low = g.remap(g.add(z, g.mul(g.sub(blotch, 0.5), 1.5)), 2.0, 0.3)
        col = g.mix(g.remap(fine, 0.3, 0.8), g.scale(color, 0.85), color)
        col = g.mix(bands, col, (0.05, 0.045, 0.04))
        col = g.mix(g.mul(low, g.remap(fissure, 0.15, 0.0)), col, (0.03, 0.028, 0.025))
        h = g.add(g.mul(g.remap(fissure, 0.0, 0.15), low), g.mul(fine, 0.15))
        bump = 0.6
    elif kind == 'ridged':
        # Furrows follow the mid-level lines of noise stretched up the trunk:
        # long wavering grooves that fork and join, never a net of cells;
        # the ridges between are broken across here and there.
        stretched = g.vec('ADD', g.vec('MULTIPLY', p, (9.0 / scale, 9.0 / scale, 0.9 / scale)),
                          g.vec('SCALE', wobble, scale=0.5))
        grooves = [g.math('ABSOLUTE', g.sub(g.noise(g.vec('ADD', stretched, offset), k, 3.0, 0.55, 0.3), 0.5))
                   for k, offset in ((1.0, (0, 0, 0)), (1.7, (13.1, 7.3, 2.9)))]
        deep = g.math('MINIMUM', grooves[0], g.add(grooves[1], 0.02))
        if plates > 0:
            col, h = _corky_plates(g, p, deep, fine, color, scale, plates, blocks)
        else:
            breaks = g.math('ABSOLUTE', g.sub(g.noise(g.vec('MULTIPLY', p, (3.0 / scale, 3.0 / scale, 9.0 / scale)),
                                                      1.0, 2.0, 0.5), 0.5))
            deep = g.math('MINIMUM', deep, g.add(breaks, g.remap(blotch, 0.4, 0.6, 0.0, 0.1)))
            col = g.mix(g.remap(deep, 0.0, 0.1), g.scale(color, 0.3), g.scale(color, 1.12))
            col = g.mix(g.remap(fine, 0.3, 0.8), g.scale(col, 0.7), g.scale(col, 1.3))
            h = g.add(g.remap(deep, 0.0, 0.12, 0.0, 1.0, smooth=True), g.mul(fine, 0.25))
        bump = 1.6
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
    if marks > 0:
        col, h = _pale_marks(g, p, z, col, h, wobble, blotch, scale, marks, sharp)
    if lichen > 0:
        spots = g.remap(g.add(g.noise(p, 5.0 / scale, 4.0, 0.6), g.mul(g.sub(fine, 0.5), 0.3)), 0.62, 0.68)
        col = g.mix(g.mul(spots, lichen), col, (0.34, 0.36, 0.3))
    if moss > 0:
        n = g.out('ShaderNodeNewGeometry', 'Normal')
        side = g.vec('DOT_PRODUCT', n, (0.3, 0.8, 0.2))
        foot = g.remap(z, 1.5 * scale, 0.0, 0.0, foot_moss)
        m = g.remap(g.add(g.add(side, foot), g.mul(g.sub(blotch, 0.5), 1.6)), 0.2, 0.7)
        col = g.mix(g.mul(m, moss), col, g.mix(g.remap(fine, 0.3, 0.7), (0.06, 0.09, 0.02), (0.13, 0.16, 0.04)))
    if crown is not None:
        shaded = g.mul(g.remap(z, crown[0], crown[0] + 1.5), crown[1])
        col = g.mix(shaded, col, g.hsv(col, 0.53, 0.8, 0.4))
    displacement = None
    if relief is not None:
        depth, height = relief
        lift = g.mul(g.sub(h, 0.5), g.remap(z, height, 0.8 * height))
        displacement = g.node('ShaderNodeDisplacement', {'Height': lift, 'Midlevel': 0.0, 'Scale': depth}).outputs[0]
        mat.cycles.displacement_method = 'BOTH'
    _finish(g, _principled(g, varied(g, col, 0.02, 0.2, 0.1), 0.9, g.bump(h, bump, 0.04 * scale), spec=0.2),
            displacement)
    return mat


def _corky_plates(g, p, deep, fine, color, scale, amount, blocks=None):
    """Colour and height of old oak bark from its furrow field `deep` (0 in
    a furrow): furrows of uneven width, narrow cracks here and wide dark
    channels there; the ridges between cut across into corky blocks, each
    its own shade of weathered grey-brown, paler on top where they stand
    out to the light; the fine grain kept faint, as it is on corky bark.
    Only these blocks' own cracks cross the ridges: no long breaks. blocks
    = (height in metres, depth 0..1) of the blocks and their cracks; by
    default about 0.38 * scale tall and 0.55 deep."""
    width = g.remap(g.noise(p, 1.2 / scale, 2.0, 0.5), 0.35, 0.65, 0.05, 0.2)
    ridge = g.remap(g.math('DIVIDE', deep, width), 0.0, 1.0, smooth=True)
    tall, depth = (scale / 2.6, 0.55) if blocks is None else blocks
    cells = g.vec('MULTIPLY', p, (8.0 / scale, 8.0 / scale, 1.0 / tall))
    shade = g.xyz(g.voronoi(cells, 1.0, output='Color'))[0]
    cracks = g.remap(g.voronoi(cells, 1.0, feature='DISTANCE_TO_EDGE'), 0.0, 0.03, 1.0 - depth, 1.0)
    weathered = g.mix(g.mul(g.remap(shade, 0.3, 1.0), 0.6 * amount), g.scale(color, 1.1), (0.19, 0.18, 0.16))
    plate = g.scale(weathered, g.add(0.85, g.mul(shade, 0.3)))
    top = g.mul(ridge, cracks)
    col = g.mix(top, g.scale(color, 0.25), plate)
    col = g.mix(g.remap(fine, 0.3, 0.7), g.scale(col, 0.88), g.scale(col, 1.12))
    h = g.add(g.mul(top, g.add(0.8, g.mul(shade, 0.4))), g.mul(fine, 0.1))
    return col, h


def _pale_marks(g, p, z, col, h, wobble, blotch, scale, amount, dashed=None):
    """Pale bark's dark marks on `col` and height `h`: lenticel dashes
    (Voronoi cells squashed flat; a `dashed` 0..1 fades them), diamond
    scars (Manhattan-metric cells, cut through by the trunk's surface at
    different depths, so diamonds of every size) and below a metre or two
    a dark foot split by vertical fissures."""
    dashes = g.voronoi(g.vec('ADD', g.vec('MULTIPLY', p, (3.0 / scale, 3.0 / scale, 45.0 / scale)), wobble), 1.0)
    where = g.remap(g.noise(p, 4.0 / scale, 2.0, 0.5), 0.4, 0.55)
    dash_amount = amount if dashed is None else g.mul(amount, dashed)
    col = g.mix(g.mul(g.mul(g.math('LESS_THAN', dashes, 0.32), where), dash_amount), col, (0.06, 0.055, 0.05))
    stretched = g.vec('MULTIPLY', p, (1.6 / scale, 1.6 / scale, 1.1 / scale))
    scar = g.voronoi(stretched, 1.0, metric='MANHATTAN')
    kept = g.math('LESS_THAN', g.xyz(g.voronoi(stretched, 1.0, metric='MANHATTAN', output='Color'))[0], 0.45)
    diamond = g.mul(g.math('LESS_THAN', scar, 0.2), kept)
    col = g.mix(g.mul(diamond, amount), col, (0.02, 0.018, 0.016))
    foot = g.remap(g.add(z, g.mul(g.sub(blotch, 0.5), 1.2)), 1.6, 0.3, smooth=True)
    cracks = g.voronoi(g.vec('ADD', g.vec('MULTIPLY', p, (7.0 / scale, 7.0 / scale, 1.4 / scale)), wobble), 1.0,
                       feature='DISTANCE_TO_EDGE')
    rough = g.mix(g.remap(cracks, 0.0, 0.12), (0.015, 0.013, 0.012), g.scale(col, 0.3))
    col = g.mix(g.mul(foot, amount), col, rough)
    h = g.add(h, g.mul(g.add(g.mul(g.remap(cracks, 0.0, 0.12), foot), g.mul(diamond, -0.5)), amount))
    return col, h


def foliage(name='leaf', color=(0.06, 0.13, 0.025), spread=0.06, translucency=0.35, dry=0.0, dry_color=(0.35, 0.25, 0.08),
            alpha_shape=False, glow=(0.25, 0.35, 0.0), per_leaf=False, patches=None, spray=None, sun=None,
            rough=0.55, spray_each=False):
    """Leaves: waxy, lit through from behind in the colour `glow` leans to,
    each leaf a little different; with per_leaf, by the face attribute
    'leaf' (a random number per leaf) as well, some yellowing. patches =
    (size in metres, amount 0..1): grass of a meadow differs from place to
    place, in patches of that size darker and bluer, in smaller ones paler
    and drier, the same on every plant standing there. spray = small leaves
    across a leaf card: the card's UV square carries a spray of that many by
    that many small leaves instead of one leaf, each turned its own way, lit
    and tinted a little differently, some missing. sun = (unit vector towards
    the sun, amount 0..1): leaves turned to the sun paler and yellower, as
    the thick sun leaves of a crown's outside are. A lower `rough` gives
    glossier blades that catch a bright sky along their edges. spray_each
    (with per_leaf): every card its own spray, shifted by its leaf number,
    so that no two cards show the same pattern of small leaves."""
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
    if patches is not None:
        col = _patchy(g, p, col, dry_color, *patches)
    normal = None
    if spray is not None:
        inside, each_small, normal = _spray(g, spray, shift=each if spray_each else None)
        col = g.hsv(col, g.add(0.47, g.mul(each_small, 0.06)), 1.0, g.add(0.6, g.mul(each_small, 0.8)))
    if sun is not None:
        facing = g.math('ABSOLUTE', g.vec('DOT_PRODUCT', g.out('ShaderNodeNewGeometry', 'Normal'), tuple(sun[0])))
        col = g.mix(g.mul(g.remap(facing, 0.3, 0.9), sun[1]), col, g.hsv(col, 0.46, 0.8, 1.35))
    surface = g.node('ShaderNodeBsdfPrincipled', {'Base Color': col, 'Roughness': rough, 'Specular': 0.35})
    trans = g.node('ShaderNodeBsdfTranslucent', {'Color': g.mix(0.5, col, glow)})
    if normal is not None:
        g.put(surface.inputs['Normal'], normal)
        g.put(trans.inputs['Normal'], normal)
    shader = g.node('ShaderNodeMixShader', {'Fac': translucency, 1: surface.outputs[0], 2: trans.outputs[0]}).outputs[0]
    if spray is not None:
        transparent = g.node('ShaderNodeBsdfTransparent')
        shader = g.node('ShaderNodeMixShader', {'Fac': inside, 1: transparent.outputs[0], 2: shader}).outputs[0]
    elif alpha_shape:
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


def _spray(g, count, tilt=0.9, shift=None):
    """A spray of small leaves on a card's UV square: (inside a leaf 0/1, a
    random number per small leaf, a shading normal tilted leaf by leaf).
    Each Voronoi cell holds one elliptic leaf at its own angle; leaves whose
    cell lies outside the card's round outline, and a few others, are
    missing, so the card's edge is ragged leaf by leaf. A `shift` (a number
    0..1 per card) moves the pattern by hundreds of cells, so each card
    draws another part of it."""
    at = g.scale(g.out('ShaderNodeTexCoord', 'UV'), count)
    offset = None
    if shift is not None:
        offset = g.combine(g.mul(shift, 997.0), g.mul(shift, 613.0), 0.0)
        at = g.vec('ADD', at, offset)
    cells = g.node('ShaderNodeTexVoronoi', {'Vector': at, 'Scale': 1.0, 'Randomness': 0.85},
                   voronoi_dimensions='2D')
    centre, rnd = cells.outputs['Position'], cells.outputs['Color']
    home = centre if offset is None else g.vec('SUBTRACT', centre, offset)
    dx, dy, _ = g.xyz(g.vec('SUBTRACT', at, centre))
    turn, gap, each = g.xyz(rnd)
    angle = g.mul(turn, 6.2832)
    cos_a, sin_a = g.math('COSINE', angle), g.math('SINE', angle)
    along = g.add(g.mul(dx, cos_a), g.mul(dy, sin_a))
    across = g.sub(g.mul(dy, cos_a), g.mul(dx, sin_a))
    ellipse = g.add(g.math('POWER', g.mul(along, 1.0 / 0.58), 2.0), g.math('POWER', g.mul(across, 1.0 / 0.3), 2.0))
    leaf = g.math('LESS_THAN', ellipse, 1.0)
    on_card = g.math('LESS_THAN', g.vec('DISTANCE', home, (count * 0.5, count * 0.5, 0.0)), count * 0.46)
    inside = g.mul(g.mul(leaf, on_card), g.math('LESS_THAN', gap, 0.86))
    geometry_normal = g.out('ShaderNodeNewGeometry', 'Normal')
    tilted = g.vec('ADD', geometry_normal, g.scale(g.vec('SUBTRACT', rnd, (0.5, 0.5, 0.5)), tilt))
    return inside, each, g.vec('NORMALIZE', tilted)


def _patchy(g, p, col, dry_color, size, amount):
    """`col` varied over the ground in patches: lush, dark and blue-green
    where one noise is high, pale and dry where another is."""
    lush = g.noise(p, 1.0 / size, 4.0, 0.6, distortion=0.5)
    parched = g.noise(g.vec('ADD', p, (71.0, 13.0, 0.0)), 2.5 / size, 4.0, 0.6)
    dark = g.hsv(col, 0.54, 0.75, 0.5)
    col = g.mix(g.mul(g.remap(lush, 0.38, 0.6, smooth=True), amount), col, dark)
    pale = g.mix(0.5, g.hsv(col, 0.5, 0.55, 1.2), dry_color)
    return g.mix(g.mul(g.remap(parched, 0.55, 0.72, smooth=True), amount), col, pale)


def _field_patches(g, col, size, amount):
    """A colour paler and greyer where a world-space noise of `size` metres
    is high, browner and darker where it is low, by `amount` (0..1)."""
    field = g.noise(world_pos(g), 1.0 / size, 3.0, 0.55)
    pale = g.hsv(g.scale(col, 1.35), 0.5, 0.75)
    brown = g.hsv(g.scale(col, 0.7), 0.49, 1.2)
    col = g.mix(g.mul(g.remap(field, 0.55, 0.7), amount), col, pale)
    return g.mix(g.mul(g.remap(field, 0.45, 0.3), amount), col, brown)


def _leaf_tones(g, col, key, tones, spread):
    """`col`, or for each (colour, share) of `tones` that share of the
    leaves (picked by their `key`) in that colour, varied like `col`."""
    pick = g.math('FRACT', g.mul(key, 0.713))
    ends = [sum(share for _, share in tones[:k + 1]) for k in range(len(tones))]
    # The widest band first, so that each narrower one overrides its start.
    for (tone, _), end in reversed(list(zip(tones, ends))):
        col = g.mix(g.math('LESS_THAN', pick, end), col, varied(g, tone, spread, 0.35, 0.25))
    return col


def dry_leaf(name='dry_leaf', color=(0.32, 0.27, 0.19), veins=22.0, tears=0.5, translucency=0.35,
             glow=(0.55, 0.36, 0.12), spread=0.04, crinkle=0.0, weathered_hue=0.48, mottle=0.0, rib_tone=1.5,
             rough=0.75, specular=0.3, patches=None, weathered_sat=0.45, tones=None):
    """A withered grass leaf (maize, reed) in its UV space, u across and v
    along: parallel veins and a pale midrib, weathered streaks along the
    veins, a bleached tip, ragged edges and splits torn along the veins
    (`tears`, 0..1); warm light through it against the sun. About half the
    leaves are weathered dull, their hue turned by `weathered_hue` (0.5 keeps
    it) and their saturation scaled by `weathered_sat`. `crinkle` puckers the
    blade between the veins and waves its margins, so that light and shade
    break up each leaf. `mottle` (0..1) stains it
    with patches of grey and dark brown; `rib_tone` scales the colour of the
    veins and midrib (below 1 darkens them); `rough` and `specular` set the
    blade's sheen. patches = (size in metres, amount 0..1) turns whole
    stretches of a field paler and greyer or browner and darker, in patches
    of that size. `tones` = ((colour, share), ...) gives that share of the
    leaves that colour instead of `color` (still green-yellow, grey, dark
    brown), before weathering. A point attribute 'seed' (0..1) per leaf
    keeps leaves of one plant apart."""
    mat, g = _new(name)
    u, v, _ = g.xyz(g.out('ShaderNodeTexCoord', 'UV'))
    seed = g.node('ShaderNodeAttribute', attribute_name='seed').outputs['Fac']
    key = g.add(g.mul(seed, 31.0), g.mul(g.out('ShaderNodeObjectInfo', 'Random'), 57.0))
    q = g.combine(u, v, key)
    across = g.math('ABSOLUTE', g.sub(u, 0.5))
    wobble = g.mul(g.sub(g.noise(g.vec('MULTIPLY', q, (1.0, 6.0, 1.0)), 1.0, 2.0, 0.5), 0.5), 0.6)
    vein = g.remap(g.math('SINE', g.mul(g.add(u, g.mul(wobble, 1.0 / veins)), 6.2832 * veins)), 0.6, 1.0)
    midrib = g.remap(across, 0.05, 0.02)
    streak = g.noise(g.vec('MULTIPLY', q, (40.0, 2.5, 1.0)), 1.0, 3.0, 0.6)
    blotch = g.noise(g.vec('MULTIPLY', q, (3.0, 8.0, 1.0)), 1.0, 4.0, 0.6)
    col = varied(g, color, spread, 0.35, 0.25)
    if tones:
        col = _leaf_tones(g, col, key, tones, spread)
    # About half the leaves weathered a dull grey-brown, the rest still straw.
    weathered = g.hsv(g.scale(col, 0.45), weathered_hue, weathered_sat)
    col = g.mix(g.remap(g.math('FRACT', g.mul(key, 0.37)), 0.3, 0.6), col, weathered)
    col = g.mix(g.remap(streak, 0.3, 0.7), g.scale(col, 0.7), g.scale(col, 1.25))
    col = g.mix(g.mul(g.remap(blotch, 0.66, 0.78), 0.6), col, g.scale(col, 0.6))
    if mottle > 0:
        stain = g.noise(g.vec('MULTIPLY', q, (4.0, 14.0, 1.0)), 1.0, 5.0, 0.65)
        col = g.mix(g.mul(g.remap(stain, 0.48, 0.58), mottle), col, g.hsv(g.scale(col, 0.4), 0.5, 0.7))
        col = g.mix(g.mul(g.remap(stain, 0.42, 0.32), mottle), col, g.hsv(g.scale(col, 1.1), 0.5, 0.2))
    if patches:
        col = _field_patches(g, col, *patches)
    bleached = g.mix(0.5, col, (0.42, 0.4, 0.36))
    col = g.mix(g.mul(g.remap(g.add(v, g.mul(g.sub(blotch, 0.5), 0.6)), 0.5, 1.0), 0.7), col, bleached)
    col = g.mix(g.add(g.mul(vein, 0.25), g.mul(midrib, 0.5)), col, g.scale(col, rib_tone))
    surface = g.node('ShaderNodeBsdfPrincipled', {'Base Color': col, 'Roughness': rough, 'Specular': specular})
    normal = g.bump(g.add(vein, midrib), 0.25, 0.001)
    if crinkle > 0:
        pucker = g.noise(g.vec('MULTIPLY', q, (6.0, 30.0, 1.0)), 1.0, 3.0, 0.6)
        margin_wave = g.mul(g.math('SINE', g.mul(v, 90.0)), g.mul(across, across))
        normal = g.bump(g.add(pucker, margin_wave), 1.0, crinkle * 0.002, normal)
    g.put(surface.inputs['Normal'], normal)
    trans = g.node('ShaderNodeBsdfTranslucent', {'Color': g.mix(0.5, col, glow)})
    shader = g.node('ShaderNodeMixShader', {'Fac': translucency, 1: surface.outputs[0], 2: trans.outputs[0]}).outputs[0]
    if tears > 0:
        # Torn edges bite deeper towards the tip; splits run along the veins.
        ragged = g.mul(g.noise(g.combine(g.mul(v, 25.0), key, 0.0), 1.0, 3.0, 0.7), g.add(0.1, g.mul(v, 0.35)))
        edge = g.math('LESS_THAN', g.add(g.mul(across, 2.0), g.mul(ragged, tears)), 0.97)
        split = g.noise(g.vec('MULTIPLY', q, (9.0, 0.9, 1.0)), 1.0, 2.0, 0.5)
        gap = g.math('LESS_THAN', g.math('ABSOLUTE', g.sub(split, 0.5)), g.mul(g.remap(v, 0.35, 1.0), tears * 0.035))
        solid = g.mul(edge, g.sub(1.0, gap))
        transparent = g.node('ShaderNodeBsdfTransparent')
        shader = g.node('ShaderNodeMixShader', {'Fac': solid, 1: transparent.outputs[0], 2: shader}).outputs[0]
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


def shore(name='shore', sand=(0.36, 0.31, 0.24), wet=(0.14, 0.12, 0.09), water_z=0.0, wet_band=0.25, scale=1.0,
          gravel=0.0, swash=None):
    """Sand between stones: grains and ripples, darker and glossy where the
    lake has wetted it; `gravel` (0..1) strews grit of mixed rock colours.
    swash = height in metres over which the wet band's top fades: a few
    centimetres give the crisp, wavering line where the last wash reached,
    wet all the way below it, in place of a wetness fading upwards."""
    mat, g = _new(name)
    p = world_pos(g)
    _, _, pz = g.xyz(p)
    grain = g.noise(p, 180.0 / scale, 3.0, 0.7)
    mottle = g.noise(p, 1.5 / scale, 4.0, 0.6)
    wet_to = water_z + 0.01 if swash is None else water_z + wet_band - swash
    wetness = g.remap(g.add(pz, g.mul(g.sub(mottle, 0.5), wet_band * 0.6)), water_z + wet_band, wet_to, 0.0, 1.0)
    col = g.mix(g.remap(mottle, 0.3, 0.75), g.scale(sand, 0.8), g.scale(sand, 1.15))
    col = g.mix(g.remap(grain, 0.3, 0.7), g.scale(col, 0.8), g.scale(col, 1.2))
    h = g.add(g.mul(grain, 0.3), g.mul(g.noise(p, 6.0 / scale, 3.0, 0.5), 0.7))
    if gravel > 0:
        # Grit: Voronoi cells of a few millimetres, each its own shade,
        # thicker in drifts; raised, with sand in the gaps.
        cells = g.node('ShaderNodeTexVoronoi', {'Vector': p, 'Scale': 160.0 / scale})
        shade = g.math('FRACT', g.mul(g.xyz(cells.outputs['Color'])[0], 3.7))
        grit = g.mix(shade, g.scale(sand, 0.55), g.scale(sand, 1.6))
        drift = g.remap(g.add(mottle, g.mul(gravel, 0.5)), 0.55, 0.75)
        gap = g.remap(cells.outputs['Distance'], 0.25, 0.5, 1.0, 0.0)
        amount = g.mul(drift, gap)
        col = g.mix(amount, col, grit)
        h = g.add(h, g.mul(amount, 0.6))
    col = g.mix(wetness, col, wet)
    rough = g.sub(0.9, g.mul(wetness, 0.65))
    _finish(g, _principled(g, col, rough, g.bump(h, 0.3, 0.01), spec=0.4))
    return mat


def _vein(g, p, scale=1.0, width=1.0):
    """A quartz vein or two across a pebble: a winding line where a slow
    noise crosses its middle, thicker and thinner along its way, broken off
    here and there (1 on the vein). `scale` packs the windings closer,
    `width` widens the line."""
    p = g.scale(p, scale)
    wander = g.math('ABSOLUTE', g.sub(g.noise(p, 1.2, 2.0, 0.5), 0.5))
    width = g.mul(g.add(0.002, g.mul(g.noise(p, 2.5, 2.0, 0.5), 0.012)), width)
    line = g.sub(1.0, g.math('DIVIDE', wander, width))
    broken = g.remap(g.noise(g.vec('ADD', p, (7.0, 3.0, 5.0)), 2.0, 2.0, 0.5), 0.38, 0.5)
    return g.mul(g.math('MAXIMUM', line, 0.0), broken)


def stone(name='stone', palette=((0.19, 0.18, 0.16), (0.11, 0.105, 0.1), (0.26, 0.23, 0.19), (0.17, 0.14, 0.12)),
          water_z=None, wet_band=0.1, veins=(1.0, 1.0), film=None, mottle=0.0):
    """Pebbles of several rock kinds (a colour each in `palette`): speckled,
    veined, each its own tint; with water_z, darker, richer and glossy where
    the water wets them. veins = (scale, width) of the quartz veins: a
    larger scale for small pebbles, so that a vein crosses them instead of
    missing them or whitening one whole. film = (colour, amount 0..1):
    below the water, a mottled film of algae and silt of that colour on
    the stones' upper sides, as on stones lying long in a lake. `mottle`
    (0..1) weathers the rock in blotches a hand across, darker and paler,
    some rusty, and lets a wet stone dry in patches above the water: a
    large stone is then not one even tint nor one even sheen of sky."""
    mat, g = _new(name)
    p = object_pos(g)
    rnd = g.out('ShaderNodeObjectInfo', 'Random')
    base = g.ramp(rnd, [(k / len(palette), c) for k, c in enumerate(palette)])
    base.node.color_ramp.interpolation = 'CONSTANT'
    base = varied(g, base, 0.03, 0.2, 0.2)
    speck = g.noise(p, 60.0, 2.0, 0.6)
    col = g.mix(g.remap(speck, 0.55, 0.7), base, g.scale(base, 1.5))
    col = g.mix(g.mul(_vein(g, p, *veins), g.math('GREATER_THAN', g.math('FRACT', g.mul(rnd, 5.0)), 0.7)), col,
                (0.55, 0.53, 0.5))
    if mottle > 0:
        col = _weathered(g, p, col, mottle)
    rough = 0.6
    if water_z is not None:
        _, _, pz = g.xyz(world_pos(g))
        wetness = g.remap(pz, water_z + wet_band, water_z)
        if mottle > 0:
            wetness = _drying(g, p, pz, wetness, water_z, mottle)
        col = g.mix(wetness, col, g.hsv(col, 0.5, 1.3, 0.5))
        rough = g.sub(0.6, g.mul(wetness, 0.45))
        if film is not None:
            col = _filmed(g, p, pz, col, water_z, *film)
    _finish(g, _principled(g, col, rough, g.bump(speck, 0.15, 0.005), spec=0.4))
    return mat


def _weathered(g, p, col, amount):
    # Blotches a hand across, darker and paler; fewer, smaller, rusty ones.
    tone = g.remap(g.noise(p, 6.0, 4.0, 0.6, distortion=0.3), 0.35, 0.65, 1.0 - 0.5 * amount, 1.0 + 0.6 * amount)
    rust = g.remap(g.noise(g.vec('ADD', p, (5.0, 9.0, 2.0)), 4.0, 3.0, 0.6), 0.55, 0.65, 0.0, 0.6 * amount)
    return g.mix(rust, g.scale(col, tone), (1.25, 0.95, 0.7), blend='MULTIPLY')


def _drying(g, p, pz, wetness, water_z, amount):
    # Splashed rock dries in patches from its top, wet still at the waterline.
    patches = g.remap(g.noise(g.vec('ADD', p, (3.0, 1.0, 7.0)), 5.0, 3.0, 0.6, distortion=0.5), 0.45, 0.58)
    above = g.remap(pz, water_z + 0.005, water_z + 0.04)
    return g.mul(wetness, g.sub(1.0, g.mul(g.mul(patches, above), amount)))


def _filmed(g, p, pz, col, water_z, film, amount):
    # Silt settles and algae grow on what faces up, in patches from dark
    # growth to pale silt, thinner where waves wash the stone just under
    # the surface.
    _, _, nz = g.xyz(g.out('ShaderNodeNewGeometry', 'Normal'))
    under = g.remap(pz, water_z + 0.02, water_z - 0.03)
    blotch = g.remap(g.noise(p, 9.0, 4.0, 0.6, distortion=0.4), 0.4, 0.6, smooth=True)
    cover = g.mul(g.mul(under, g.remap(nz, -0.1, 0.6)), g.mul(g.add(0.5, g.mul(blotch, 0.5)), amount))
    tone = g.remap(g.noise(p, 2.5, 4.0, 0.6, distortion=0.5), 0.35, 0.65, 0.4, 1.8)
    grain = g.noise(p, 40.0, 3.0, 0.6)
    return g.mix(cover, col, g.scale(film, g.mul(tone, g.add(0.8, g.mul(grain, 0.4)))))
