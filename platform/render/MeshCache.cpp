#include "platform/render/MeshCache.h"

#include <GLES3/gl3.h>

#include <cmath>

#include "platform/engine/Math.h"

namespace platform {

namespace {

constexpr int kSegments = 20;
constexpr int kRings = 12;

struct Builder {
    MeshData m;
    std::uint16_t vertex(Vec3 p, Vec3 n) {
        m.vertices.insert(m.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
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
void roundShape(Builder& b, float stretch) {
    const std::uint16_t first = static_cast<std::uint16_t>(b.m.vertices.size() / 6);
    // Rings from the top pole to the bottom; the equator is doubled for the capsule's body.
    std::vector<std::pair<float, float>> rings;  // (polar angle, y offset)
    for (int r = 0; r <= kRings; ++r) {
        float theta = kPi * static_cast<float>(r) / kRings;
        if (r <= kRings / 2) rings.push_back({theta, stretch});
        if (r >= kRings / 2) rings.push_back({theta, -stretch});
    }
    for (auto [theta, off] : rings) {
        for (int s = 0; s <= kSegments; ++s) {
            float phi = 2 * kPi * static_cast<float>(s) / kSegments;
            Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            b.vertex(n * 0.5f + Vec3{0, off, 0}, n);
        }
    }
    const int row = kSegments + 1;
    for (std::size_t r = 0; r + 1 < rings.size(); ++r)
        for (int s = 0; s < kSegments; ++s) {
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
        b.quad(t0, static_cast<std::uint16_t>(t0 + 1), static_cast<std::uint16_t>(t0 + 3),
               static_cast<std::uint16_t>(t0 + 2));
    }
    disc(b, 1, 1);
    disc(b, -1, -1);
}

void cone(Builder& b) {
    // Side normals lean up by the slope (radius 0.5 over height 1).
    const float ny = 0.5f, nr = 1.0f;
    const float len = std::sqrt(ny * ny + nr * nr);
    for (int s = 0; s < kSegments; ++s) {
        float phi0 = 2 * kPi * static_cast<float>(s) / kSegments;
        float phi1 = 2 * kPi * static_cast<float>(s + 1) / kSegments;
        float mid = 0.5f * (phi0 + phi1);
        auto n = [&](float phi) { return Vec3{nr * std::cos(phi) / len, ny / len, nr * std::sin(phi) / len}; };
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

}  // namespace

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
    return std::move(b.m);
}

MeshCache::~MeshCache() {
    destroy();
}

void MeshCache::create() {
    if (created_) return;
    for (int i = 0; i < kPrimitiveCount; ++i) {
        MeshData data = MeshData::build(static_cast<Primitive>(i));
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
        s = Shape{};
    }
    created_ = false;
}

}  // namespace platform
