/*
 * Turns a glTF binary into a read-only Figure and builds scene objects from it. fromMemory parses
 * the bytes, puts the nodes in parents-first order, works out each rest pose twice (as the file
 * has it and as the game uses it), then bakes the vertices of the meshes they carry against those
 * poses. instantiate relies on that same order to create the objects, and binds the meshes once
 * they all exist. Figures sits on top: it finds embedded bytes by name and keeps each figure that
 * loaded in a cache behind a mutex. Failures travel back as an error string with a null result.
 */
#include "platform/assets/Figure.h"

#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/assets/EmbeddedFigures.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace platform {

namespace {

// Double precision while the poses are worked out; floats only in what is kept.
using M4 = std::array<double, 16>;  // column-major

M4 identity() {
    M4 m{};
    m[0] = m[5] = m[10] = m[15] = 1;
    return m;
}

// The product a * b: on a point, b acts first and a second, so a parent's world matrix goes on the
// left. The element at (row, c) is stored at c * 4 + row.
M4 mul(const M4& a, const M4& b) {
    M4 r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += a[static_cast<std::size_t>(k * 4 + row)] * b[static_cast<std::size_t>(c * 4 + k)];
            r[static_cast<std::size_t>(c * 4 + row)] = s;
        }
    return r;
}

// The inverse of an affine matrix.
M4 inverse(const M4& m) {
    // The upper 3x3 read row by row as a b c / d e f / g h i. The bottom row is taken to be 0 0 0
    // 1 and is not read.
    const double a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], i = m[10];
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // A matrix squashed flat has no inverse; k = 0 then gives zeros instead of infinities. A
    // uniform scale of 0.001 has determinant 1e-9 and is still inverted, one of 0.00001 has 1e-15
    // and is not.
    const double k = std::fabs(det) > 1e-12 ? 1 / det : 0;
    M4 r{};
    r[0] = (e * i - f * h) * k, r[4] = (c * h - b * i) * k, r[8] = (b * f - c * e) * k;
    r[1] = (f * g - d * i) * k, r[5] = (a * i - c * g) * k, r[9] = (c * d - a * f) * k;
    r[2] = (d * h - e * g) * k, r[6] = (b * g - a * h) * k, r[10] = (a * e - b * d) * k;
    // Undoing Ax + t takes the inverse of A times t, negated, so the 3x3 part of r must be
    // finished before this loop. With scale 2 and m[12] = 6, r[0] is 0.5 and r[12] is -3.
    for (int row = 0; row < 3; ++row)
        r[static_cast<std::size_t>(12 + row)] =
            -(r[static_cast<std::size_t>(row)] * m[12] + r[static_cast<std::size_t>(4 + row)] * m[13] +
              r[static_cast<std::size_t>(8 + row)] * m[14]);
    r[15] = 1;
    return r;
}

// With w = 1 p is a point; with w = 0 it is a direction, which the translation must not move, as
// for normals. There is no divide by a fourth component, so m has to be affine.
std::array<double, 3> transformed(const M4& m, std::array<double, 3> p, double w = 1) {
    return {m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12] * w, m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13] * w,
            m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14] * w};
}

// The file's right-handed frame into ours and back: x mirrored.
M4 mirrored(const M4& m) {
    // S m S with S = diag(-1, 1, 1, 1): row 0 and column 0 change sign, their shared element
    // twice.
    M4 r = m;
    // Element 12 is the x of the translation, so a place at x = 0.2 goes to -0.2. Doing it twice
    // gives the matrix back, and mirroring a product equals multiplying the mirrored factors, so a
    // world matrix can be mirrored in one go.
    for (int i : {1, 2, 3, 4, 8, 12}) r[static_cast<std::size_t>(i)] = -r[static_cast<std::size_t>(i)];
    return r;
}

// A node's matrix relative to its parent: the 16 numbers if the file gives them (glTF is
// column-major too, so they copy straight over), otherwise translation * rotation * scale, the
// scale acting first. A part the file leaves out stays the identity.
M4 nodeMatrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        M4 m;
        std::copy(n.matrix.begin(), n.matrix.end(), m.begin());
        return m;
    }
    M4 t = identity();
    if (n.translation.size() == 3) t[12] = n.translation[0], t[13] = n.translation[1], t[14] = n.translation[2];
    M4 r = identity();
    // glTF stores x, y, z, w, while Quat takes w first. The formula needs a unit quaternion. A
    // quarter turn about z has z = w = 0.7071, which gives r[0] = 0 and r[1] = 1: the x axis turns
    // onto y.
    if (n.rotation.size() == 4) {
        const double x = n.rotation[0], y = n.rotation[1], z = n.rotation[2], w = n.rotation[3];
        r[0] = 1 - 2 * (y * y + z * z), r[4] = 2 * (x * y - z * w), r[8] = 2 * (x * z + y * w);
        r[1] = 2 * (x * y + z * w), r[5] = 1 - 2 * (x * x + z * z), r[9] = 2 * (y * z - x * w);
        r[2] = 2 * (x * z - y * w), r[6] = 2 * (y * z + x * w), r[10] = 1 - 2 * (x * x + y * y);
    }
    M4 s = identity();
    if (n.scale.size() == 3) s[0] = n.scale[0], s[5] = n.scale[1], s[10] = n.scale[2];
    return mul(t, mul(r, s));
}

// Position, rotation and scale of an affine matrix without shear.
void decompose(const M4& m, Vec3& position, Quat& rotation, Vec3& scale) {
    position = {static_cast<float>(m[12]), static_cast<float>(m[13]), static_cast<float>(m[14])};
    // The columns of the 3x3 are the turned axes stretched by the scale, so their lengths are the
    // scale, and dividing by them leaves the pure rotation.
    const double sx = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
    const double sy = std::sqrt(m[4] * m[4] + m[5] * m[5] + m[6] * m[6]);
    const double sz = std::sqrt(m[8] * m[8] + m[9] * m[9] + m[10] * m[10]);
    scale = {static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(sz)};
    const double r00 = m[0] / sx, r10 = m[1] / sx, r20 = m[2] / sx;
    const double r01 = m[4] / sy, r11 = m[5] / sy, r21 = m[6] / sy;
    const double r02 = m[8] / sz, r12 = m[9] / sz, r22 = m[10] / sz;
    double w, x, y, z;
    // All four branches give the same rotation; the choice keeps the square root, and so the
    // divisor, well away from zero. A half turn about x has the diagonal 1, -1, -1 and trace -1,
    // where the first formula would divide by sqrt(0). The second gives s = 2 * sqrt(4) = 4, hence
    // x = 1 and w = 0.
    const double trace = r00 + r11 + r22;
    if (trace > 0) {
        const double s = 0.5 / std::sqrt(trace + 1);
        w = 0.25 / s, x = (r21 - r12) * s, y = (r02 - r20) * s, z = (r10 - r01) * s;
    } else if (r00 > r11 && r00 > r22) {
        const double s = 2 * std::sqrt(1 + r00 - r11 - r22);
        w = (r21 - r12) / s, x = 0.25 * s, y = (r01 + r10) / s, z = (r02 + r20) / s;
    } else if (r11 > r22) {
        const double s = 2 * std::sqrt(1 + r11 - r00 - r22);
        w = (r02 - r20) / s, x = (r01 + r10) / s, y = 0.25 * s, z = (r12 + r21) / s;
    } else {
        const double s = 2 * std::sqrt(1 + r22 - r00 - r11);
        w = (r10 - r01) / s, x = (r02 + r20) / s, y = (r12 + r21) / s, z = 0.25 * s;
    }
    rotation =
        Quat{static_cast<float>(w), static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}.normalized();
    // Near-identity turns are exactly none (the exporter's rounding).
    if (std::fabs(std::fabs(rotation.w) - 1) < 1e-7f) rotation = Quat{};
    // Lengths that come out of a square root seldom hit 1 exactly, so 1.0000005 is taken as 1.
    for (float* c : {&scale.x, &scale.y, &scale.z})
        if (std::fabs(*c - 1) < 1e-6f) *c = 1;
}

// A bone's place on the generator's grid of a tenth of a millimetre.
float onGrid(double v) {
    // 0.12344 becomes 1234.4, then 1234, then 0.1234. The rounding is done in double and narrowed
    // to float last.
    return static_cast<float>(std::round(v * 10000) / 10000);
}

// glTF gives base colours in linear light; this applies the sRGB curve, which is a straight line
// near black and a power above it. Linear 0.5 comes out at about 0.735. Clamping first keeps the
// result within 0..1.
float toSrgb(double linear) {
    const double c = std::clamp(linear, 0.0, 1.0);
    return static_cast<float>(c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055);
}

// Reads accessor `index` as `components` floats per element (normalised integers scaled to
// 0..1, plain integers as they are). False when it is not there or not as expected.
bool readFloats(const tinygltf::Model& model, int index, int components, std::vector<float>& out, std::string& error) {
    // An attribute the primitive lacks arrives here as -1.
    if (index < 0 || index >= static_cast<int>(model.accessors.size())) {
        error = "an accessor is missing";
        return false;
    }
    // An accessor without a buffer view of its own is legal glTF, but it holds no bytes to read
    // here and is refused.
    const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(index)];
    if (tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type)) != components || a.bufferView < 0 ||
        a.bufferView >= static_cast<int>(model.bufferViews.size())) {
        error = "accessor " + std::to_string(index) + " is not what its attribute needs";
        return false;
    }
    const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size())) {
        error = "buffer view " + std::to_string(a.bufferView) + " has no buffer";
        return false;
    }
    const auto& data = model.buffers[static_cast<std::size_t>(view.buffer)].data;
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    if (size <= 0) {
        error = "accessor " + std::to_string(index) + " has an unknown component type";
        return false;
    }
    // A stride of 0 means the elements are tightly packed: three floats step 12 bytes. Positions
    // interleaved with normals would state 24.
    const std::size_t stride = view.byteStride ? view.byteStride : static_cast<std::size_t>(size * components);
    const std::size_t start = view.byteOffset + a.byteOffset;
    // The last element needs only its own bytes, not a whole stride: 10 elements of three floats
    // at stride 24 need 24 * 9 + 12 = 228 bytes from the start, not 240. A count of 0 is taken
    // apart because count - 1 would wrap round.
    const std::size_t need =
        a.count ? start + stride * (a.count - 1) + static_cast<std::size_t>(size * components) : start;
    // Both limits matter: a view is often a slice of a larger buffer, and running past it would
    // read another accessor's data as this one's.
    if (need > data.size() || need > view.byteOffset + view.byteLength) {
        error = "accessor " + std::to_string(index) + " runs past its buffer";
        return false;
    }
    // The size is exactly count * components; fromMemory compares these sizes to see that a
    // primitive's attributes match.
    out.resize(a.count * static_cast<std::size_t>(components));
    for (std::size_t i = 0; i < a.count; ++i)
        for (int c = 0; c < components; ++c) {
            const unsigned char* p = data.data() + start + stride * i + static_cast<std::size_t>(c * size);
            double v = 0;
            switch (a.componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                // Copied rather than read through a cast pointer, as p need not be aligned for the
                // type. The integer cases below do the same.
                std::memcpy(&f, p, 4);
                v = f;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                v = a.normalized ? *p / 255.0 : *p;
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t s;
                std::memcpy(&s, p, 2);
                v = a.normalized ? s / 65535.0 : s;
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                std::uint32_t u;
                std::memcpy(&u, p, 4);
                v = u;
                break;
            }
            default:
                error = "accessor " + std::to_string(index) + " has a component type this reader does not take";
                return false;
            }
            // A NaN would slip through later tests such as total <= 0, which is false for it, and
            // end up in the vertices.
            if (!std::isfinite(v)) {
                error = "accessor " + std::to_string(index) + " holds a number that is not finite";
                return false;
            }
            out[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] = static_cast<float>(v);
        }
    return true;
}

// Whether the node's mesh is drawn with an outline: yes unless the node's extras hold "outline" as
// false or 0. A value of another kind, such as text, counts as yes.
bool outlineOf(const tinygltf::Node& n) {
    if (!n.extras.IsObject() || !n.extras.Has("outline")) return true;
    const tinygltf::Value& v = n.extras.Get("outline");
    if (v.IsBool()) return v.Get<bool>();
    if (v.IsInt()) return v.Get<int>() != 0;
    if (v.IsNumber()) return v.GetNumberAsDouble() != 0;
    return true;
}

}  // namespace

std::shared_ptr<const Figure> Figure::fromMemory(const std::uint8_t* bytes, std::size_t size, const std::string& file,
                                                 std::string& error) {
    tinygltf::TinyGLTF reader;
    tinygltf::Model model;
    std::string err, warn;
    // No pictures: a file that names one is refused by the loader rather than read from disk.
    reader.SetImageLoader(
        [](tinygltf::Image*, const int, std::string* e, std::string*, int, int, const unsigned char*, int, void*) {
            if (e) *e = "the figures carry no pictures";
            return false;
        },
        nullptr);
    // The test for null or empty comes first, so the loader is not called for such input; err is
    // then empty and the message ends without a bracketed reason.
    if (!bytes || size == 0 ||
        !reader.LoadBinaryFromMemory(&model, &err, &warn, bytes, static_cast<unsigned>(size), "")) {
        error = file + ": not a glTF binary that can be read" + (err.empty() ? "" : " (" + err + ")");
        return nullptr;
    }
    // Puts the file's name before the reason and hands back the null to return. `why` may be
    // `error` itself: the new text is built in full before it is assigned.
    auto fail = [&](const std::string& why) {
        error = file + ": " + why;
        return nullptr;
    };
    // A file need not name a default scene; the first one is then used.
    const int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (sceneIndex >= static_cast<int>(model.scenes.size())) return fail("no scene");
    const std::size_t count = model.nodes.size();

    // Every node's parent, and the order parents-first from the scene's roots.
    std::vector<int> parentOf(count, -1);
    // Each node may be listed as a child once only. The same test catches a node listed twice
    // under one parent.
    for (std::size_t i = 0; i < count; ++i)
        for (int c : model.nodes[i].children) {
            if (c < 0 || c >= static_cast<int>(count) || parentOf[static_cast<std::size_t>(c)] != -1)
                return fail("node " + std::to_string(c) + " is out of range or has two parents");
            parentOf[static_cast<std::size_t>(c)] = static_cast<int>(i);
        }
    // A depth-first walk with its own stack. Roots and children are pushed in reverse so that they
    // come off in file order: roots 0 and 5, with 1 and 2 under 0, give 0, 1, 2, 5. Nodes the
    // scene does not reach are left out of the figure.
    std::vector<int> order;
    std::vector<char> seen(count, 0);
    std::vector<int> stack;
    for (auto it = model.scenes[static_cast<std::size_t>(sceneIndex)].nodes.rbegin();
         it != model.scenes[static_cast<std::size_t>(sceneIndex)].nodes.rend(); ++it)
        stack.push_back(*it);
    while (!stack.empty()) {
        const int n = stack.back();
        stack.pop_back();
        // Also what ends the walk on a loop: if 0 has child 1 and 1 has child 0, each has just one
        // parent, and only meeting 0 again shows it. A root listed twice stops here as well.
        if (n < 0 || n >= static_cast<int>(count) || seen[static_cast<std::size_t>(n)])
            return fail("the node tree is not a tree");
        seen[static_cast<std::size_t>(n)] = 1;
        order.push_back(n);
        const auto& kids = model.nodes[static_cast<std::size_t>(n)].children;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }

    // Joints of every skin count, even of one no node uses. A marked node is a bone, and that
    // changes how its rest pose is taken below.
    std::vector<char> isJoint(count, 0);
    for (const tinygltf::Skin& s : model.skins)
        for (int j : s.joints)
            if (j >= 0 && j < static_cast<int>(count)) isJoint[static_cast<std::size_t>(j)] = 1;

    // Rest poses: the file's, in its frame; then ours, in our frame, with bones unturned.
    std::vector<M4> fileWorld(count, identity()), ourWorld(count, identity());
    auto figure = std::make_shared<Figure>();
    figure->file_ = file;
    // From the file's node number to the place in nodes_. The two differ, since nodes_ follows the
    // walk and not the file.
    std::vector<int> indexOf(count, -1);
    for (int n : order) {
        const auto un = static_cast<std::size_t>(n);
        const tinygltf::Node& node = model.nodes[un];
        const int parent = parentOf[un];
        const M4 parentFile = parent >= 0 ? fileWorld[static_cast<std::size_t>(parent)] : identity();
        const M4 parentOurs = parent >= 0 ? ourWorld[static_cast<std::size_t>(parent)] : identity();
        // Kept with all turns and scales, bones' included, because the meshes are bound against
        // the file's own pose.
        fileWorld[un] = mul(parentFile, nodeMatrix(node));
        M4 world = mirrored(fileWorld[un]);
        FigureNode out;
        out.name = node.name.empty() ? "node" + std::to_string(n) : node.name;
        out.parent = parent >= 0 ? indexOf[static_cast<std::size_t>(parent)] : -1;
        out.joint = isJoint[un];
        // The bone's world is rebuilt from the rounded step, so its children measure from where it
        // really ends up and rounding does not pile up along a chain. Bones meant for x = 0.10004
        // and 0.20008 get steps of 0.1000 and 0.1001, ending at 0.2001; rounding each step on its
        // own would give 0.2000.
        if (out.joint) {
            // A bone: its place only, on the grid, as a step from its parent's place.
            const auto step = transformed(inverse(parentOurs), {world[12], world[13], world[14]});
            out.position = {onGrid(step[0]), onGrid(step[1]), onGrid(step[2])};
            M4 t = identity();
            t[12] = out.position.x, t[13] = out.position.y, t[14] = out.position.z;
            world = mul(parentOurs, t);
        } else {
            // Measured against our parent's pose, not the file's. Under a bone that lost its turn,
            // that turn goes into this node's own rotation, so a part or marker keeps its place
            // and facing in the figure.
            decompose(mul(inverse(parentOurs), world), out.position, out.rotation, out.scale);
        }
        ourWorld[un] = world;
        indexOf[un] = static_cast<int>(figure->nodes_.size());
        figure->nodes_.push_back(std::move(out));
    }

    // Meshes, one per node that carries one, in our frame and for our rest pose.
    for (int n : order) {
        // A second pass, because a skin may name joints that come later in the order than the
        // mesh's node; the poses and indices of both must be known by now.
        const auto un = static_cast<std::size_t>(n);
        const tinygltf::Node& node = model.nodes[un];
        if (node.mesh < 0) continue;
        if (node.mesh >= static_cast<int>(model.meshes.size())) return fail("node '" + node.name + "' has no mesh");
        const tinygltf::Mesh& gm = model.meshes[static_cast<std::size_t>(node.mesh)];
        auto data = std::make_shared<SkinnedMeshData>();
        data->name = node.name;
        data->outline = outlineOf(node);
        // This reference holds for the whole step, as nodes_ no longer grows in this pass.
        FigureNode& fn = figure->nodes_[static_cast<std::size_t>(indexOf[un])];
        const tinygltf::Skin* skin = node.skin >= 0 && node.skin < static_cast<int>(model.skins.size())
                                         ? &model.skins[static_cast<std::size_t>(node.skin)]
                                         : nullptr;
        std::vector<M4> fileBind;  // a vertex of the file's mesh into the file's figure, per joint
        if (skin) {
            if (skin->joints.size() > SkinnedMeshData::kMaxJoints)
                return fail("mesh '" + node.name + "' has " + std::to_string(skin->joints.size()) +
                            " joints (at most " + std::to_string(SkinnedMeshData::kMaxJoints) + ")");
            std::vector<float> ibm;
            if (skin->inverseBindMatrices >= 0 && !readFloats(model, skin->inverseBindMatrices, 16, ibm, error))
                return fail(error);
            for (std::size_t j = 0; j < skin->joints.size(); ++j) {
                // A skin without inverse bind matrices means the identity for each joint, as glTF
                // has it.
                M4 inv = identity();
                if (ibm.size() >= (j + 1) * 16)
                    for (int k = 0; k < 16; ++k)
                        inv[static_cast<std::size_t>(k)] = ibm[j * 16 + static_cast<std::size_t>(k)];
                const int jn = skin->joints[j];
                // inv takes a vertex from the mesh into the joint's space, and the joint's world
                // takes it on into the figure. The mesh node's own matrix plays no part, as glTF
                // prescribes for skinned meshes.
                fileBind.push_back(mul(fileWorld[static_cast<std::size_t>(jn)], inv));
                fn.joints.push_back(indexOf[static_cast<std::size_t>(jn)]);
                // Ours: the figure's space into the unturned bone's.
                const M4 ours = inverse(ourWorld[static_cast<std::size_t>(jn)]);
                Matrix4 f;
                for (int k = 0; k < 16; ++k)
                    f[static_cast<std::size_t>(k)] = static_cast<float>(ours[static_cast<std::size_t>(k)]);
                data->inverseBind.push_back(f);
            }
        } else {
            // An unskinned mesh is bound to its own node as its one joint. Its vertices stay in
            // the node's space, and the default weights 1, 0, 0, 0 tie them to joint 0, so both
            // kinds of mesh end up in the same form.
            fn.joints.push_back(indexOf[un]);
            data->inverseBind.push_back(identityMatrix());
        }
        // From the file's material number to the palette entry, per mesh, so primitives with the
        // same material share an entry. Primitives without one share the key -1.
        std::map<int, int> paletteOf;
        for (const tinygltf::Primitive& prim : gm.primitives) {
            // Mode -1 is a primitive that states none, and glTF's default is triangles.
            if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1)
                return fail("mesh '" + node.name + "' has a primitive that is not triangles");
            auto attr = [&](const char* name) {
                auto it = prim.attributes.find(name);
                return it == prim.attributes.end() ? -1 : it->second;
            };
            std::vector<float> pos, nor, jnt, wgt, idx;
            if (!readFloats(model, attr("POSITION"), 3, pos, error)) return fail("mesh '" + node.name + "': " + error);
            const std::size_t vcount = pos.size() / 3;
            // Missing normals are not refused here: nor stays empty, and the length check below
            // turns the mesh down.
            if (attr("NORMAL") >= 0 && !readFloats(model, attr("NORMAL"), 3, nor, error))
                return fail("mesh '" + node.name + "': " + error);
            if (skin && (!readFloats(model, attr("JOINTS_0"), 4, jnt, error) ||
                         !readFloats(model, attr("WEIGHTS_0"), 4, wgt, error)))
                return fail("mesh '" + node.name + "': " + error);
            if (prim.indices >= 0) {
                if (!readFloats(model, prim.indices, 1, idx, error)) return fail("mesh '" + node.name + "': " + error);
            } else {
                // Without indices the vertices are taken in order, each three making a triangle.
                idx.resize(vcount);
                for (std::size_t i = 0; i < vcount; ++i) idx[i] = static_cast<float>(i);
            }
            // The loops below read nor, jnt and wgt by vertex number without further checks, and
            // step through idx by threes; this is what lets them.
            if (nor.size() != pos.size() || (skin && (jnt.size() != vcount * 4 || wgt.size() != vcount * 4)) ||
                idx.size() % 3 != 0)
                return fail("mesh '" + node.name + "' has attributes of different lengths");
            // The primitive's colour, as a palette entry.
            int entry = 0;
            const int mat = prim.material;
            if (auto it = paletteOf.find(mat); it != paletteOf.end()) {
                entry = it->second;
            } else {
                // Tested only for a new entry, so a mesh may have more primitives than palette
                // entries as long as they share materials.
                if (data->materialColors.size() >= SkinnedMeshData::kMaxMaterials)
                    return fail("mesh '" + node.name + "' has more than " +
                                std::to_string(SkinnedMeshData::kMaxMaterials) + " materials");
                Color c = Color::white();
                std::string mname = "default";
                if (mat >= 0 && mat < static_cast<int>(model.materials.size())) {
                    const auto& m = model.materials[static_cast<std::size_t>(mat)];
                    const auto& f = m.pbrMetallicRoughness.baseColorFactor;
                    // Only the three colour channels go through the sRGB curve. Alpha is coverage,
                    // not light, and is just clamped.
                    if (f.size() == 4)
                        c = {toSrgb(f[0]), toSrgb(f[1]), toSrgb(f[2]), static_cast<float>(std::clamp(f[3], 0.0, 1.0))};
                    mname = m.name;
                }
                entry = static_cast<int>(data->materialColors.size());
                paletteOf[mat] = entry;
                data->materialColors.push_back(c);
                data->materialNames.push_back(mname);
            }
            // Taken before this primitive's vertices are added. Its indices count from 0, while
            // the mesh's vertices run on over all primitives: after 100 earlier vertices, index 0
            // becomes 100.
            const auto base = static_cast<std::uint32_t>(data->vertexCount());
            for (std::size_t v = 0; v < vcount; ++v) {
                std::array<double, 3> p{pos[v * 3], pos[v * 3 + 1], pos[v * 3 + 2]};
                std::array<double, 3> nm{nor[v * 3], nor[v * 3 + 1], nor[v * 3 + 2]};
                std::array<float, 4> joints{0, 0, 0, 0}, weights{1, 0, 0, 0};
                if (skin) {
                    // Where the file's bind pose puts it in the figure, the weights summing to one.
                    std::array<double, 3> wp{0, 0, 0}, wn{0, 0, 0};
                    double total = 0;
                    // The file's weights need not sum to one: 0.5 and 0.3 are divided by 0.8 and
                    // become 0.625 and 0.375. With a total of zero there would be nothing to
                    // divide by.
                    for (int k = 0; k < 4; ++k) total += wgt[v * 4 + static_cast<std::size_t>(k)];
                    if (total <= 0) return fail("mesh '" + node.name + "' has a vertex with no weight");
                    for (int k = 0; k < 4; ++k) {
                        const float j = jnt[v * 4 + static_cast<std::size_t>(k)];
                        const double w = wgt[v * 4 + static_cast<std::size_t>(k)] / total;
                        // Tested even where the weight is 0, since the number is stored in the
                        // vertex and used to index fileBind either way.
                        if (j < 0 || j >= static_cast<float>(fileBind.size()))
                            return fail("mesh '" + node.name + "' names a joint it does not have");
                        joints[static_cast<std::size_t>(k)] = j;
                        weights[static_cast<std::size_t>(k)] = static_cast<float>(w);
                        // The vertex is posed by each joint in the file's frame and the results
                        // are mixed by weight. The change to our frame comes after, when the
                        // vertex is written.
                        const auto q = transformed(fileBind[static_cast<std::size_t>(j)], p);
                        const auto r = transformed(fileBind[static_cast<std::size_t>(j)], nm, 0);
                        for (int c = 0; c < 3; ++c)
                            wp[static_cast<std::size_t>(c)] += q[static_cast<std::size_t>(c)] * w,
                                wn[static_cast<std::size_t>(c)] += r[static_cast<std::size_t>(c)] * w;
                    }
                    p = wp, nm = wn;
                }
                // Mixing shortens normals: two at right angles with half the weight each give a
                // length of 0.707. A normal of zero length stays zero instead of being divided by
                // zero.
                const double len = std::sqrt(nm[0] * nm[0] + nm[1] * nm[1] + nm[2] * nm[2]);
                const double k = len > 0 ? 1 / len : 0;
                // Fifteen floats in a fixed order: position, normal, four joints, four weights,
                // palette entry. Negating x of both position and normal does for vertices what
                // mirrored does for the poses, so the two must change together.
                const float out[SkinnedMeshData::kFloatsPerVertex] = {static_cast<float>(-p[0]),
                                                                      static_cast<float>(p[1]),
                                                                      static_cast<float>(p[2]),
                                                                      static_cast<float>(-nm[0] * k),
                                                                      static_cast<float>(nm[1] * k),
                                                                      static_cast<float>(nm[2] * k),
                                                                      joints[0],
                                                                      joints[1],
                                                                      joints[2],
                                                                      joints[3],
                                                                      weights[0],
                                                                      weights[1],
                                                                      weights[2],
                                                                      weights[3],
                                                                      static_cast<float>(entry)};
                data->vertices.insert(data->vertices.end(), std::begin(out), std::end(out));
            }
            // Mirrored, so each triangle's order is reversed: it keeps turning about its outward
            // normal, (b - a) x (c - a), as in the file.
            for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
                const auto a = static_cast<std::uint32_t>(idx[t]), b = static_cast<std::uint32_t>(idx[t + 1]),
                           c = static_cast<std::uint32_t>(idx[t + 2]);
                // Compared with this primitive's own count before base is added; otherwise a bad
                // index could land on another primitive's vertices unnoticed.
                if (a >= vcount || b >= vcount || c >= vcount)
                    return fail("mesh '" + node.name + "' has an index past its vertices");
                // With base 100 the file's 0, 1, 2 is stored as 100, 102, 101.
                data->indices.insert(data->indices.end(), {base + a, base + c, base + b});
            }
        }
        fn.mesh = static_cast<int>(figure->meshes_.size());
        figure->meshes_.push_back(std::move(data));
    }
    return figure;
}

// Names need not be unique; the first in nodes_ wins, which is the first met in the depth-first
// walk.
int Figure::findNode(std::string_view name) const {
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Climbs from the node to its root, putting each name in front. For Spine under Hips under a root
// the path grows from "Spine" to "Hips/Spine" and stops at the root, which has no parent. A root
// or a negative index gives an empty path; any other value must be a valid index.
std::string Figure::pathOf(int node) const {
    std::string path;
    for (int n = node; n >= 0 && nodes_[static_cast<std::size_t>(n)].parent >= 0;
         n = nodes_[static_cast<std::size_t>(n)].parent) {
        if (!path.empty()) path.insert(0, 1, '/');
        path.insert(0, nodes_[static_cast<std::size_t>(n)].name);
    }
    return path;
}

// Meshes are built per node, so one the file uses on two nodes counts twice.
std::size_t Figure::triangleCount() const {
    std::size_t t = 0;
    for (const auto& m : meshes_) t += m->triangleCount();
    return t;
}

SceneObject* Figure::instantiate(Engine& engine, SceneObject* parent) const {
    // The caller gets one object back, so anything but a single root needs a holder above the
    // nodes.
    int roots = 0;
    for (const FigureNode& n : nodes_) roots += n.parent < 0;
    SceneObject* holder = nullptr;
    if (roots != 1) {
        // "assets/characters/heroine.glb" is cut to "heroine.glb" and then to "heroine". Without a
        // slash, find_last_of returns npos, and npos + 1 is 0, so the whole name is kept.
        std::string name = file_.substr(file_.find_last_of('/') + 1);
        holder = engine.createObject(name.substr(0, name.find('.')), parent);
    }
    // Runs parallel to nodes_, so parent and joint indices can be used in it directly. Parents
    // come first in nodes_, so made already holds the object a child goes under.
    std::vector<SceneObject*> made(nodes_.size(), nullptr);
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const FigureNode& n = nodes_[i];
        SceneObject* up = n.parent >= 0 ? made[static_cast<std::size_t>(n.parent)] : (holder ? holder : parent);
        SceneObject* o = engine.createObject(n.name, up);
        o->transform().setLocalPosition(n.position);
        o->transform().setLocalRotation(n.rotation);
        o->transform().setLocalScale(n.scale);
        made[i] = o;
    }
    // Only once all objects exist, as a joint may come after the mesh's node. Each instance passes
    // on the same shared mesh data; the list of joint objects is its own.
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const FigureNode& n = nodes_[i];
        if (n.mesh < 0) continue;
        std::vector<SceneObject*> joints;
        for (int j : n.joints) joints.push_back(made[static_cast<std::size_t>(j)]);
        made[i]->addComponent<SkinnedMesh>(meshes_[static_cast<std::size_t>(n.mesh)], std::move(joints));
    }
    if (holder) return holder;
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        if (nodes_[i].parent < 0) return made[i];
    return nullptr;
}

// The lock is held while the file is read, so a second thread asking for the same figure waits and
// then finds it in the cache. Only successes are kept: after a failure the next call reads again
// and reports its error again. On success `error` is left untouched.
std::shared_ptr<const Figure> Figures::load(std::string_view name, std::string& error) {
    static std::mutex lock;
    // std::less<> lets find take the string_view as it is, without building a string for each
    // lookup.
    static std::map<std::string, std::shared_ptr<const Figure>, std::less<>> loaded;
    std::lock_guard<std::mutex> hold(lock);
    if (auto it = loaded.find(name); it != loaded.end()) return it->second;
    for (const EmbeddedFigure& f : embeddedFigures()) {
        if (name != f.name) continue;
        auto figure = Figure::fromMemory(f.bytes, f.size, f.file, error);
        if (figure) loaded.emplace(std::string(name), figure);
        return figure;
    }
    error = "assets/characters/" + std::string(name) + ".glb: no such figure in the game";
    return nullptr;
}

// The lock in load is released before the objects are made; the figure itself is const and shared
// by all its instances.
SceneObject* Figures::create(Engine& engine, std::string_view name, SceneObject* parent) {
    std::string error;
    if (auto figure = load(name, error)) return figure->instantiate(engine, parent);
    engine.log().error("assets", error);
    return engine.createObject(std::string(name), parent);
}

// Taken from the table in its own order without reading the figures, so a name listed here can
// still fail in load.
std::vector<std::string> Figures::names() {
    std::vector<std::string> out;
    for (const EmbeddedFigure& f : embeddedFigures()) out.emplace_back(f.name);
    return out;
}

}  // namespace platform
