# Makes the game's figures as glTF 2.0 binaries (assets/characters/*.glb) with Debian's Blender:
#
#   blender -b --factory-startup --python tools/characters/figures.py -- OUT_DIR [NAME ...]
#
# (tools/characters/make.sh does that.) Every figure is built in the game's own frame of a
# figure, in metres: x to its right, y up, z the way it faces; G() turns that into Blender's.
# Bodies are skin-modifier skeletons under a subdivision, bound to an armature whose bones carry
# the names, places and rest orientation (none: the game's clips set bone rotations outright)
# the game's clips and finds use. Each vertex takes its weights from its distance to the bones
# of its own limb, so a joint blends two or three bones; clothes copy the weights of the body
# vertex nearest to them (Blender's automatic weights fail on clothes). Rigid parts (the head,
# the face, the hair, the hats) are children of their bone. Colours are the 2D pictures' own
# (scenes/pictures/CutinPictures.cpp, FittingPictures.cpp, EndingPictures.cpp).
import math
import os
import sys

import bmesh
import bpy
import numpy

# Debian's Blender 3.4 glTF add-on still names numpy.bool, which numpy 1.24 dropped.
if not hasattr(numpy, "bool"):
    numpy.bool = bool
from mathutils import Matrix, Vector
from mathutils.bvhtree import BVHTree
from mathutils.kdtree import KDTree


def G(x, y, z):
    """A point of the game's frame of a figure in Blender's frame."""
    return Vector((-x, -z, y))


def rgb(hexv):
    return ((hexv >> 16 & 255) / 255.0, (hexv >> 8 & 255) / 255.0, (hexv & 255) / 255.0)


_materials = {}


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    _materials.clear()


def material(name, colour):
    key = (name, colour)
    if key in _materials:
        return _materials[key]
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    bsdf = m.node_tree.nodes.get("Principled BSDF")
    # Sets the linear colour the exporter writes; the game draws the factor as given.
    bsdf.inputs["Base Color"].default_value = (*[srgb_to_linear(c) for c in colour], 1.0)
    bsdf.inputs["Roughness"].default_value = 0.8
    _materials[key] = m
    return m


def srgb_to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def new_object(name, mesh):
    o = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(o)
    return o


def activate(o):
    for s in bpy.context.view_layer.objects.selected:
        s.select_set(False)
    o.select_set(True)
    bpy.context.view_layer.objects.active = o


def apply_modifiers(o):
    activate(o)
    for m in list(o.modifiers):
        bpy.ops.object.modifier_apply(modifier=m.name)


def smooth(o):
    for p in o.data.polygons:
        p.use_smooth = True


# --- Shapes --------------------------------------------------------------------------------


def skin_mesh(name, nodes, edges, subdiv=2, mat=None):
    """A smooth body from a skeleton: nodes are (point in the game's frame, rx, rz) with the
    radius across (x) and deep (z); edges join node indices."""
    me = bpy.data.meshes.new(name)
    me.from_pydata([G(*p) for p, _, _ in nodes], edges, [])
    o = new_object(name, me)
    o.modifiers.new("skin", "SKIN")
    sv = me.skin_vertices[0].data
    for i, (_, rx, rz) in enumerate(nodes):
        sv[i].radius = (rx, rz)
    sv[0].use_root = True
    s = o.modifiers.new("subdiv", "SUBSURF")
    s.levels = subdiv
    s.render_levels = subdiv
    apply_modifiers(o)
    smooth(o)
    if mat:
        o.data.materials.append(mat)
    return o


def ellipsoid(name, centre, radii, mat, segments=24, rings=12, euler=(0, 0, 0)):
    """An ellipsoid in the game's frame (radii along x, y, z), turned by Euler degrees."""
    bm = bmesh.new()
    bmesh.ops.create_uvsphere(bm, u_segments=segments, v_segments=rings, radius=1.0)
    rx, ry, rz = radii
    rot = Matrix.Rotation(math.radians(euler[1]), 4, "Y") @ Matrix.Rotation(math.radians(euler[0]), 4, "X") @ \
        Matrix.Rotation(math.radians(euler[2]), 4, "Z")
    for v in bm.verts:
        p = rot @ Vector((v.co.x * rx, v.co.z * ry, v.co.y * rz))
        v.co = G(p.x + centre[0], p.y + centre[1], p.z + centre[2])
    me = bpy.data.meshes.new(name)
    bm.to_mesh(me)
    bm.free()
    o = new_object(name, me)
    smooth(o)
    o.data.materials.append(mat)
    return o


def rounded_box(name, centre, size, mat, bevel=0.2, euler=(0, 0, 0)):
    """A box with rounded edges (a bevel `bevel` of its smallest side)."""
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    me = bpy.data.meshes.new(name)
    bm.to_mesh(me)
    bm.free()
    o = new_object(name, me)
    b = o.modifiers.new("bevel", "BEVEL")
    b.width = bevel * min(size)
    b.segments = 3
    b.limit_method = "NONE"
    apply_modifiers(o)
    rot = Matrix.Rotation(math.radians(euler[1]), 4, "Y") @ Matrix.Rotation(math.radians(euler[0]), 4, "X") @ \
        Matrix.Rotation(math.radians(euler[2]), 4, "Z")
    for v in o.data.vertices:
        p = rot @ Vector((v.co.x * size[0], v.co.z * size[1], v.co.y * size[2]))
        v.co = G(p.x + centre[0], p.y + centre[1], p.z + centre[2])
    smooth(o)
    o.data.materials.append(mat)
    return o


def tube(name, rings, mat, segments=20, closed=True):
    """A surface of revolution about the vertical: rings are (y, radius x, radius z, centre z)."""
    bm = bmesh.new()
    loops = []
    for y, rx, rz, cz in rings:
        loop = []
        for i in range(segments):
            a = 2 * math.pi * i / segments
            loop.append(bm.verts.new(G(rx * math.sin(a), y, cz + rz * math.cos(a))))
        loops.append(loop)
    for a, b in zip(loops, loops[1:]):
        for i in range(segments):
            j = (i + 1) % segments
            bm.faces.new((a[i], a[j], b[j], b[i]))
    if closed:
        bm.faces.new(list(reversed(loops[0])))
        bm.faces.new(loops[-1])
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    me = bpy.data.meshes.new(name)
    bm.to_mesh(me)
    bm.free()
    o = new_object(name, me)
    smooth(o)
    o.data.materials.append(mat)
    return o


def join(name, objects):
    activate(objects[0])
    for o in objects[1:]:
        o.select_set(True)
    bpy.ops.object.join()
    o = bpy.context.view_layer.objects.active
    o.name = name
    o.data.name = name
    return o


def face_decal(name, centre, half, mats, surface, lift=0.002, segments=20, layers=None, tilt=0.0, origin=(0, 0, 0)):
    """A flat face part lying on the head: an ellipse (half-width, half-height) around `centre`
    (the game's frame, relative to the head bone), pressed onto the surface `surface(x, y)`
    (its depth there) and lifted off it. `layers` adds smaller ellipses on top (offset, scale
    of the half sizes, material index, lift above the first): a glint in an eye. `tilt` turns
    it in the face's plane (degrees; positive turns +x towards +y). `origin` is the head bone's
    place in the figure."""
    ox_, oy_, oz_ = origin
    ct, st = math.cos(math.radians(tilt)), math.sin(math.radians(tilt))
    bm = bmesh.new()
    layers = [((0, 0), (1, 1), 0, 0)] + (layers or [])
    for (ox, oy), (sx, sy), mi, up in layers:
        cx, cy = centre[0] + ox * half[0], centre[1] + oy * half[1]
        ring = []
        for i in range(segments):
            a = 2 * math.pi * i / segments
            dx, dy = cx - centre[0] + half[0] * sx * math.cos(a), cy - centre[1] + half[1] * sy * math.sin(a)
            x, y = centre[0] + dx * ct - dy * st, centre[1] + dx * st + dy * ct
            ring.append(bm.verts.new(G(ox_ + x, oy_ + y, oz_ + surface(x, y) + lift + up)))
        mx, my = cx - centre[0], cy - centre[1]
        mx, my = centre[0] + mx * ct - my * st, centre[1] + mx * st + my * ct
        mid = bm.verts.new(G(ox_ + mx, oy_ + my, oz_ + surface(mx, my) + lift + up))
        for i in range(segments):
            f = bm.faces.new((mid, ring[(i + 1) % segments], ring[i]))
            f.material_index = mi
    me = bpy.data.meshes.new(name)
    bm.to_mesh(me)
    bm.free()
    o = new_object(name, me)
    for m in mats:
        o.data.materials.append(m)
    o["outline"] = False
    return o


# --- Rigs and weights ----------------------------------------------------------------------


def armature(name, bones):
    """bones: (name, parent or None, head point in the game's frame). Every bone points up, so
    none has a rest turn of its own."""
    data = bpy.data.armatures.new(name)
    arm = new_object(name, data)
    activate(arm)
    bpy.ops.object.mode_set(mode="EDIT")
    made = {}
    for bname, parent, head in bones:
        b = data.edit_bones.new(bname)
        b.head = G(*head)
        b.tail = G(head[0], head[1] + 0.05, head[2])
        b.roll = 0
        if parent:
            b.parent = made[parent]
        made[bname] = b
    bpy.ops.object.mode_set(mode="OBJECT")
    return arm


def segment_distance(p, a, b):
    ab = b - a
    t = 0.0 if ab.length_squared == 0 else max(0.0, min(1.0, (p - a).dot(ab) / ab.length_squared))
    return (a + ab * t - p).length


def bind(o, arm, limbs, spread=0.06):
    """Skins `o` to `arm`. limbs: (bone, from point, to point) segments in the game's frame;
    each vertex weighs the segments by closeness (within `spread` of the nearest, smoothly),
    keeping the four strongest."""
    segs = [(bn, G(*a), G(*b)) for bn, a, b in limbs]
    groups = {}
    for bn, _, _ in segs:
        if bn not in groups:
            groups[bn] = o.vertex_groups.new(name=bn)
    for v in o.data.vertices:
        d = [(segment_distance(v.co, a, b), bn) for bn, a, b in segs]
        best = min(x for x, _ in d)
        w = {}
        for dist, bn in d:
            k = max(0.0, 1.0 - (dist - best) / spread)
            if k > 0:
                w[bn] = max(w.get(bn, 0.0), k * k * (3 - 2 * k))
        top = sorted(w.items(), key=lambda kv: -kv[1])[:4]
        total = sum(x for _, x in top)
        for bn, x in top:
            groups[bn].add([v.index], x / total, "REPLACE")
    attach_skin(o, arm)


def attach_skin(o, arm):
    o.parent = arm
    m = o.modifiers.new("armature", "ARMATURE")
    m.object = arm


def copy_weights(o, body, arm, only=None):
    """Clothes take the weights of the body vertex nearest to each of their vertices (of those
    that follow one of the bones `only` most, when given)."""
    tree = KDTree(len(body.data.vertices))
    bones = dominant_bones(body) if only else None
    for v in body.data.vertices:
        if not only or bones[v.index] in only:
            tree.insert(v.co, v.index)
    tree.balance()
    names = {g.index: g.name for g in body.vertex_groups}
    groups = {}
    for v in o.data.vertices:
        _, i, _ = tree.find(v.co)
        for ge in body.data.vertices[i].groups:
            n = names[ge.group]
            if n not in groups:
                groups[n] = o.vertex_groups.new(name=n)
            groups[n].add([v.index], ge.weight, "REPLACE")
    attach_skin(o, arm)


def to_bone(o, arm, bone, origin=None):
    """A rigid part that moves with `bone`: its origin at `origin` (its centre when not given),
    so a face part scales about itself."""
    if origin is None:
        activate(o)
        bpy.ops.object.origin_set(type="ORIGIN_GEOMETRY", center="BOUNDS")
    else:
        delta = G(*origin)
        o.data.transform(Matrix.Translation(-delta))
        o.location = delta
    bpy.context.view_layer.update()
    world = o.matrix_world.copy()
    o.parent = arm
    o.parent_type = "BONE"
    o.parent_bone = bone
    bpy.context.view_layer.update()
    o.matrix_world = world
    return o


def empty(name, arm, bone, point):
    e = bpy.data.objects.new(name, None)
    bpy.context.scene.collection.objects.link(e)
    e.location = G(*point)
    bpy.context.view_layer.update()
    world = e.matrix_world.copy()
    e.parent = arm
    e.parent_type = "BONE"
    e.parent_bone = bone
    bpy.context.view_layer.update()
    e.matrix_world = world
    return e


def dominant_bones(o):
    """The bone each vertex of `o` follows most."""
    names = {g.index: g.name for g in o.vertex_groups}
    out = []
    for v in o.data.vertices:
        best = max(v.groups, key=lambda ge: ge.weight, default=None)
        out.append(names[best.group] if best else "")
    return out


def inflate(o, amount):
    for v in o.data.vertices:
        v.co += v.normal * amount


def keep_only(o, test):
    """Deletes the vertices of `o` whose point in the game's frame fails `test(x, y, z)`, or
    `test(x, y, z, index)` when it takes four."""
    bm = bmesh.new()
    bm.from_mesh(o.data)
    four = test.__code__.co_argcount == 4
    gone = [v for v in bm.verts
            if not (test(-v.co.x, v.co.z, -v.co.y, v.index) if four else test(-v.co.x, v.co.z, -v.co.y))]
    bmesh.ops.delete(bm, geom=gone, context="VERTS")
    bm.to_mesh(o.data)
    bm.free()


def duplicate(o, name, mat):
    c = o.copy()
    c.data = o.data.copy()
    c.name = name
    c.data.name = name
    c.modifiers.clear()
    c.vertex_groups.clear()
    c.parent = None
    bpy.context.scene.collection.objects.link(c)
    c.data.materials.clear()
    c.data.materials.append(mat)
    for p in c.data.polygons:
        p.material_index = 0
    return c


def export(path):
    bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", export_yup=True, export_apply=False,
                              export_animations=False, export_skins=True, export_morph=False, export_extras=True,
                              export_texcoords=False, export_normals=True, export_materials="EXPORT",
                              export_colors=False, export_cameras=False, export_lights=False)
    tris = sum(len(p.vertices) - 2 for o in bpy.data.objects if o.type == "MESH" for p in o.data.polygons)
    print("figure %s: %d triangles, %d bytes" % (os.path.basename(path), tris, os.path.getsize(path)))


# --- Colours of the 2D pictures ------------------------------------------------------------

SKIN = rgb(0xffd9bf)
SKIN_SHADE = rgb(0xf2b999)
HAIR = rgb(0x5a336e)
HAIR_DARK = rgb(0x3d2150)
TIE = rgb(0xf24d73)
EYES = rgb(0x1f1433)
CHEEK = rgb(0xffb3bd)
LIPS = rgb(0xb91c1c)
MOUTH_INSIDE = rgb(0x59101a)
WHITE = rgb(0xfafafa)
SKIRT = rgb(0x3340a0)
SHOE = rgb(0x3b2314)
# "uniform" .. "uniform5": the body and trim of the costume icons.
UNIFORMS = [(rgb(0xf7f7f7), rgb(0xd92626)), (rgb(0xf280a6), rgb(0xffffff)), (rgb(0x26994d), rgb(0xffd933)),
            (rgb(0x1f1f4d), rgb(0xe6bf33)), (rgb(0xffcc1a), rgb(0x1a1a1a))]

# --- The heroine ---------------------------------------------------------------------------

# Her bones where the game has them (scenes/characters/Characters.cpp): the right-hand chain
# ends at the bat's pivot, which is a rule of the swing; the other places are hers alone.
HEROINE_BONES = [
    ("Root", None, (0, 0, 0)),
    ("J_Bip_C_Hips", "Root", (0, 0.75, 0)),
    ("J_Bip_C_Spine", "J_Bip_C_Hips", (0, 0.85, 0)),
    ("J_Bip_C_Chest", "J_Bip_C_Spine", (0, 1.0, 0)),
    ("J_Bip_C_UpperChest", "J_Bip_C_Chest", (0, 1.1, 0)),
    ("J_Bip_C_Neck", "J_Bip_C_UpperChest", (0, 1.22, 0)),
    ("J_Bip_C_Head", "J_Bip_C_Neck", (0, 1.32, 0)),
    ("J_Bip_R_Shoulder", "J_Bip_C_UpperChest", (-0.15, 1.1, 0)),
    ("J_Bip_R_UpperArm", "J_Bip_R_Shoulder", (-0.35, 0.9, 0.05)),
    ("J_Bip_R_LowerArm", "J_Bip_R_UpperArm", (-0.6, 0.75, 0.1)),
    ("J_Bip_R_Hand", "J_Bip_R_LowerArm", (-0.8, 0.6, 0.1)),
    ("J_Bip_L_Shoulder", "J_Bip_C_UpperChest", (0.18, 1.1, 0)),
    ("J_Bip_L_UpperArm", "J_Bip_L_Shoulder", (0.2, 1.08, 0)),
    ("J_Bip_L_LowerArm", "J_Bip_L_UpperArm", (-0.07, 0.92, 0.15)),
    ("J_Bip_L_Hand", "J_Bip_L_LowerArm", (-0.74, 0.62, 0.12)),
    ("J_Bip_L_UpperLeg", "J_Bip_C_Hips", (0.08, 0.7, 0)),
    ("J_Bip_L_LowerLeg", "J_Bip_L_UpperLeg", (0.08, 0.35, 0)),
    ("J_Bip_L_Foot", "J_Bip_L_LowerLeg", (0.08, 0.06, 0)),
    ("J_Bip_R_UpperLeg", "J_Bip_C_Hips", (-0.08, 0.7, 0)),
    ("J_Bip_R_LowerLeg", "J_Bip_R_UpperLeg", (-0.08, 0.35, 0)),
    ("J_Bip_R_Foot", "J_Bip_R_LowerLeg", (-0.08, 0.06, 0)),
]

HEAD = (0, 1.32, 0)
# The face: an ellipsoid around this centre (relative to the head bone), as the expressions'
# offsets expect it (scenes::heroineExpressions).
FACE_C = (0, 0.12, 0.0)
FACE_R = (0.13, 0.145, 0.13)


def face_depth(x, y):
    """How far in front of the head bone the face's surface lies at (x, y) of the head."""
    u = (x - FACE_C[0]) / FACE_R[0]
    w = (y - FACE_C[1]) / FACE_R[1]
    return FACE_C[2] + FACE_R[2] * math.sqrt(max(0.02, 1 - u * u - w * w))


def heroine_body(arm):
    """Neck, a shaped torso, arms reaching to the bat's grip, hands, legs, in one skin."""
    nodes = [
        ((0, 0.76, 0), 0.125, 0.095),   # 0 pelvis
        ((0, 0.9, 0.005), 0.1, 0.078),   # 1 waist
        ((0, 1.02, 0.01), 0.118, 0.088),  # 2 chest
        ((0, 1.12, 0), 0.12, 0.075),   # 3 shoulders
        ((0, 1.25, 0), 0.042, 0.042),  # 4 neck
        # the arm to the bat: shoulder, elbow (at the bone the game turns there), wrist, hand
        ((-0.15, 1.11, 0), 0.05, 0.05),  # 5
        ((-0.36, 0.89, 0.05), 0.036, 0.036),  # 6
        ((-0.7, 0.67, 0.1), 0.03, 0.028),  # 7
        ((-0.8, 0.6, 0.1), 0.038, 0.03),  # 8
        # the arm across her front to the grip
        ((0.15, 1.11, 0), 0.05, 0.05),  # 9
        ((-0.07, 0.92, 0.15), 0.036, 0.036),  # 10
        ((-0.66, 0.64, 0.14), 0.03, 0.028),  # 11
        ((-0.76, 0.6, 0.11), 0.038, 0.03),  # 12
        # legs: hip, knee, ankle, toe
        ((0.08, 0.7, 0), 0.072, 0.072),  # 13
        ((0.08, 0.35, 0.01), 0.045, 0.045),  # 14
        ((0.08, 0.08, 0), 0.032, 0.032),  # 15
        ((0.08, 0.03, 0.1), 0.035, 0.025),  # 16
        ((-0.08, 0.7, 0), 0.072, 0.072),  # 17
        ((-0.08, 0.35, 0.01), 0.045, 0.045),  # 18
        ((-0.08, 0.08, 0), 0.032, 0.032),  # 19
        ((-0.08, 0.03, 0.1), 0.035, 0.025),  # 20
    ]
    edges = [(0, 1), (1, 2), (2, 3), (3, 4), (3, 5), (5, 6), (6, 7), (7, 8), (3, 9), (9, 10), (10, 11), (11, 12),
             (0, 13), (13, 14), (14, 15), (15, 16), (0, 17), (17, 18), (18, 19), (19, 20)]
    body = skin_mesh("Body", nodes, edges, subdiv=2)
    for name, colour in (("Skin", SKIN), ("Shirt", WHITE), ("Glove", WHITE), ("Sock", WHITE), ("Shoe", SHOE)):
        body.data.materials.append(material(name, colour))
    limbs = [
        ("J_Bip_C_Hips", (0, 0.72, 0), (0, 0.86, 0)),
        ("J_Bip_C_Spine", (0, 0.86, 0), (0, 0.98, 0)),
        ("J_Bip_C_Chest", (0, 0.98, 0), (0, 1.08, 0)),
        ("J_Bip_C_UpperChest", (0, 1.08, 0), (0, 1.2, 0)),
        ("J_Bip_C_Neck", (0, 1.2, 0), (0, 1.3, 0)),
        # The arms start at the shoulder joints, so raising one does not drag her chest along.
        ("J_Bip_R_Shoulder", (-0.17, 1.09, 0), (-0.35, 0.9, 0.05)),
        ("J_Bip_R_UpperArm", (-0.35, 0.9, 0.05), (-0.6, 0.75, 0.1)),
        ("J_Bip_R_LowerArm", (-0.6, 0.75, 0.1), (-0.72, 0.66, 0.1)),
        ("J_Bip_R_Hand", (-0.74, 0.64, 0.1), (-0.84, 0.58, 0.1)),
        ("J_Bip_L_Shoulder", (0.1, 1.12, 0), (0.17, 1.1, 0)),
        ("J_Bip_L_UpperArm", (0.19, 1.08, 0), (-0.07, 0.92, 0.15)),
        ("J_Bip_L_LowerArm", (-0.07, 0.92, 0.15), (-0.7, 0.63, 0.13)),
        ("J_Bip_L_Hand", (-0.72, 0.62, 0.12), (-0.8, 0.58, 0.1)),
        ("J_Bip_L_UpperLeg", (0.08, 0.72, 0), (0.08, 0.36, 0)),
        ("J_Bip_L_LowerLeg", (0.08, 0.36, 0), (0.08, 0.08, 0)),
        ("J_Bip_L_Foot", (0.08, 0.08, 0), (0.08, 0.02, 0.12)),
        ("J_Bip_R_UpperLeg", (-0.08, 0.72, 0), (-0.08, 0.36, 0)),
        ("J_Bip_R_LowerLeg", (-0.08, 0.36, 0), (-0.08, 0.08, 0)),
        ("J_Bip_R_Foot", (-0.08, 0.08, 0), (-0.08, 0.02, 0.12)),
    ]
    bind(body, arm, limbs)
    # Her own white shirt on the torso (under a uniform), batting gloves, socks and shoes, by
    # the bone each part follows.
    bones = dominant_bones(body)
    torso = {"J_Bip_C_Spine", "J_Bip_C_Chest", "J_Bip_C_UpperChest", "J_Bip_L_Shoulder"}
    for p in body.data.polygons:
        y = p.center.z
        owners = [bones[i] for i in p.vertices]
        top = max(set(owners), key=owners.count)
        if top.endswith("_Foot") or y < 0.075:
            p.material_index = 4
        elif top.endswith("_LowerLeg") and y < 0.3:
            p.material_index = 3
        elif top.endswith("_Hand"):
            p.material_index = 2
        elif top in torso or (top == "J_Bip_C_Hips" and y > 0.8):
            p.material_index = 1
    return body


def heroine_head(arm):
    h = HEAD
    at = lambda x, y, z: (h[0] + x, h[1] + y, h[2] + z)
    skin = material("Skin", SKIN)
    head = ellipsoid("Head", at(*FACE_C), FACE_R, skin, 32, 16)
    # The cheeks taper to a small round chin, as the cut-in draws her face.
    for v in head.data.vertices:
        x, y, z = -v.co.x, v.co.z - h[1] - FACE_C[1], -v.co.y
        if y < 0:
            t = -y / FACE_R[1]
            k = 1 - 0.32 * t * t
            v.co.x = -x * k
            v.co.y = -(z * (1 - 0.12 * t * t) + 0.012 * t)
    ears = [ellipsoid("Ear", at(s * 0.128, 0.11, -0.005), (0.02, 0.032, 0.018), material("SkinShade", SKIN_SHADE),
                      12, 8) for s in (-1, 1)]
    nose = ellipsoid("Nose", at(0, 0.098, face_depth(0, 0.098) - 0.002), (0.008, 0.01, 0.008),
                     material("SkinShade", SKIN_SHADE), 10, 6)
    head = join("Head", [head, nose] + ears)
    to_bone(head, arm, "J_Bip_C_Head", origin=at(0, 0, 0))

    hair = material("Hair", HAIR)
    dark = material("HairDark", HAIR_DARK)
    # Volume: a cap round the back and top of the head, locks down the sides, a fringe of
    # strands over the forehead, and a ponytail with its tie.
    cap = ellipsoid("HairCap", at(0, 0.15, -0.018), (0.148, 0.158, 0.15), hair, 32, 16)
    # Open in front, where her face is: the cap covers the back, the top and the temples.
    keep_only(cap, lambda x, y, z: z - h[2] < 0.045 or y - h[1] > 0.205 + 0.35 * abs(x - h[0]))
    parts = [cap]
    for s in (-1, 1):
        parts.append(ellipsoid("Lock", at(s * 0.118, 0.06, 0.03), (0.034, 0.1, 0.05), hair, 16, 10, (8, 0, s * -6)))
    for i, x in enumerate((-0.09, -0.045, 0.0, 0.045, 0.09)):
        y = 0.232 - 0.014 * abs(i - 2)
        parts.append(ellipsoid("Fringe", at(x, y, face_depth(x, y) - 0.014), (0.036, 0.045, 0.03), hair, 16, 10,
                               (-25, 0, -x * 140)))
    parts.append(skin_mesh("Ponytail", [((0, h[1] + 0.2, -0.14), 0.045, 0.045), ((0, h[1] + 0.12, -0.2), 0.05, 0.05),
                                        ((0, h[1] - 0.02, -0.22), 0.04, 0.04), ((0, h[1] - 0.12, -0.19), 0.012, 0.012)],
                           [(0, 1), (1, 2), (2, 3)], subdiv=2, mat=hair))
    hair_obj = join("Hair", parts)
    to_bone(hair_obj, arm, "J_Bip_C_Head", origin=at(0, 0, 0))
    tie = tube("HairTie", [(0, 0.05, 0.05, 0), (0.03, 0.05, 0.05, 0)], material("Tie", TIE), 16)
    for v in tie.data.vertices:
        v.co = Matrix.Rotation(math.radians(-70), 4, "X") @ v.co
        v.co += G(*at(0, 0.2, -0.15))
    to_bone(tie, arm, "J_Bip_C_Head", origin=at(0, 0, 0))
    del dark

    # The face parts the expressions move, each about its own centre, on the face.
    d = lambda x, y: face_depth(x, y)
    eye_mats = [material("Eye", EYES), material("Glint", WHITE), material("Lash", rgb(0x120b1f))]
    for name, x in (("LeftEye", 0.047), ("RightEye", -0.047)):
        e = face_decal(name, (x, 0.14), (0.021, 0.032), eye_mats, d, 0.002,
                       layers=[((0.3 * (1 if x > 0 else -1), 0.35), (0.38, 0.3), 1, 0.0015),
                               ((0, 0.95), (1.12, 0.14), 2, 0.001)], origin=h)
        to_bone(e, arm, "J_Bip_C_Head")
    brow = material("Brow", HAIR_DARK)
    for name, x, tilt in (("LeftBrow", 0.05, -6), ("RightBrow", -0.05, 6)):
        to_bone(face_decal(name, (x, 0.193), (0.026, 0.0055), [brow], d, 0.003, tilt=tilt, origin=h), arm, "J_Bip_C_Head")
    cheek = material("Cheek", CHEEK)
    for name, x in (("LeftCheek", 0.072), ("RightCheek", -0.072)):
        to_bone(face_decal(name, (x, 0.095), (0.02, 0.012), [cheek], d, 0.005, origin=h), arm, "J_Bip_C_Head")
    lips = material("Lips", LIPS)
    # A small smile: the lips, and their corners turned up a little.
    to_bone(face_decal("Mouth", (0, 0.066), (0.017, 0.0055), [lips], d, 0.0025, origin=h), arm, "J_Bip_C_Head")
    to_bone(face_decal("MouthLeft", (0.018, 0.069), (0.0075, 0.004), [lips], d, 0.0022, tilt=25, origin=h), arm,
            "J_Bip_C_Head")
    to_bone(face_decal("MouthRight", (-0.018, 0.069), (0.0075, 0.004), [lips], d, 0.0022, tilt=-25, origin=h), arm,
            "J_Bip_C_Head")
    to_bone(face_decal("MouthInside", (0, 0.066), (0.018, 0.0015), [material("MouthInside", MOUTH_INSIDE)], d, 0.004,
                       origin=h),
            arm, "J_Bip_C_Head")
    # Where the face view aims.
    empty("Face", arm, "J_Bip_C_Head", at(*FACE_C))


def heroine_skirt(body, arm):
    rings = [(0.92, 0.104, 0.082, 0.005), (0.86, 0.13, 0.1, 0.005), (0.76, 0.17, 0.14, 0.005),
             (0.62, 0.215, 0.18, 0.01), (0.6, 0.214, 0.178, 0.01)]
    skirt = tube("Skirt", rings, material("Skirt", SKIRT), 28, closed=False)
    # The hem follows the legs a little, the waist the hips.
    limbs = [("J_Bip_C_Hips", (0, 0.95, 0), (0, 0.62, 0)), ("J_Bip_C_Spine", (0, 0.95, 0), (0, 1.0, 0)),
             ("J_Bip_L_UpperLeg", (0.12, 0.66, 0), (0.12, 0.5, 0)),
             ("J_Bip_R_UpperLeg", (-0.12, 0.66, 0), (-0.12, 0.5, 0))]
    bind(skirt, arm, limbs, spread=0.12)
    skirt["outline"] = True


def uniform(index, body, arm):
    name = "uniform" if index == 0 else "uniform%d" % (index + 1)
    main, trim = UNIFORMS[index]
    bones = dominant_bones(body)
    shoulders = {"J_Bip_R_Shoulder": Vector(G(-0.15, 1.11, 0)), "J_Bip_L_UpperArm": Vector(G(0.15, 1.11, 0))}
    shirt = duplicate(body, name, material(name + "Body", main))
    # The shirt: the torso from the waist up, short sleeves to the middle of the upper arms.
    torso = {"J_Bip_C_Spine", "J_Bip_C_Chest", "J_Bip_C_UpperChest", "J_Bip_L_Shoulder"}
    def on_shirt(x, y, z, i):
        b = bones[i]
        if b in torso:
            return 0.86 < y < 1.21
        if b in shoulders:
            return (Vector(G(x, y, z)) - shoulders[b]).length < 0.15
        return b == "J_Bip_C_Hips" and y > 0.86
    keep_only(shirt, on_shirt)
    inflate(shirt, 0.012)
    shirt.data.materials.append(material(name + "Trim", trim))
    # Sleeve ends and the hem in the trim colour, as the icon has them.
    for p in shirt.data.polygons:
        x, y, z = (lambda c: (-c.x, c.z, -c.y))(p.center)
        edge = min((Vector(p.center) - s).length for s in shoulders.values())
        if y < 0.885 or (0.12 < edge < 0.16 and abs(x) > 0.15):
            p.material_index = 1
    trim_m = material(name + "Trim", trim)
    # The marks lie on the shirt itself, so none floats off it or sinks into it: a V collar from
    # each side of the neck down to a point on the chest, and the badge. They follow her chest
    # alone: the arm that crosses it at rest is nearer to some of them than the chest is.
    front = shirt_front(shirt)
    marks = [v_collar(trim_m, front),
             rounded_box("Badge", (0.06, 1.06, front(0.06, 1.06) + 0.004), (0.035, 0.032, 0.01), trim_m, 0.25)]
    for y in (1.06, 1.0):
        marks.append(ellipsoid("Button", (0, y, front(0, y) + 0.002), (0.007, 0.007, 0.003),
                               material(name + "Buttons", WHITE), 8, 6))
    marks = join(name + "Marks", marks)
    copy_weights(marks, body, arm, only={"J_Bip_C_Spine", "J_Bip_C_Chest", "J_Bip_C_UpperChest"})
    u = join(name, [shirt, tube("Belt", [(0.875, 0.108, 0.088, 0.006), (0.9, 0.104, 0.084, 0.006)], trim_m, 28)])
    copy_weights(u, body, arm)
    u = join(name, [u, marks])
    return u


def shirt_front(shirt):
    """How far ahead of her the shirt's surface is at (x, y) of her front (a ray from ahead)."""
    me = shirt.data
    tree = BVHTree.FromPolygons([shirt.matrix_world @ v.co for v in me.vertices], [p.vertices for p in me.polygons])
    def depth(x, y):
        hit = tree.ray_cast(G(x, y, 1.0), G(0, 0, -1) - G(0, 0, 0))
        return 0.09 if hit[0] is None else -hit[0].y
    return depth


def band(bm, a, b, front, width, lift=0.003, steps=6):
    """A flat strip from a to b (x, y of her front), `width` wide, laid on `front` in steps."""
    ax, ay = a
    bx, by = b
    n = math.hypot(bx - ax, by - ay)
    px, py = -(by - ay) / n * width / 2, (bx - ax) / n * width / 2
    rows = []
    for i in range(steps + 1):
        t = i / steps
        x, y = ax + (bx - ax) * t, ay + (by - ay) * t
        row = []
        for sx, sy in ((x + px, y + py), (x - px, y - py)):
            z = front(sx, sy)
            row.append((bm.verts.new(G(sx, sy, z + lift)), bm.verts.new(G(sx, sy, z + lift - 0.003))))
        rows.append(row)
    for r0, r1 in zip(rows, rows[1:]):
        bm.faces.new((r0[0][0], r1[0][0], r1[1][0], r0[1][0]))
        bm.faces.new((r0[1][1], r1[1][1], r1[0][1], r0[0][1]))
        for k in (0, 1):
            bm.faces.new((r0[k][0], r0[k][1], r1[k][1], r1[k][0]))
    for r in (rows[0], rows[-1]):
        bm.faces.new((r[0][0], r[1][0], r[1][1], r[0][1]))


def strips(name, mat, front, segments, width):
    bm = bmesh.new()
    for a, b in segments:
        band(bm, a, b, front, width)
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    me = bpy.data.meshes.new(name)
    bm.to_mesh(me)
    bm.free()
    o = new_object(name, me)
    o.data.materials.append(mat)
    return o


def v_collar(mat, front):
    """Two bands meeting in a V on her chest, lying on the shirt."""
    return strips("Collar", mat, front, [((0.068, 1.2), (0.0, 1.09)), ((-0.068, 1.2), (0.0, 1.09))], 0.02)


def hats(arm):
    h = HEAD
    top = (h[0], h[1] + 0.26, h[2])
    at = lambda x, y, z: (top[0] + x, top[1] + y, top[2] + z)
    straw, band = material("Straw", rgb(0xebc75a)), material("HatBand", rgb(0xd9381e))
    black, red = material("HatBlack", rgb(0x1c1c1c)), material("HatRed", rgb(0xd92626))
    purple, star = material("Wizard", rgb(0x5a26bf)), material("Star", rgb(0xffe633))
    cap, capdark = material("Cap", rgb(0x1a4dd9)), material("CapPeak", rgb(0x0d2680))
    santa, fur = material("Santa", rgb(0xd91a1a)), material("Fur", rgb(0xf7f7f7))
    made = []
    made.append(("SombreroHat", [
        tube("Brim", [(-0.04, 0.31, 0.31, 0), (-0.02, 0.3, 0.3, 0), (-0.005, 0.16, 0.16, 0)], straw, 32),
        tube("Crown", [(-0.03, 0.135, 0.135, 0), (0.12, 0.11, 0.11, 0), (0.2, 0.05, 0.05, 0)], straw, 24),
        tube("Band", [(-0.005, 0.14, 0.14, 0), (0.035, 0.132, 0.132, 0)], band, 24)]))
    made.append(("TopHat", [
        tube("Brim", [(-0.045, 0.19, 0.19, 0), (-0.03, 0.19, 0.19, 0)], black, 28),
        tube("Crown", [(-0.04, 0.115, 0.115, 0), (0.24, 0.12, 0.12, 0)], black, 24),
        tube("Band", [(-0.03, 0.118, 0.118, 0), (0.02, 0.118, 0.118, 0)], red, 24)]))
    made.append(("WizardsHat", [
        tube("Brim", [(-0.04, 0.22, 0.22, 0), (-0.025, 0.22, 0.22, 0)], purple, 28),
        tube("Cone", [(-0.03, 0.14, 0.14, 0), (0.2, 0.07, 0.07, 0.01), (0.4, 0.01, 0.01, 0.04)], purple, 20),
        ellipsoid("Star", (top[0], top[1] + 0.07, top[2] + 0.118), (0.035, 0.035, 0.01), star, 10, 6)]))
    made.append(("BaseballHat", [
        ellipsoid("Dome", at(0, -0.06, 0), (0.152, 0.12, 0.158), cap, 28, 14),
        ellipsoid("Peak", at(0, -0.09, 0.15), (0.11, 0.012, 0.09), capdark, 20, 6),
        ellipsoid("Button", at(0, 0.058, 0), (0.016, 0.012, 0.016), fur, 10, 6)]))
    made.append(("ChristmasHat", [
        tube("Hat", [(-0.03, 0.14, 0.14, 0), (0.12, 0.09, 0.09, -0.04), (0.26, 0.02, 0.02, -0.1)], santa, 24),
        tube("Trim", [(-0.05, 0.152, 0.152, 0), (0.0, 0.152, 0.152, 0)], fur, 24),
        ellipsoid("Pompom", at(0, 0.27, -0.12), (0.04, 0.04, 0.04), fur, 12, 8)]))
    for name, parts in made:
        for p in parts:
            if p.name.startswith(("Brim", "Crown", "Band", "Cone", "Hat", "Trim")):
                for v in p.data.vertices:
                    v.co += G(*top) - G(0, 0, 0)
        o = join(name, parts)
        # The dome of the cap sits down over the crown of her head; the others on top.
        to_bone(o, arm, "J_Bip_C_Head", origin=top)


def build_heroine(out):
    reset()
    arm = armature("Humanoid", HEROINE_BONES)
    body = heroine_body(arm)
    heroine_head(arm)
    heroine_skirt(body, arm)
    for i in range(5):
        uniform(i, body, arm)
    hats(arm)
    export(os.path.join(out, "heroine.glb"))


# --- The bat: a real one, 84 cm, its barrel 6.6 cm across --------------------------------


def build_bat(out):
    reset()
    wood, tape = material("Wood", rgb(0xc58a4a)), material("Tape", rgb(0x3f3f46))
    # Along the game's +z from the grip at the hands (the pivot) to the end of the barrel.
    r = [(-0.07, 0.0, 0.0), (-0.065, 0.026, 0.026), (-0.055, 0.03, 0.03), (-0.05, 0.014, 0.014),
         (0.2, 0.0135, 0.0135), (0.38, 0.02, 0.02), (0.55, 0.031, 0.031), (0.74, 0.033, 0.033),
         (0.765, 0.03, 0.03), (0.77, 0.0, 0.0)]
    bat = tube("BatMesh", [(z, a, b, 0) for z, a, b in r], wood, 20, closed=False)
    grip = tube("Grip", [(-0.05, 0.0155, 0.0155, 0), (0.2, 0.015, 0.015, 0)], tape, 16)
    for o in (bat, grip):
        # The tube stands along y: lay it along z.
        for v in o.data.vertices:
            v.co = Matrix.Rotation(math.radians(90), 4, "X") @ v.co
    join("BatMesh", [bat, grip])
    export(os.path.join(out, "bat.glb"))


# --- The pitcher ---------------------------------------------------------------------------

PITCHER_BONES = [
    ("Root", None, (0, 0, 0)),
    ("J_Bip_C_Hips", "Root", (0, 0.8, 0)),
    ("J_Bip_C_Spine", "J_Bip_C_Hips", (0, 0.9, 0)),
    ("J_Bip_C_Chest", "J_Bip_C_Spine", (0, 1.15, 0)),
    ("J_Bip_C_Head", "J_Bip_C_Chest", (0, 1.45, 0)),
    ("J_Bip_R_UpperArm", "J_Bip_C_Chest", (0.22, 1.25, 0)),
    ("J_Bip_L_UpperArm", "J_Bip_C_Chest", (-0.22, 1.25, 0)),
    ("J_Bip_L_UpperLeg", "J_Bip_C_Hips", (-0.09, 0.78, 0)),
    ("J_Bip_R_UpperLeg", "J_Bip_C_Hips", (0.09, 0.78, 0)),
]


def build_pitcher(out):
    reset()
    arm = armature("Humanoid2", PITCHER_BONES)
    navy, light = rgb(0x1e2a5a), rgb(0x2f3f7f)
    nodes = [
        ((0, 0.8, 0), 0.15, 0.11), ((0, 0.98, 0.01), 0.14, 0.1), ((0, 1.16, 0.01), 0.17, 0.11),
        ((0, 1.27, 0), 0.16, 0.09), ((0, 1.4, 0), 0.05, 0.05),
        ((0.22, 1.25, 0), 0.06, 0.06), ((0.23, 0.98, 0.02), 0.045, 0.045), ((0.23, 0.76, 0.03), 0.04, 0.035),
        ((-0.22, 1.25, 0), 0.06, 0.06), ((-0.23, 1.08, 0.12), 0.045, 0.045), ((-0.2, 1.02, 0.28), 0.04, 0.035),
        ((0.09, 0.76, 0), 0.085, 0.085), ((0.09, 0.4, 0.01), 0.06, 0.06), ((0.09, 0.09, 0), 0.045, 0.045),
        ((0.09, 0.035, 0.13), 0.05, 0.03),
        ((-0.09, 0.76, 0), 0.085, 0.085), ((-0.09, 0.4, 0.01), 0.06, 0.06), ((-0.09, 0.09, 0), 0.045, 0.045),
        ((-0.09, 0.035, 0.13), 0.05, 0.03),
    ]
    edges = [(0, 1), (1, 2), (2, 3), (3, 4), (3, 5), (5, 6), (6, 7), (3, 8), (8, 9), (9, 10), (0, 11), (11, 12),
             (12, 13), (13, 14), (0, 15), (15, 16), (16, 17), (17, 18)]
    body = skin_mesh("Body", nodes, edges, subdiv=2)
    for name, c in (("Uniform", navy), ("Skin", SKIN), ("Sock", WHITE), ("Shoe", rgb(0x1a1a1a)),
                    ("Belt", rgb(0x111111)), ("Trim", light)):
        body.data.materials.append(material(name, c))
    for p in body.data.polygons:
        x, y, z = (lambda c: (-c.x, c.z, -c.y))(p.center)
        if y < 0.09:
            p.material_index = 3
        elif y < 0.3:
            p.material_index = 2
        elif 0.85 < y < 0.9 and abs(x) < 0.2:
            p.material_index = 4
        elif y > 1.33 or (x > 0.2 and y < 0.86) or (x < -0.2 and z > 0.24):
            p.material_index = 1
        elif abs(x) > 0.18 and 1.1 < y < 1.16:
            p.material_index = 5
    bind(body, arm, [
        ("J_Bip_C_Hips", (0, 0.76, 0), (0, 0.92, 0)), ("J_Bip_C_Spine", (0, 0.92, 0), (0, 1.12, 0)),
        ("J_Bip_C_Chest", (0, 1.12, 0), (0, 1.36, 0)), ("J_Bip_C_Head", (0, 1.4, 0), (0, 1.45, 0)),
        ("J_Bip_R_UpperArm", (0.22, 1.24, 0), (0.23, 0.72, 0.03)),
        ("J_Bip_L_UpperArm", (-0.22, 1.24, 0), (-0.2, 1.0, 0.3)),
        ("J_Bip_L_UpperLeg", (-0.09, 0.74, 0), (-0.09, 0.0, 0.1)),
        ("J_Bip_R_UpperLeg", (0.09, 0.74, 0), (0.09, 0.0, 0.1))], spread=0.07)
    # Head, cap and face, the number on his back, the glove on his left hand.
    h = (0, 1.45, 0)
    at = lambda x, y, z: (h[0] + x, h[1] + y, h[2] + z)
    head = ellipsoid("Head", at(0, 0.07, 0), (0.135, 0.15, 0.135), material("Skin", SKIN), 28, 14)
    ears = [ellipsoid("Ear", at(s * 0.135, 0.06, 0), (0.02, 0.03, 0.018), material("SkinShade", SKIN_SHADE), 10, 6)
            for s in (-1, 1)]
    nose = ellipsoid("Nose", at(0, 0.05, 0.134), (0.014, 0.018, 0.014), material("SkinShade", SKIN_SHADE), 10, 6)
    hair = ellipsoid("Hair", at(0, 0.06, -0.035), (0.14, 0.12, 0.12), material("PitcherHair", rgb(0x1f1a17)), 20, 10)
    cap_m, peak_m = material("PitcherCap", rgb(0xdc2626)), material("PitcherPeak", rgb(0x991b1b))
    cap = ellipsoid("Cap", at(0, 0.13, -0.005), (0.145, 0.11, 0.15), cap_m, 28, 14)
    keep_only(cap, lambda x, y, z: y > h[1] + 0.11)
    peak = ellipsoid("Peak", at(0, 0.125, 0.15), (0.1, 0.01, 0.08), peak_m, 18, 6, (-8, 0, 0))
    depth = lambda x, y: 0.0 + 0.135 * math.sqrt(max(0.02, 1 - (x / 0.135) ** 2 - ((y - 0.07) / 0.15) ** 2))
    eyes = [face_decal("Eye", (s * 0.045, 0.085), (0.014, 0.02), [material("Eye", EYES), material("Glint", WHITE)],
                       depth, 0.002, layers=[((0.3, 0.35), (0.35, 0.3), 1, 0.0015)], origin=h) for s in (-1, 1)]
    brows = [face_decal("Brow", (s * 0.048, 0.122), (0.022, 0.006), [material("PitcherBrow", rgb(0x1f1a17))], depth,
                        0.003, origin=h) for s in (-1, 1)]
    mouth = face_decal("Mouth", (0, 0.015), (0.022, 0.007), [material("Lips", LIPS)], depth, 0.0025, origin=h)
    parts = [head, nose, hair, cap, peak, mouth] + ears + eyes + brows
    for p in parts:
        for v in p.data.vertices:
            pass
    face = join("Head", parts)
    face["outline"] = True
    to_bone(face, arm, "J_Bip_C_Head", origin=h)
    number = rounded_box("Number", (0, 1.2, -0.112), (0.1, 0.12, 0.01), material("Number", WHITE), 0.2)
    copy_weights(number, body, arm)
    glove = ellipsoid("Glove", (-0.2, 1.03, 0.34), (0.085, 0.1, 0.05), material("Glove", rgb(0x8b5a2b)), 16, 10)
    to_bone(glove, arm, "J_Bip_L_UpperArm")
    export(os.path.join(out, "pitcher.glb"))


# --- The robot (stage 4) -------------------------------------------------------------------


def build_robot(out):
    reset()
    hip, shoulder = 1.9, 3.55
    bones = [("Body", None, (0, 0, 0)), ("HipL", "Body", (-0.5, hip, 0)), ("HipR", "Body", (0.5, hip, 0)),
             ("Torso", "Body", (0, hip + 0.3, 0)), ("Head", "Body", (0, shoulder + 0.55, 0)),
             ("ShoulderL", "Body", (-1.15, shoulder, 0)), ("ShoulderR", "Body", (1.15, shoulder, 0))]
    arm = armature("Robot", bones)
    steel, plate = material("Steel", rgb(0x454a59)), material("Plate", rgb(0x6b7385))
    rust, joint = material("Rust", rgb(0x8c4d2b)), material("Joint", rgb(0x292933))
    red, glow = material("RobotEye", rgb(0xff3326)), material("Core", rgb(0x8cd9ff))
    rigid = []
    for s, bone in ((-1, "HipL"), (1, "HipR")):
        x = s * 0.5
        rigid.append((bone, [rounded_box("Thigh", (x, hip - 0.5, 0), (0.5, 1.0, 0.6), steel, 0.25),
                             ellipsoid("Knee", (x, hip - 1.0, 0.05), (0.27, 0.27, 0.27), joint, 16, 8),
                             rounded_box("Shin", (x, hip - 1.45, 0), (0.6, 0.9, 0.68), plate, 0.25),
                             rounded_box("Foot", (x, 0.14, 0.15), (0.72, 0.28, 1.05), joint, 0.3)]))
    rigid.append(("Body", [rounded_box("Pelvis", (0, hip + 0.1, 0), (1.4, 0.45, 0.8), joint, 0.3)]))
    rigid.append(("Torso", [rounded_box("Chest", (0, hip + 1.1, 0), (1.9, 1.5, 1.15), steel, 0.18),
                            rounded_box("ChestPlate", (0, hip + 1.15, 0.55), (1.3, 0.9, 0.18), plate, 0.3),
                            tube("Core", [(0, 0.22, 0.22, 0), (0.06, 0.22, 0.22, 0)], glow, 20),
                            rounded_box("RustPatch", (-0.55, hip + 0.65, 0.6), (0.5, 0.3, 0.08), rust, 0.3),
                            rounded_box("Vent", (0, hip + 1.65, -0.58), (1.0, 0.35, 0.12), joint, 0.3)]))
    core = rigid[-1][1][2]
    for v in core.data.vertices:
        v.co = Matrix.Rotation(math.radians(-90), 4, "X") @ v.co
        v.co += G(0, hip + 1.2, 0.64)
    hy = shoulder + 0.55
    rigid.append(("Head", [tube("Neck", [(hy - 0.3, 0.2, 0.2, 0), (hy, 0.2, 0.2, 0)], joint, 16),
                           rounded_box("Skull", (0, hy + 0.3, 0), (0.95, 0.7, 0.85), plate, 0.3),
                           rounded_box("Visor", (0, hy + 0.35, 0.41), (0.82, 0.28, 0.1), joint, 0.3),
                           rounded_box("EyeL", (-0.2, hy + 0.36, 0.47), (0.2, 0.12, 0.05), red, 0.3),
                           rounded_box("EyeR", (0.2, hy + 0.36, 0.47), (0.2, 0.12, 0.05), red, 0.3),
                           rounded_box("Jaw", (0, hy + 0.02, 0.3), (0.72, 0.16, 0.3), steel, 0.3),
                           tube("Antenna", [(hy + 0.65, 0.025, 0.025, 0), (hy + 1.2, 0.025, 0.025, 0)], joint, 8),
                           ellipsoid("AntennaTip", (0.0, hy + 1.28, 0), (0.08, 0.08, 0.08), red, 12, 8)]))
    antenna = rigid[-1][1][6]
    for v in antenna.data.vertices:
        v.co += G(0.25, 0, 0) - G(0, 0, 0)
    tip = rigid[-1][1][7]
    for v in tip.data.vertices:
        v.co += G(0.25, 0, 0) - G(0, 0, 0)
    for s, bone in ((-1, "ShoulderL"), (1, "ShoulderR")):
        x = s * 1.15
        rigid.append((bone, [ellipsoid("Ball", (x, shoulder, 0), (0.38, 0.38, 0.38), plate, 20, 10),
                             rounded_box("UpperArm", (x, shoulder - 0.6, 0), (0.42, 1.0, 0.42), steel, 0.4),
                             ellipsoid("Elbow", (x, shoulder - 1.1, 0.02), (0.22, 0.22, 0.22), joint, 12, 8),
                             rounded_box("Forearm", (x, shoulder - 1.5, 0.05), (0.38, 0.9, 0.38), plate, 0.4),
                             rounded_box("Hand", (x, shoulder - 2.1, 0.05), (0.46, 0.4, 0.46), joint, 0.3)]))
    for bone, parts in rigid:
        o = join(bone + "Mesh", parts)
        head = [b[2] for b in bones if b[0] == bone][0]
        to_bone(o, arm, bone, origin=head)
    export(os.path.join(out, "robot.glb"))


# --- The dead (stage 4) --------------------------------------------------------------------


def build_zombie(out):
    reset()
    bones = [("LegL", None, (-0.12, 0.85, 0)), ("LegR", None, (0.12, 0.85, 0)), ("Body", None, (0, 0.9, 0)),
             ("Head", "Body", (0, 1.55, 0.1))]
    arm = armature("Zombie", bones)
    # Materials by name, so the game can give each of the dead its own colours.
    skin, shirt, trousers = material("Skin", rgb(0x85a873)), material("Shirt", rgb(0x734d38)), \
        material("Trousers", rgb(0x33384d))
    # Stooped forward, arms held out in front, one lower than the other.
    nodes = [((0, 0.88, 0), 0.15, 0.1), ((0, 1.1, 0.04), 0.14, 0.1), ((0, 1.32, 0.1), 0.17, 0.1),
             ((0, 1.42, 0.12), 0.05, 0.05),
             ((-0.2, 1.36, 0.12), 0.05, 0.05), ((-0.24, 1.3, 0.4), 0.04, 0.04), ((-0.22, 1.26, 0.66), 0.035, 0.03),
             ((0.2, 1.36, 0.12), 0.05, 0.05), ((0.24, 1.22, 0.38), 0.04, 0.04), ((0.22, 1.12, 0.6), 0.035, 0.03),
             ((-0.12, 0.84, 0), 0.08, 0.08), ((-0.12, 0.45, 0.02), 0.06, 0.06), ((-0.12, 0.08, 0), 0.05, 0.05),
             ((-0.12, 0.03, 0.12), 0.05, 0.03),
             ((0.12, 0.84, 0), 0.08, 0.08), ((0.12, 0.45, 0.02), 0.06, 0.06), ((0.12, 0.08, 0), 0.05, 0.05),
             ((0.12, 0.03, 0.12), 0.05, 0.03)]
    edges = [(0, 1), (1, 2), (2, 3), (2, 4), (4, 5), (5, 6), (2, 7), (7, 8), (8, 9), (0, 10), (10, 11), (11, 12),
             (12, 13), (0, 14), (14, 15), (15, 16), (16, 17)]
    body = skin_mesh("Corpse", nodes, edges, subdiv=1)
    for m in (shirt, skin, trousers):
        body.data.materials.append(m)
    for p in body.data.polygons:
        x, y, z = (lambda c: (-c.x, c.z, -c.y))(p.center)
        if y < 0.95 and not (z > 0.2):
            p.material_index = 2
        elif z > 0.45 or y > 1.4:
            p.material_index = 1
    # The lolling head in the same skin, so each of the dead draws in one call (a crowd of
    # them walks all play long).
    h = (0, 1.55, 0.12)
    head = ellipsoid("Head", (h[0], h[1] + 0.1, h[2]), (0.13, 0.15, 0.13), skin, 16, 8, (20, 0, 12))
    hair = ellipsoid("Hair", (h[0] + 0.02, h[1] + 0.17, h[2] - 0.03), (0.12, 0.08, 0.12),
                     material("DeadHair", rgb(0x2e2620)), 12, 6, (20, 0, 12))
    eyes = [ellipsoid("Eye", (h[0] + x, h[1] + 0.11, h[2] + 0.12), (0.03, 0.022, 0.015),
                      material("DeadEye", rgb(0xf2eb99)), 8, 4) for x in (-0.05, 0.055)]
    mouth = ellipsoid("Mouth", (h[0] + 0.01, h[1] + 0.03, h[2] + 0.12), (0.035, 0.015, 0.012),
                      material("DeadMouth", rgb(0x3a1212)), 8, 4)
    body = join("Corpse", [body, head, hair, mouth] + eyes)
    bind(body, arm, [("Body", (0, 0.9, 0), (0, 1.45, 0.12)), ("Body", (0, 1.36, 0.12), (0.24, 1.12, 0.7)),
                     ("Body", (0, 1.36, 0.12), (-0.24, 1.26, 0.7)), ("Head", (0, 1.55, 0.12), (0, 1.8, 0.16)),
                     ("LegL", (-0.12, 0.84, 0), (-0.12, 0.0, 0.12)),
                     ("LegR", (0.12, 0.84, 0), (0.12, 0.0, 0.12))], spread=0.08)
    export(os.path.join(out, "zombie.glb"))


BUILDERS = {"heroine": build_heroine, "bat": build_bat, "pitcher": build_pitcher, "robot": build_robot,
            "zombie": build_zombie}


def main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    if not argv:
        print("usage: blender -b --python figures.py -- OUT_DIR [NAME ...]")
        sys.exit(2)
    out, names = argv[0], argv[1:] or list(BUILDERS)
    os.makedirs(out, exist_ok=True)
    for n in names:
        if n not in BUILDERS:
            print("figures: no figure '%s' (there are %s)" % (n, ", ".join(BUILDERS)))
            sys.exit(2)
        BUILDERS[n](out)


main()
