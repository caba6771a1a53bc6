// Figures read from glTF binaries: every one the game carries, files that are damaged or
// missing (an error naming the file, never a crash), and a skinned vertex where a joint bends
// following both of its bones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets/EmbeddedFigures.h"
#include "platform/assets/Figure.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/SkinnedMesh.h"

namespace {

using platform::Figure;
using platform::Figures;
using platform::SceneObject;
using platform::SkinnedMesh;
using platform::SkinnedMeshData;
using platform::Vec3;

const platform::EmbeddedFigure& embedded(std::string_view name) {
    for (const auto& f : platform::embeddedFigures())
        if (name == f.name) return f;
    ADD_FAILURE() << "no embedded " << name;
    return platform::embeddedFigures().front();
}

TEST(Figure, EveryFigureOfTheGameLoadsWithinTheRenderersLimits) {
    const std::vector<std::string> names = Figures::names();
    for (const char* expected : {"heroine", "bat", "pitcher", "robot", "zombie"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string error;
        auto figure = Figures::load(name, error);
        ASSERT_TRUE(figure) << error;
        EXPECT_EQ(figure->file(), "assets/characters/" + name + ".glb");
        ASSERT_FALSE(figure->meshes().empty());
        for (const auto& mesh : figure->meshes()) {
            SCOPED_TRACE(mesh->name);
            EXPECT_LE(mesh->inverseBind.size(), SkinnedMeshData::kMaxJoints);
            EXPECT_LE(mesh->materialColors.size(), SkinnedMeshData::kMaxMaterials);
            ASSERT_EQ(mesh->vertices.size() % SkinnedMeshData::kFloatsPerVertex, 0u);
            for (std::size_t v = 0; v < mesh->vertexCount(); ++v) {
                const float* f = mesh->vertices.data() + v * SkinnedMeshData::kFloatsPerVertex;
                EXPECT_NEAR(f[10] + f[11] + f[12] + f[13], 1.0f, 1e-4f);
                EXPECT_LT(f[14], static_cast<float>(mesh->materialColors.size()));
                for (int k = 0; k < 4; ++k) EXPECT_LT(f[6 + k], static_cast<float>(mesh->inverseBind.size()));
            }
            for (std::uint32_t i : mesh->indices) ASSERT_LT(i, mesh->vertexCount());
        }
        // Mesa's software renderer draws every figure at 60 frames a second: the heroine is the
        // largest, and only one of her uniforms and hats shows at a time.
        EXPECT_LT(figure->triangleCount(), 25000u);
        // The same figure again is the one already read.
        EXPECT_EQ(Figures::load(name, error), figure);
    }
}

// The renderer culls the far side of a closed mesh only: a mesh with a hole or a face wound the
// other way is seen from both sides.
TEST(Figure, ClosedMeshesAreToldFromOpenOnesSeamsAndAll) {
    // A box with its corners split per face, as a seam splits them (a normal each).
    SkinnedMeshData box;
    const float corner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
    for (const auto& f : faces) {
        const auto base = static_cast<std::uint32_t>(box.vertexCount());
        for (int c : f) {
            float v[SkinnedMeshData::kFloatsPerVertex] = {corner[c][0], corner[c][1], corner[c][2]};
            v[10] = 1;
            box.vertices.insert(box.vertices.end(), std::begin(v), std::end(v));
        }
        box.indices.insert(box.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    EXPECT_TRUE(box.closed());
    SkinnedMeshData holed = box;
    holed.indices.resize(holed.indices.size() - 3);
    EXPECT_FALSE(holed.closed());
    SkinnedMeshData flipped = box;
    std::swap(flipped.indices[1], flipped.indices[2]);
    EXPECT_FALSE(flipped.closed());
    EXPECT_FALSE(SkinnedMeshData{}.closed());

    // Her body and head are closed; her skirt, hair and the flat features of her face are not.
    std::string error;
    auto heroine = Figures::load("heroine", error);
    ASSERT_TRUE(heroine) << error;
    auto closedOf = [&](std::string_view name) {
        for (const auto& mesh : heroine->meshes())
            if (mesh->name == name) return mesh->closed();
        ADD_FAILURE() << "no mesh " << name;
        return false;
    };
    EXPECT_TRUE(closedOf("Body"));
    EXPECT_TRUE(closedOf("Head"));
    EXPECT_FALSE(closedOf("Skirt"));
    EXPECT_FALSE(closedOf("Hair"));
    EXPECT_FALSE(closedOf("LeftEye"));
}

TEST(Figure, ADamagedOrMissingFileIsAnErrorNamingIt) {
    const auto& heroine = embedded("heroine");
    std::vector<std::uint8_t> bytes(heroine.bytes, heroine.bytes + heroine.size);
    std::vector<std::uint8_t> flipped = bytes;
    for (std::size_t i = 200; i < 4000 && i < flipped.size(); ++i) flipped[i] ^= 0x5a;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> data;
    };
    const Case cases[] = {
        {"cut short",
         std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 3))},
        {"its JSON scrambled", flipped},
        {"not glTF at all", std::vector<std::uint8_t>(600, 'x')},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(Figure::fromMemory(c.data.data(), c.data.size(), "assets/characters/broken.glb", error), nullptr);
        EXPECT_EQ(error.rfind("assets/characters/broken.glb: ", 0), 0u) << error;
    }
    std::string error;
    EXPECT_EQ(Figures::load("nobody", error), nullptr);
    EXPECT_EQ(error, "assets/characters/nobody.glb: no such figure in the game");

    // A scene that asks for it still builds, with an empty object in its place, and says why.
    platform::Engine engine;
    SceneObject* o = Figures::create(engine, "nobody");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->name(), "nobody");
    bool logged = false;
    for (const auto& entry : engine.log().entries())
        logged |= entry.subsystem == "assets" && entry.message.find("nobody.glb") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST(Figure, AKneeVertexFollowsBothLegBonesBlendedByItsWeights) {
    std::string error;
    auto figure = Figures::load("heroine", error);
    ASSERT_TRUE(figure) << error;
    platform::Engine engine;
    SceneObject* h = figure->instantiate(engine);
    SceneObject* body = h->child("Body");
    ASSERT_NE(body, nullptr);
    auto* skin = body->getComponent<SkinnedMesh>();
    ASSERT_NE(skin, nullptr);
    const SkinnedMeshData& data = *skin->data();
    int thigh = -1, shin = -1;
    for (std::size_t j = 0; j < skin->jointCount(); ++j) {
        if (skin->joint(j)->name() == "J_Bip_L_UpperLeg") thigh = static_cast<int>(j);
        if (skin->joint(j)->name() == "J_Bip_L_LowerLeg") shin = static_cast<int>(j);
    }
    ASSERT_GE(thigh, 0);
    ASSERT_GE(shin, 0);
    // At rest every vertex is where the file has it.
    for (std::size_t v = 0; v < data.vertexCount(); v += 97) {
        const float* f = data.vertices.data() + v * SkinnedMeshData::kFloatsPerVertex;
        const Vec3 p = skin->skinnedPosition(v);
        EXPECT_NEAR(p.x, f[0], 1e-5f);
        EXPECT_NEAR(p.y, f[1], 1e-5f);
        EXPECT_NEAR(p.z, f[2], 1e-5f);
    }
    // The knee bends: a vertex weighted to both bones lands between where each bone alone
    // would take it, by its weights, so the skin stretches over the knee without a gap.
    SceneObject* knee = skin->joint(static_cast<std::size_t>(shin));
    const Vec3 pivot = knee->transform().position();
    knee->transform().setLocalEulerAngles({-60, 0, 0});
    int blended = 0;
    for (std::size_t v = 0; v < data.vertexCount(); ++v) {
        const float* f = data.vertices.data() + v * SkinnedMeshData::kFloatsPerVertex;
        float wThigh = 0, wShin = 0;
        for (int k = 0; k < 4; ++k) {
            if (static_cast<int>(f[6 + k]) == thigh) wThigh += f[10 + k];
            if (static_cast<int>(f[6 + k]) == shin) wShin += f[10 + k];
        }
        if (wThigh < 0.2f || wShin < 0.2f || wThigh + wShin < 0.999f) continue;
        ++blended;
        const Vec3 rest{f[0], f[1], f[2]};
        const Vec3 bent = pivot + platform::Quat::euler(-60, 0, 0) * (rest - pivot);
        const Vec3 expected = rest * wThigh + bent * wShin;
        const Vec3 p = skin->skinnedPosition(v);
        EXPECT_NEAR(p.x, expected.x, 1e-4f);
        EXPECT_NEAR(p.y, expected.y, 1e-4f);
        EXPECT_NEAR(p.z, expected.z, 1e-4f);
    }
    EXPECT_GT(blended, 10) << "vertices round the knee follow both bones";
}

TEST(Figure, TheFileIsReadMirroredSoItsFrontStaysAheadAndItsRightStaysRight) {
    std::string error;
    auto figure = Figures::load("heroine", error);
    ASSERT_TRUE(figure) << error;
    platform::Engine engine;
    SceneObject* h = figure->instantiate(engine);
    // The generator puts her right hand's chain at -x (the game's own rig) and her face at +z.
    SceneObject* hand = h->child(
        "Root/J_Bip_C_Hips/J_Bip_C_Spine/J_Bip_C_Chest/J_Bip_C_UpperChest/J_Bip_R_Shoulder/J_Bip_R_UpperArm/"
        "J_Bip_R_LowerArm/J_Bip_R_Hand");
    ASSERT_NE(hand, nullptr);
    EXPECT_LT(hand->transform().position().x, -0.7f);
    SceneObject* eye = h->findDescendant("LeftEye");
    ASSERT_NE(eye, nullptr);
    EXPECT_GT(eye->transform().position().z, 0.1f);
    EXPECT_GT(eye->transform().position().x, 0.0f) << "her left eye on her left, +x";
    // Bones have no rest turn of their own: the game's clips set their rotations outright.
    for (const auto& n : figure->nodes()) {
        if (!n.joint) continue;
        EXPECT_EQ(n.rotation, platform::Quat{}) << n.name;
    }
    // The mirror keeps every triangle turning about its outward normal, (b - a) x (c - a),
    // as in the file: the way its vertices' normals point.
    for (const auto& mesh : figure->meshes()) {
        const SkinnedMeshData& d = *mesh;
        int outward = 0, total = 0;
        for (std::size_t t = 0; t + 2 < d.indices.size(); t += 3) {
            Vec3 p[3], n{};
            for (int k = 0; k < 3; ++k) {
                const float* f =
                    d.vertices.data() + d.indices[t + static_cast<std::size_t>(k)] * SkinnedMeshData::kFloatsPerVertex;
                p[k] = {f[0], f[1], f[2]};
                n += Vec3{f[3], f[4], f[5]};
            }
            outward += Vec3::dot(Vec3::cross(p[1] - p[0], p[2] - p[0]), n) > 0;
            ++total;
        }
        EXPECT_GT(outward, total * 99 / 100) << mesh->name;
    }
}

}  // namespace
