#include "platform/render/MeshCache.h"

#include <GLES3/gl3.h>

#include <cmath>
#include <utility>

#include "platform/engine/Math.h"

namespace platform {

namespace {

constexpr int kSegments = 20;
// Has to be even: roundShape() doubles ring kRings / 2, which is the equator only if the halving
// is exact.
constexpr int kRings = 12;

struct Builder {
    MeshData m;
    std::uint16_t vertex(Vec3 p, Vec3 n) {
        m.vertices.insert(m.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        // Six floats make a vertex, so 12 floats after the insert give index 1; a 16-bit index
        // limits a shape to 65536 vertices.
        return static_cast<std::uint16_t>(m.vertices.size() / 6 - 1);
    }
    void tri(std::uint16_t a, std::uint16_t b, std::uint16_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }
    void quad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
        tri(a, b, c);
        tri(a, c, d);
    }
};

void box(Builder& b) {
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (Vec3 n : normals) {
        // Two axes spanning the face.
        Vec3 u = std::fabs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        Vec3 v = Vec3::cross(n, u);
        Vec3 c = n * 0.5f;
        auto a = b.vertex(c - u * 0.5f - v * 0.5f, n);
        auto b1 = b.vertex(c + u * 0.5f - v * 0.5f, n);
        auto c1 = b.vertex(c + u * 0.5f + v * 0.5f, n);
        auto d = b.vertex(c - u * 0.5f + v * 0.5f, n);
        b.quad(a, b1, c1, d);
    }
}

// A sphere of radius 0.5 whose upper half is raised by `stretch` and lower half lowered by it:
// stretch 0 is the sphere, 0.5 the capsule of height 2.
void roundShape(Builder& b, float stretch, int segments = kSegments, int ringCount = kRings) {
    const std::uint16_t first = static_cast<std::uint16_t>(b.m.vertices.size() / 6);
    // Rings from the top pole to the bottom; the equator is doubled for the capsule's body.
    std::vector<std::pair<float, float>> rings;  // (polar angle, y offset)
    for (int r = 0; r <= ringCount; ++r) {
        float theta = kPi * static_cast<float>(r) / ringCount;
        if (r <= ringCount / 2) rings.push_back({theta, stretch});
        if (r >= ringCount / 2) rings.push_back({theta, -stretch});
    }
    for (auto [theta, off] : rings) {
        for (int s = 0; s <= segments; ++s) {
            float phi = 2 * kPi * static_cast<float>(s) / segments;
            Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            b.vertex(n * 0.5f + Vec3{0, off, 0}, n);
        }
    }
    const int row = segments + 1;
    for (std::size_t r = 0; r + 1 < rings.size(); ++r)
        for (int s = 0; s < segments; ++s) {
            auto i0 = static_cast<std::uint16_t>(first + r * row + s);
            auto i1 = static_cast<std::uint16_t>(i0 + row);
            b.quad(i0, static_cast<std::uint16_t>(i0 + 1), static_cast<std::uint16_t>(i1 + 1), i1);
        }
}

// A disc of radius 0.5 at height y facing ny (+1 or -1).
void disc(Builder& b, float y, float ny) {
    auto centre = b.vertex({0, y, 0}, {0, ny, 0});
    for (int s = 0; s <= kSegments; ++s) {
        float phi = 2 * kPi * static_cast<float>(s) / kSegments;
        auto v = b.vertex({0.5f * std::cos(phi), y, 0.5f * std::sin(phi)}, {0, ny, 0});
        if (s > 0) b.tri(centre, static_cast<std::uint16_t>(v - 1), v);
    }
}

void cylinder(Builder& b) {
    const std::uint16_t first = static_cast<std::uint16_t>(b.m.vertices.size() / 6);
    for (int s = 0; s <= kSegments; ++s) {
        float phi = 2 * kPi * static_cast<float>(s) / kSegments;
        Vec3 n{std::cos(phi), 0, std::sin(phi)};
        b.vertex(n * 0.5f + Vec3{0, 1, 0}, n);
        b.vertex(n * 0.5f - Vec3{0, 1, 0}, n);
    }
    for (int s = 0; s < kSegments; ++s) {
        auto t0 = static_cast<std::uint16_t>(first + 2 * s);
        // Top vertices have even offsets and bottom ones odd: segment 3 starts at 6 and joins 6,
        // 7, 9, 8.
        b.quad(t0, static_cast<std::uint16_t>(t0 + 1), static_cast<std::uint16_t>(t0 + 3),
               static_cast<std::uint16_t>(t0 + 2));
    }
    disc(b, 1, 1);
    disc(b, -1, -1);
}

void cone(Builder& b) {
    // Side normals lean up by the slope (radius 0.5 over height 1).
    const float ny = 0.5f, nr = 1.0f;
    // The side falls by 1 while it widens by 0.5, so its normal is 1 outward and 0.5 up, divided
    // by 1.118 to unit length.
    const float len = std::sqrt(ny * ny + nr * nr);
    for (int s = 0; s < kSegments; ++s) {
        float phi0 = 2 * kPi * static_cast<float>(s) / kSegments;
        float phi1 = 2 * kPi * static_cast<float>(s + 1) / kSegments;
        float mid = 0.5f * (phi0 + phi1);
        auto n = [&](float phi) { return Vec3{nr * std::cos(phi) / len, ny / len, nr * std::sin(phi) / len}; };
        // The tip is stored once per segment, with the normal of the segment's middle, because no
        // single normal suits the whole tip.
        auto tip = b.vertex({0, 0.5f, 0}, n(mid));
        auto a = b.vertex({0.5f * std::cos(phi0), -0.5f, 0.5f * std::sin(phi0)}, n(phi0));
        auto c = b.vertex({0.5f * std::cos(phi1), -0.5f, 0.5f * std::sin(phi1)}, n(phi1));
        b.tri(tip, a, c);
    }
    disc(b, -0.5f, -1);
}

void plane(Builder& b) {
    auto a = b.vertex({-5, 0, -5}, {0, 1, 0});
    auto c = b.vertex({5, 0, -5}, {0, 1, 0});
    auto d = b.vertex({5, 0, 5}, {0, 1, 0});
    auto e = b.vertex({-5, 0, 5}, {0, 1, 0});
    b.quad(a, c, d, e);
}

// A gable roof filling the unit box: the ridge along x at the top, the eaves along the
// bottom edges at z = -0.5 and +0.5, a triangular gable at each end.
void prism(Builder& b) {
    const float len = std::sqrt(1.0f + 0.25f);
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 n{0, 0.5f / len, side / len};
        auto a = b.vertex({-0.5f, -0.5f, 0.5f * side}, n);
        auto c = b.vertex({0.5f, -0.5f, 0.5f * side}, n);
        auto d = b.vertex({0.5f, 0.5f, 0}, n);
        auto e = b.vertex({-0.5f, 0.5f, 0}, n);
        b.quad(a, c, d, e);
    }
    for (float x : {-0.5f, 0.5f}) {
        const Vec3 n{x * 2, 0, 0};
        b.tri(b.vertex({x, -0.5f, -0.5f}, n), b.vertex({x, -0.5f, 0.5f}, n), b.vertex({x, 0.5f, 0}, n));
    }
    const Vec3 down{0, -1, 0};
    b.quad(b.vertex({-0.5f, -0.5f, -0.5f}, down), b.vertex({0.5f, -0.5f, -0.5f}, down),
           b.vertex({0.5f, -0.5f, 0.5f}, down), b.vertex({-0.5f, -0.5f, 0.5f}, down));
}

// A hash in [0, 1) of a chunk's corner, so every chunk is broken its own way, the same way
// every time.
float jitter(int variant, int corner, int axis) {
    unsigned h = static_cast<unsigned>(variant * 97 + corner * 13 + axis * 5 + 1) * 2654435761u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return static_cast<float>(h % 10000u) / 10000.0f;
}

// Every triangle wound the same way round its outward normal, so the renderer can leave out
// the faces turned away from the eye (and draw an outline as the grown shape's far side).
void orientOutwards(MeshData& m) {
    auto at = [&](std::uint16_t i) {
        const std::size_t k = static_cast<std::size_t>(i) * 6;
        return std::pair<Vec3, Vec3>{{m.vertices[k], m.vertices[k + 1], m.vertices[k + 2]},
                                     {m.vertices[k + 3], m.vertices[k + 4], m.vertices[k + 5]}};
    };
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const auto [a, na] = at(m.indices[t]);
        const auto [b, nb] = at(m.indices[t + 1]);
        const auto [c, nc] = at(m.indices[t + 2]);
        if (Vec3::dot(Vec3::cross(b - a, c - a), na + nb + nc) < 0) std::swap(m.indices[t + 1], m.indices[t + 2]);
    }
}

}  // namespace

MeshData MeshData::coarse(int shape) {
    // A sphere or capsule of a third the vertices, for those drawn a few dozen pixels across.
    Builder b;
    roundShape(b, shape == 1 ? 0.5f : 0.0f, 10, 6);
    orientOutwards(b.m);
    return std::move(b.m);
}

MeshData MeshData::tiny(int shape) {
    Builder b;
    roundShape(b, shape == 1 ? 0.5f : 0.0f, 6, 4);
    orientOutwards(b.m);
    return std::move(b.m);
}

MeshData MeshData::disc() {
    Builder b;
    constexpr int kSides = 24;
    const Vec3 n{0, 0, -1};
    auto centre = b.vertex({0, 0, 0}, n);
    for (int s = 0; s <= kSides; ++s) {
        const float phi = 2 * kPi * static_cast<float>(s) / kSides;
        auto v = b.vertex({0.5f * std::cos(phi), 0.5f * std::sin(phi), 0}, n);
        if (s > 0) b.tri(centre, static_cast<std::uint16_t>(v - 1), v);
    }
    orientOutwards(b.m);
    return std::move(b.m);
}

MeshData MeshData::rubble(int variant) {
    // A box whose corners are pushed in and out, each face split into two triangles with their
    // own flat normals: a faceted lump, lit facet by facet like broken concrete.
    Vec3 corner[8];
    for (int i = 0; i < 8; ++i) {
        const Vec3 c{i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f};
        // One or two corners of each chunk broken right off, the rest only chipped.
        const bool broken = (i + variant) % 5 == 0 || (i * 3 + variant) % 7 == 0;
        const float in = broken ? 0.45f + 0.2f * jitter(variant, i, 3) : 0.85f + 0.25f * jitter(variant, i, 4);
        corner[i] =
            Vec3{c.x * (in + 0.2f * (jitter(variant, i, 0) - 0.5f)), c.y * (in + 0.2f * (jitter(variant, i, 1) - 0.5f)),
                 c.z * (in + 0.2f * (jitter(variant, i, 2) - 0.5f))};
    }
    // The faces as corner indices, counter-clockwise seen from outside.
    const int faces[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3}, {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
    Builder b;
    for (int f = 0; f < 6; ++f) {
        const int* q = faces[f];
        // Split along the diagonal the variant picks, so chunks differ in their facets too.
        const bool other = (f + variant) % 2 == 0;
        const int tris[2][3] = {{q[0], q[1], q[2]}, {q[0], q[2], q[3]}};
        const int trisB[2][3] = {{q[0], q[1], q[3]}, {q[1], q[2], q[3]}};
        for (const auto& t : other ? trisB : tris) {
            const Vec3 a = corner[t[0]], c1 = corner[t[1]], c2 = corner[t[2]];
            Vec3 n = Vec3::cross(c1 - a, c2 - a).normalized();
            // Outwards, whatever the corners' shuffle did to the facet.
            if (Vec3::dot(n, a + c1 + c2) < 0) n = n * -1.0f;
            b.tri(b.vertex(a, n), b.vertex(c1, n), b.vertex(c2, n));
        }
    }
    orientOutwards(b.m);
    return std::move(b.m);
}

MeshData MeshData::build(Primitive p) {
    Builder b;
    switch (p) {
    case Primitive::Box:
        box(b);
        break;
    case Primitive::Sphere:
        roundShape(b, 0);
        break;
    case Primitive::Capsule:
        roundShape(b, 0.5f);
        break;
    case Primitive::Cylinder:
        cylinder(b);
        break;
    case Primitive::Cone:
        cone(b);
        break;
    case Primitive::Plane:
        plane(b);
        break;
    case Primitive::Prism:
        prism(b);
        break;
    }
    orientOutwards(b.m);
    return std::move(b.m);
}

MeshCache::~MeshCache() {
    destroy();
}

void MeshCache::create() {
    if (created_) return;
    for (int i = 0; i < kShapeCount; ++i) {
        MeshData data = i < kPrimitiveCount ? MeshData::build(static_cast<Primitive>(i))
                        : i < kCoarse       ? MeshData::rubble(i - kPrimitiveCount)
                        : i < kTiny         ? MeshData::coarse(i - kCoarse)
                        : i < kDisc         ? MeshData::tiny(i - kTiny)
                                            : MeshData::disc();
        Shape& s = shapes_[i];
        glGenVertexArrays(1, &s.vao);
        glGenBuffers(1, &s.vbo);
        glGenBuffers(1, &s.ibo);
        glBindVertexArray(s.vao);
        glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                              // NOLINTNEXTLINE(performance-no-int-to-ptr): GL takes a buffer offset as a pointer
                              reinterpret_cast<const void*>(3 * sizeof(float)));
        for (GLuint a = 2; a <= 7; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        s.count = static_cast<int>(data.indices.size());
        glBindVertexArray(0);
    }
    created_ = true;
}

void MeshCache::destroy() {
    if (!created_) return;
    for (Shape& s : shapes_) {
        glDeleteVertexArrays(1, &s.vao);
        glDeleteBuffers(1, &s.vbo);
        glDeleteBuffers(1, &s.ibo);
        // Zeroed ids and counts, together with created_, let a second destroy() do nothing and a
        // later create() build afresh.
        s = Shape{};
    }
    created_ = false;
}

}  // namespace platform
