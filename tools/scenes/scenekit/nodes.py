"""Terse builders for shader and geometry node trees."""
import bpy


def noise_cut(share):
    """The noise texture's value above which about `share` (0..1) of a field
    lies: its values sit round 0.5 in a narrow spread."""
    return 0.5 + 0.12 * (1.0 - 2.0 * share)


class Graph:
    """Wraps a node tree: new nodes, links from sockets, constants otherwise."""

    def __init__(self, tree, clear=True):
        self.tree = tree
        if clear:
            tree.nodes.clear()

    def put(self, socket, value):
        if isinstance(value, bpy.types.NodeSocket):
            self.tree.links.new(value, socket)
        elif value is not None:
            if socket.type == 'RGBA' and len(value) == 3:
                value = (*value, 1.0)
            socket.default_value = value

    def node(self, kind, inputs=(), **props):
        n = self.tree.nodes.new(kind)
        for key, value in props.items():
            setattr(n, key, value)
        items = inputs.items() if isinstance(inputs, dict) else enumerate(inputs)
        for key, value in items:
            self.put(n.inputs[key], value)
        return n

    # Scalar and vector arithmetic -------------------------------------------
    def math(self, op, a, b=0.0, c=0.0, clamp=False):
        return self.node('ShaderNodeMath', [a, b, c], operation=op, use_clamp=clamp).outputs[0]

    def add(self, a, b): return self.math('ADD', a, b)
    def sub(self, a, b): return self.math('SUBTRACT', a, b)
    def mul(self, a, b): return self.math('MULTIPLY', a, b)

    def vec(self, op, a, b=(0, 0, 0), scale=None):
        n = self.node('ShaderNodeVectorMath', [a, b], operation=op)
        if scale is not None:
            self.put(n.inputs[3], scale)
        return n.outputs[1] if op in ('LENGTH', 'DISTANCE', 'DOT_PRODUCT') else n.outputs[0]

    def scale(self, v, k):
        """Colour or vector times a factor (Math would take the grey value)."""
        return self.vec('SCALE', v, scale=k)

    def xyz(self, v):
        n = self.node('ShaderNodeSeparateXYZ', [v])
        return n.outputs[0], n.outputs[1], n.outputs[2]

    def combine(self, x, y, z):
        return self.node('ShaderNodeCombineXYZ', [x, y, z]).outputs[0]

    def remap(self, v, a, b, c=0.0, d=1.0, smooth=False, clamp=True):
        n = self.node('ShaderNodeMapRange', [v, a, b, c, d], clamp=clamp,
                      interpolation_type='SMOOTHSTEP' if smooth else 'LINEAR')
        return n.outputs[0]

    # Shader-only helpers ------------------------------------------------------
    def mix(self, fac, a, b, blend='MIX'):
        return self.node('ShaderNodeMixRGB', {'Fac': fac, 'Color1': a, 'Color2': b}, blend_type=blend).outputs[0]

    def noise(self, vector=None, scale=1.0, detail=4.0, rough=0.5, distortion=0.0, color=False, w=None):
        n = self.node('ShaderNodeTexNoise', {'Scale': scale, 'Detail': detail, 'Roughness': rough,
                                             'Distortion': distortion},
                      noise_dimensions='4D' if w is not None else '3D')
        if vector is not None:
            self.put(n.inputs['Vector'], vector)
        if w is not None:
            self.put(n.inputs['W'], w)
        return n.outputs['Color' if color else 'Fac']

    def voronoi(self, vector=None, scale=1.0, feature='F1', metric='EUCLIDEAN', output='Distance', randomness=1.0):
        n = self.node('ShaderNodeTexVoronoi', {'Scale': scale, 'Randomness': randomness},
                      feature=feature, distance=metric)
        if vector is not None:
            self.put(n.inputs['Vector'], vector)
        return n.outputs[output]

    def ramp(self, fac, stops):
        """stops: [(position, (r, g, b)), ...]"""
        n = self.node('ShaderNodeValToRGB', [fac])
        els = n.color_ramp.elements
        while len(els) < len(stops):
            els.new(0.5)
        for el, (pos, col) in zip(els, stops):
            el.position = pos
            el.color = (*col, 1.0) if len(col) == 3 else col
        return n.outputs[0]

    def hsv(self, color, hue=0.5, sat=1.0, val=1.0):
        return self.node('ShaderNodeHueSaturation', {'Hue': hue, 'Saturation': sat, 'Value': val,
                                                     'Color': color}).outputs[0]

    def bump(self, height, strength=1.0, distance=1.0, normal=None):
        n = self.node('ShaderNodeBump', {'Strength': strength, 'Distance': distance, 'Height': height})
        if normal is not None:
            self.put(n.inputs['Normal'], normal)
        return n.outputs[0]

    def out(self, kind, name):
        return self.node(kind).outputs[name]
