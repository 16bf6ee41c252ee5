"""Scene reset, Cycles settings, the compact camera and its processing."""
import argparse
import math
import sys

import bpy
from mathutils import Vector

from .nodes import Graph

SEED = 1706


def options():
    """Arguments after Blender's own '--': --out FILE [--preview]."""
    argv = sys.argv[sys.argv.index('--') + 1:] if '--' in sys.argv else []
    p = argparse.ArgumentParser()
    p.add_argument('--out', required=True)
    p.add_argument('--preview', action='store_true', help='quarter size, few samples')
    p.add_argument('--dry', action='store_true', help='build the scene, render nothing')
    p.add_argument('--percent', type=int, default=25, help='size of a preview')
    return p.parse_args(argv)


class Shot:
    """One picture: its size, exposure, samples and whether it is a preview."""

    def __init__(self, width, height, exposure, samples=40, threshold=0.03):
        self.args = options()
        self.preview = self.args.preview
        self.width, self.height = width, height
        self.scene = bpy.context.scene
        for o in list(bpy.data.objects):
            bpy.data.objects.remove(o, do_unlink=True)
        s = self.scene
        s.render.engine = 'CYCLES'
        c = s.cycles
        c.device = 'CPU'
        c.seed = SEED
        c.use_animated_seed = False
        c.samples = 12 if self.preview else samples
        c.use_adaptive_sampling = True
        c.adaptive_threshold = 0.06 if self.preview else threshold
        c.use_denoising = False
        c.max_bounces = 6
        c.diffuse_bounces = 2
        c.glossy_bounces = 3
        c.transmission_bounces = 6
        c.volume_bounces = 0
        c.transparent_max_bounces = 24
        c.sample_clamp_indirect = 5.0
        c.caustics_reflective = False
        c.caustics_refractive = False
        c.blur_glossy = 1.0
        c.volume_step_rate = 1.0
        c.volume_max_steps = 1024
        c.use_auto_tile = True
        c.tile_size = 512
        r = s.render
        r.resolution_x, r.resolution_y = width, height
        r.resolution_percentage = self.args.percent if self.preview else 100
        r.film_transparent = False
        r.filter_size = 1.2
        r.dither_intensity = 0.0
        r.use_persistent_data = False
        for flag in ('use_stamp_date', 'use_stamp_time', 'use_stamp_render_time', 'use_stamp_frame',
                     'use_stamp_frame_range', 'use_stamp_memory', 'use_stamp_hostname', 'use_stamp_camera',
                     'use_stamp_lens', 'use_stamp_scene', 'use_stamp_marker', 'use_stamp_filename',
                     'use_stamp_sequencer_strip', 'use_stamp_note'):
            setattr(r, flag, False)
        img = r.image_settings
        img.file_format = 'PNG'
        img.color_mode = 'RGB'
        img.color_depth = '8'
        img.compression = 90
        v = s.view_settings
        v.view_transform = 'Filmic'
        v.look = 'Medium High Contrast'
        v.exposure = exposure
        v.gamma = 1.0
        s.display_settings.display_device = 'sRGB'
        s.sequencer_colorspace_settings.name = 'sRGB'

    # The camera of a 2006 compact: a 1/2.5" sensor (5.76 mm wide) behind a
    # 5.8-17.4 mm zoom; focal lengths here are 35 mm equivalents.
    def camera(self, location, yaw, pitch=0.0, equiv_mm=38.0, shift_y=0.0, focus=None, fstop=2.8, roll=0.0):
        cam = bpy.data.cameras.new('camera')
        cam.sensor_fit = 'HORIZONTAL'
        cam.sensor_width = 5.76
        cam.lens = equiv_mm * 5.76 / 36.0
        cam.shift_y = shift_y
        cam.clip_start = 0.05
        cam.clip_end = 200000.0
        if focus is not None:
            cam.dof.use_dof = True
            cam.dof.focus_distance = focus
            cam.dof.aperture_fstop = fstop
            cam.dof.aperture_blades = 6
        obj = bpy.data.objects.new('camera', cam)
        obj.location = location
        obj.rotation_euler = (math.radians(90 + pitch), math.radians(roll), math.radians(yaw))
        self.scene.collection.objects.link(obj)
        self.scene.camera = obj
        self.cam = obj
        self.yaw = yaw
        self.half_fov = math.degrees(math.atan(18.0 / equiv_mm * math.hypot(1, self.height / self.width)))
        return obj

    def forward(self, yaw_offset=0.0):
        a = math.radians(self.yaw + yaw_offset)
        return Vector((-math.sin(a), math.cos(a), 0.0))

    def ground_point(self, distance, yaw_offset=0.0):
        return Vector(self.cam.location.xy.to_3d()) + self.forward(yaw_offset) * distance

    # The camera's processing: the sampling noise of light scattered inside
    # cloud smoothed out, bloom round bright lights, slight lens
    # fall-off, a touch of lateral colour, luminance-dependent sensor grain,
    # and with `mottle` the sensor's colour noise: blotches a few pixels
    # across, each channel its own, most visible in an even sky.
    # flare: (threshold, [(radius as a share of the width, weight), ...]),
    # the veiling glare of a small lens, whose light falls off slowly round
    # a bright source: a sum of blurs of what lies above the threshold.
    def develop(self, glow=0.0, glow_threshold=40.0, vignette=0.22, grain=0.035, mottle=0.0, flare=None, lift=None,
                calm=2, mirror=None):
        """lift = (level, gain): the camera opens up its deepest shadows,
        linear values below about `level` raised up to `gain` times, the
        rest of the picture left as it is. calm: how far, in pixels of the
        full picture, the light of a volume is averaged over (0 not at all).
        mirror = pass index: the light reflected by the objects of that pass
        index is averaged over the same distance too, among their own pixels."""
        s = self.scene
        s.use_nodes = True
        s.render.use_compositing = True
        g = Graph(s.node_tree)
        layers = g.node('CompositorNodeRLayers')
        image = layers.outputs['Image']
        if calm > 0:
            image = self._calm_volumes(g, layers, image, calm)
        if mirror is not None:
            image = self._calm_mirror(g, layers, image, mirror, calm)
        if flare is not None:
            image = self._flare(g, image, *flare)
        if glow > 0:
            glare = g.node('CompositorNodeGlare', glare_type='FOG_GLOW', quality='HIGH', threshold=glow_threshold,
                           size=9, mix=glow - 1.0)
            g.put(glare.inputs[0], image)
            image = glare.outputs[0]
        if lift is not None:
            image = self._lift(g, image, *lift)
        lens = g.node('CompositorNodeLensdist', use_fit=True)
        g.put(lens.inputs['Image'], image)
        g.put(lens.inputs['Dispersion'], 0.012)
        image = lens.outputs[0]
        # An ellipse on a canvas of the render's size, blurred into a fall-off.
        blank = g.node('CompositorNodeMath', operation='MULTIPLY')
        g.put(blank.inputs[0], layers.outputs['Alpha'])
        blank.inputs[1].default_value = 0.0
        ellipse = g.node('CompositorNodeEllipseMask', x=0.5, y=0.5, width=1.25, height=1.25 * 1.0, mask_type='ADD')
        g.put(ellipse.inputs[0], blank.outputs[0])
        ellipse.inputs[1].default_value = 1.0
        blur = g.node('CompositorNodeBlur', filter_type='GAUSS', use_relative=True, factor_x=35, factor_y=35)
        g.put(blur.inputs[0], ellipse.outputs[0])
        fall = g.node('CompositorNodeMapRange', use_clamp=True)
        g.put(fall.inputs[0], blur.outputs[0])
        fall.inputs[3].default_value = 1.0 - vignette
        fall.inputs[4].default_value = 1.0
        shade = g.node('CompositorNodeMixRGB', blend_type='MULTIPLY')
        shade.inputs[0].default_value = 1.0
        g.put(shade.inputs[1], image)
        g.put(shade.inputs[2], fall.outputs[0])
        image = shade.outputs[0]
        if grain > 0:
            tex = bpy.data.textures.new('grain', 'CLOUDS')
            tex.noise_basis = 'BLENDER_ORIGINAL'
            tex.noise_scale = 0.6 / max(self.width, 1)
            tex.noise_depth = 0
            tex.noise_type = 'SOFT_NOISE'
            node = g.node('CompositorNodeTexture', texture=tex)
            centred = g.node('CompositorNodeMath', operation='MULTIPLY_ADD')
            g.put(centred.inputs[0], node.outputs['Value'])
            centred.inputs[1].default_value = 2.0 * grain * 2.0
            centred.inputs[2].default_value = 1.0 - grain * 2.0
            noisy = g.node('CompositorNodeMixRGB', blend_type='MULTIPLY')
            noisy.inputs[0].default_value = 1.0
            g.put(noisy.inputs[1], image)
            g.put(noisy.inputs[2], centred.outputs[0])
            image = noisy.outputs[0]
        if mottle > 0:
            tex = bpy.data.textures.new('mottle', 'CLOUDS')
            tex.cloud_type = 'COLOR'
            tex.noise_basis = 'BLENDER_ORIGINAL'
            tex.noise_depth = 1
            tex.noise_scale = 5.0 / max(self.width, 1)
            blotch = g.node('CompositorNodeTexture', texture=tex)
            doubled = g.node('CompositorNodeMixRGB', {1: blotch.outputs['Color'], 2: (2.0, 2.0, 2.0, 1.0)},
                             blend_type='MULTIPLY')
            noisy = g.node('CompositorNodeMixRGB', {0: mottle, 1: image, 2: doubled.outputs[0]}, blend_type='MULTIPLY')
            image = noisy.outputs[0]
        out = g.node('CompositorNodeComposite')
        g.put(out.inputs[0], image)

    # A heap's shaded base is lit by many paths of sunlight and skylight
    # scattered inside it, so at a few dozen samples a pixel it is salt and
    # pepper; the light itself varies only over several voxels. Where a pixel
    # sees lit volume, the light of volumes (scattered, glowing, and the sky
    # showing through) is replaced by its average over the neighbours that
    # see lit volume too: nothing of the sky, the ground or birds around a
    # heap is mixed in, and a picture without lit volumes is left as it is.
    def _calm_volumes(self, g, layers, image, size):
        view_layer = self.scene.view_layers[0]
        view_layer.cycles.use_pass_volume_direct = view_layer.cycles.use_pass_volume_indirect = True
        view_layer.use_pass_emit = view_layer.use_pass_environment = True
        light = layers.outputs['VolumeDir']
        for name in ('VolumeInd', 'Emit', 'Env'):
            light = _mix(g, 'ADD', light, layers.outputs[name])
        grey = g.node('CompositorNodeRGBToBW', {0: layers.outputs['VolumeDir']}).outputs[0]
        lit = g.node('CompositorNodeMath', {0: grey, 1: 1e-4}, operation='GREATER_THAN').outputs[0]
        return self._calm(g, image, light, lit, size)

    # A heap mirrored in still water is as grainy as the heap itself, but its
    # light arrives as the water's reflection, not as light of a volume.
    def _calm_mirror(self, g, layers, image, index, size):
        view_layer = self.scene.view_layers[0]
        view_layer.use_pass_glossy_indirect = view_layer.use_pass_object_index = True
        water = g.node('CompositorNodeIDMask', {0: layers.outputs['IndexOB']}, index=index).outputs[0]
        return self._calm(g, image, layers.outputs['GlossInd'], water, size)

    def _calm(self, g, image, light, mask, size):
        """The image with `light` replaced by its average over `size` pixels
        of the full picture, among the pixels where `mask` is 1."""
        px = max(1, round(size * self.scene.render.resolution_percentage / 100))

        def blur(value):
            return g.node('CompositorNodeBlur', {0: value}, filter_type='GAUSS', size_x=px, size_y=px).outputs[0]

        share = g.node('CompositorNodeMath', {0: blur(mask), 1: 1e-3}, operation='MAXIMUM').outputs[0]
        mean = _mix(g, 'DIVIDE', blur(_mix(g, 'MULTIPLY', light, mask)), share)
        return _mix(g, 'ADD', image, _mix(g, 'MULTIPLY', _mix(g, 'SUBTRACT', mean, light), mask))

    @staticmethod
    def _lift(g, image, level, gain):
        curves = g.node('CompositorNodeCurveRGB')
        g.put(curves.inputs['Image'], image)
        mapping = curves.mapping
        mapping.use_clip = False
        mapping.extend = 'EXTRAPOLATED'
        combined = mapping.curves[3]
        combined.points.new(4.0 * level, 4.0 * level)
        combined.points.new(0.5 * level, 0.5 * level * gain)
        combined.points.new(level, level * (1.0 + gain) / 2.0)
        mapping.update()
        return curves.outputs['Image']

    def _flare(self, g, image, threshold, rings):
        bright = g.node('CompositorNodeMixRGB', blend_type='SUBTRACT', use_clamp=False)
        bright.inputs[0].default_value = 1.0
        g.put(bright.inputs[1], image)
        bright.inputs[2].default_value = (threshold, threshold, threshold, 1.0)
        above = g.node('CompositorNodeMixRGB', blend_type='LIGHTEN')
        above.inputs[0].default_value = 1.0
        g.put(above.inputs[1], bright.outputs[0])
        above.inputs[2].default_value = (0.0, 0.0, 0.0, 1.0)
        scale = self.width * self.scene.render.resolution_percentage / 100
        for radius, weight in rings:
            px = max(1, round(radius * scale))
            blur = g.node('CompositorNodeBlur', filter_type='FAST_GAUSS', size_x=px, size_y=px)
            g.put(blur.inputs[0], above.outputs[0])
            add = g.node('CompositorNodeMixRGB', blend_type='ADD')
            add.inputs[0].default_value = weight
            g.put(add.inputs[1], image)
            g.put(add.inputs[2], blur.outputs[0])
            image = add.outputs[0]
        return image

    def render(self):
        self.scene.render.filepath = self.args.out
        if self.args.dry:
            return
        bpy.ops.render.render(write_still=True)


def _mix(g, blend, a, b):
    return g.node('CompositorNodeMixRGB', {0: 1.0, 1: a, 2: b}, blend_type=blend, use_clamp=False).outputs[0]
