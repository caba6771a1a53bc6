// What the renderer makes on the CPU: the ground's textures and the shapes' meshes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/render/GroundTextures.h"
#include "platform/render/MeshCache.h"

namespace {

using platform::GroundTextures;
using platform::MeshData;
using platform::Vec3;

TEST(GroundTextures, EachLayerTilesAndKeepsTheSurfacesOwnColour) {
    const auto px = GroundTextures::makeLayers();
    constexpr int N = GroundTextures::kSize;
    ASSERT_EQ(px.size(), static_cast<std::size_t>(N) * N * 4 * GroundTextures::kLayers);
    for (int layer = 0; layer < GroundTextures::kLayers; ++layer) {
        auto at = [&](int x, int y, int c) {
            return static_cast<int>(px[((static_cast<std::size_t>(layer) * N + y) * N + x) * 4 + c]);
        };
        // Across the seam (last column to the first, last row to the first) the texture steps
        // no more than it does between neighbours inside it.
        double inside = 0, seam = 0;
        for (int i = 0; i < N; ++i) {
            inside += std::abs(at(N / 2, i, 0) - at(N / 2 + 1, i, 0)) + std::abs(at(i, N / 2, 0) - at(i, N / 2 + 1, 0));
            seam += std::abs(at(N - 1, i, 0) - at(0, i, 0)) + std::abs(at(i, N - 1, 0) - at(i, 0, 0));
        }
        EXPECT_LE(seam, inside * 2 + N) << "layer " << layer;
        // A tint about mid grey: the stage's colour shows through, only grain is added.
        double sum = 0;
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) sum += at(x, y, 0) + at(x, y, 1) + at(x, y, 2);
        const double mean = sum / (3.0 * N * N);
        EXPECT_GT(mean, 100) << "layer " << layer;
        EXPECT_LT(mean, 160) << "layer " << layer;
        // And some detail: not a flat grey.
        int lo = 255, hi = 0;
        for (int x = 0; x < N; ++x) {
            lo = std::min(lo, at(x, N / 3, 0));
            hi = std::max(hi, at(x, N / 3, 0));
        }
        EXPECT_GT(hi - lo, 12) << "layer " << layer;
    }
}

// Each triangle wound round its outward normal, so culling keeps the faces towards the eye.
void expectWoundOutwards(const MeshData& m, const char* what) {
    ASSERT_FALSE(m.indices.empty()) << what;
    auto pos = [&](std::uint16_t i) {
        const std::size_t k = static_cast<std::size_t>(i) * 6;
        return Vec3{m.vertices[k], m.vertices[k + 1], m.vertices[k + 2]};
    };
    auto normal = [&](std::uint16_t i) {
        const std::size_t k = static_cast<std::size_t>(i) * 6;
        return Vec3{m.vertices[k + 3], m.vertices[k + 4], m.vertices[k + 5]};
    };
    int wrong = 0;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vec3 a = pos(m.indices[t]), b = pos(m.indices[t + 1]), c = pos(m.indices[t + 2]);
        const Vec3 face = Vec3::cross(b - a, c - a);
        if (face.sqrMagnitude() < 1e-12f) continue;  // a pole's sliver
        if (Vec3::dot(face, normal(m.indices[t]) + normal(m.indices[t + 1]) + normal(m.indices[t + 2])) < 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << what;
}

TEST(MeshData, EveryShapeIsWoundOutwardsAndRubbleIsALumpOfItsOwn) {
    for (int p = 0; p < platform::MeshCache::kPrimitiveCount; ++p)
        expectWoundOutwards(MeshData::build(static_cast<platform::Primitive>(p)),
                            platform::primitiveName(static_cast<platform::Primitive>(p)));
    // The coarse and tiny spheres and capsules stand in for the fine ones: the same size,
    // fewer vertices at each step.
    for (int c = 0; c < 2; ++c) {
        const MeshData coarse = MeshData::coarse(c);
        const MeshData tiny = MeshData::tiny(c);
        const MeshData fine = MeshData::build(c ? platform::Primitive::Capsule : platform::Primitive::Sphere);
        expectWoundOutwards(coarse, "coarse");
        expectWoundOutwards(tiny, "tiny");
        EXPECT_LT(coarse.vertices.size() * 2, fine.vertices.size());
        EXPECT_LT(tiny.indices.size() * 2, coarse.indices.size());
        auto top = [](const MeshData& m) {
            float y = -1e9f;
            for (std::size_t k = 1; k < m.vertices.size(); k += 6) y = std::max(y, m.vertices[k]);
            return y;
        };
        EXPECT_FLOAT_EQ(top(coarse), top(fine));
        EXPECT_FLOAT_EQ(top(tiny), top(fine));
    }
    // The glow's disc: the sphere's width, flat, facing -z (towards an eye it is turned to).
    const MeshData disc = MeshData::disc();
    expectWoundOutwards(disc, "disc");
    float discReach = 0;
    for (std::size_t k = 0; k < disc.vertices.size(); k += 6) {
        EXPECT_FLOAT_EQ(disc.vertices[k + 2], 0);
        EXPECT_FLOAT_EQ(disc.vertices[k + 5], -1);
        discReach = std::max(discReach, std::hypot(disc.vertices[k], disc.vertices[k + 1]));
    }
    EXPECT_FLOAT_EQ(discReach, 0.5f);
    for (int v = 0; v < platform::MeshCache::kRubbleShapes; ++v) {
        const MeshData chunk = MeshData::rubble(v);
        expectWoundOutwards(chunk, "rubble");
        // About the unit box's size, every facet facing out from the middle, and each chunk
        // broken its own way.
        float reach = 0;
        for (std::size_t k = 0; k < chunk.vertices.size(); k += 6) {
            const Vec3 p{chunk.vertices[k], chunk.vertices[k + 1], chunk.vertices[k + 2]};
            const Vec3 n{chunk.vertices[k + 3], chunk.vertices[k + 4], chunk.vertices[k + 5]};
            reach = std::max(reach, p.magnitude());
            EXPECT_GT(Vec3::dot(n, p), 0) << "chunk " << v;
        }
        EXPECT_GT(reach, 0.4f);
        EXPECT_LT(reach, 1.0f);
        if (v > 0) {
            EXPECT_NE(chunk.vertices, MeshData::rubble(v - 1).vertices);
        }
    }
}

TEST(MeshCache, RoundShapesTakeFewerVerticesTheFewerPixelsTheyCover) {
    using platform::MeshCache;
    using platform::Primitive;
    const int sphere = MeshCache::index(Primitive::Sphere), capsule = MeshCache::index(Primitive::Capsule);
    struct Case {
        int shape;
        float pixels;
        int drawn;
    };
    const Case cases[] = {
        {sphere, 400, sphere},
        {sphere, MeshCache::kCoarseBelowPixels, sphere},
        {sphere, MeshCache::kCoarseBelowPixels - 1, MeshCache::coarseShape(sphere)},
        {sphere, MeshCache::kTinyBelowPixels, MeshCache::kCoarse},
        {sphere, MeshCache::kTinyBelowPixels - 1, MeshCache::kTiny},
        {sphere, 0, MeshCache::kTiny},
        {capsule, 400, capsule},
        {capsule, 20, MeshCache::kCoarse + 1},
        {capsule, 2, MeshCache::kTiny + 1},
        // Every other shape is drawn as it is, however small.
        {MeshCache::index(Primitive::Box), 2, MeshCache::index(Primitive::Box)},
        {MeshCache::index(Primitive::Cylinder), 2, MeshCache::index(Primitive::Cylinder)},
        {MeshCache::rubbleShape(3), 2, MeshCache::rubbleShape(3)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MeshCache::shapeFor(c.shape, c.pixels), c.drawn) << c.shape << " at " << c.pixels << " px";
}

}  // namespace
