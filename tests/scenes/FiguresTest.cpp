// The figures as the scenes build them, against what the game's behaviours and clips look for
// by name: every bone path of every clip of every scene's animators, the costume table's hats
// and uniforms, the head and swing bones, the face's parts; the bat's hand where the swing's
// rule has it; and skins whose vertices follow two bones where the joints bend.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/stage/StageTuning.h"
#include "game/state/Costume.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Figure.h"
#include "platform/avatar/ExpressionProxy.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticFields.h"
#include "platform/render/SkinnedMesh.h"
#include "platform/setup/EngineSetup.h"
#include "scenes/characters/Characters.h"
#include "scenes/kit/SceneRegistry.h"

namespace {

using platform::SceneObject;
using platform::SkinnedMesh;

std::unique_ptr<platform::Engine> sceneEngine(const char* scene) {
    auto engine = platform::EngineSetup::headless().with(~platform::Systems::Backend).build();
    platform::StaticFields::resetAll();
    scenes::registerAll(*engine);
    engine->loadScene(scene);
    engine->frame();
    return engine;
}

// What a clip's track names: the object itself, a path below it, or a bare bone found anywhere
// below it.
SceneObject* resolve(SceneObject* o, const std::string& path) {
    if (path.empty()) return o;
    return path.find('/') != std::string::npos ? o->child(path) : o->findDescendant(path);
}

bool drawsAFigure(SceneObject* o) {
    bool found = false;
    std::vector<SceneObject*> stack{o};
    while (!stack.empty() && !found) {
        SceneObject* s = stack.back();
        stack.pop_back();
        found = s->getComponent<SkinnedMesh>() != nullptr;
        for (SceneObject* c : s->children()) stack.push_back(c);
    }
    return found;
}

TEST(Figures, EveryBoneTheScenesClipsKeyIsInTheirFigures) {
    // Every scene with a figure: the stages (the robot and the dead in stage 4), the screens
    // around them, the ending's ballpark.
    for (const char* scene : {"MainScene", "MainScene4", "StartingScene", "ProfileScene", "FittingScene",
                              "MainSceneEnd2", "MainSceneExtra"}) {
        SCOPED_TRACE(scene);
        auto engine = sceneEngine(scene);
        int animated = 0;
        engine->forEachObject([&](SceneObject* o) {
            auto* animator = o->getComponent<platform::Animator>();
            if (!animator || !animator->controller() || !drawsAFigure(o)) return;
            ++animated;
            for (const auto& state : animator->controller()->states()) {
                if (!state.clip) continue;
                for (const auto& track : state.clip->tracks())
                    EXPECT_NE(resolve(o, track.path), nullptr)
                        << o->path() << ": state " << state.name << " keys '" << track.path << "'";
            }
        });
        EXPECT_GT(animated, 0);
    }
    platform::StaticFields::resetAll();
}

TEST(Figures, TheHeroineCarriesWhatHerScenesFindOnHer) {
    auto engine = sceneEngine("MainScene");
    SceneObject* h = engine->find("Humanoid");
    ASSERT_NE(h, nullptr);
    SceneObject* head = h->child(std::string(game::Costume::kHeadPath));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head, h->child(scenes::kHeadPath));
    for (int code = 1; code <= 5; ++code) {
        EXPECT_NE(head->child(std::string(game::Costume::HatName(code))), nullptr) << code;
        EXPECT_NE(h->child(std::string(game::Costume::UniformName(code))), nullptr) << code;
        // Drawn: each hat and each uniform is a mesh of its own.
        EXPECT_NE(head->child(std::string(game::Costume::HatName(code)))->getComponent<SkinnedMesh>(), nullptr);
        EXPECT_NE(h->child(std::string(game::Costume::UniformName(code)))->getComponent<SkinnedMesh>(), nullptr);
    }
    EXPECT_NE(head->child("Face"), nullptr) << "the face view aims at it";
    auto* proxy = h->getComponent<platform::ExpressionProxy>();
    ASSERT_NE(proxy, nullptr);
    EXPECT_TRUE(proxy->missingParts().empty());
    // The swing turns this bone, and the bat hangs on it: its place is the swing's rule, the
    // same as the figure built from primitives had it (0.8 ahead of her and 0.6 up, to her
    // pitcher's side, in her own frame).
    SceneObject* hand = h->child(scenes::kSwingBonePath);
    ASSERT_NE(hand, nullptr);
    EXPECT_NE(hand->child("Bat"), nullptr);
    const platform::Vec3 local = h->transform().inverseTransformPoint(hand->transform().position());
    EXPECT_NEAR(local.x, -0.8f, 1e-6f);
    EXPECT_NEAR(local.y, 0.6f, 1e-6f);
    EXPECT_NEAR(local.z, 0.1f, 1e-6f);
    for (const char* bone : {"Root/J_Bip_C_Hips", "Root/J_Bip_C_Hips/J_Bip_C_Spine"})
        EXPECT_EQ(h->child(bone)->transform().localRotation(), platform::Quat{}) << bone;
    EXPECT_EQ(h->child("Root/J_Bip_C_Hips")->transform().localPosition(), (platform::Vec3{0, 0.75f, 0}));
    platform::StaticFields::resetAll();
}

TEST(Figures, TheArmsTheScenesPoseAreWhereTheFigureHasThem) {
    // The screens without a swing fold her arms by where their bones are at rest.
    std::string error;
    auto figure = platform::Figures::load("heroine", error);
    ASSERT_TRUE(figure) << error;
    platform::Engine engine;
    SceneObject* h = figure->instantiate(engine);
    struct Bone {
        const char* name;
        platform::Vec3 expected;
    };
    const Bone bones[] = {
        {"J_Bip_R_Shoulder", scenes::kBatArm.shoulder}, {"J_Bip_R_UpperArm", scenes::kBatArm.elbow},
        {"J_Bip_R_Hand", scenes::kBatArm.hand},         {"J_Bip_L_UpperArm", scenes::kOtherArm.shoulder},
        {"J_Bip_L_LowerArm", scenes::kOtherArm.elbow},  {"J_Bip_L_Hand", scenes::kOtherArm.hand}};
    for (const Bone& b : bones) {
        SCOPED_TRACE(b.name);
        SceneObject* o = h->findDescendant(b.name);
        ASSERT_NE(o, nullptr);
        const platform::Vec3 at = o->transform().position();
        EXPECT_NEAR(at.x, b.expected.x, 1e-5f);
        EXPECT_NEAR(at.y, b.expected.y, 1e-5f);
        EXPECT_NEAR(at.z, b.expected.z, 1e-5f);
    }
    // A reach brings the hand where it was asked to go.
    const platform::Vec3 goal{0.02f, 0.6f, 0.36f};
    const scenes::ArmTurns t = scenes::reach(scenes::kBatArm, goal, {-0.35f, -1, -0.2f});
    const platform::Quat q1 = platform::Quat::euler(t.shoulder);
    const platform::Vec3 elbow = scenes::kBatArm.shoulder + q1 * (scenes::kBatArm.elbow - scenes::kBatArm.shoulder);
    const platform::Vec3 hand = elbow + t.forearm * (scenes::kBatArm.hand - scenes::kBatArm.elbow);
    EXPECT_NEAR((hand - goal).magnitude(), 0.0f, 1e-3f);
}

TEST(Figures, AtHomeBothHandsHoldTheBatUpAtHerChest) {
    // The home screen, the profile and the ending's ballpark pose her arms by a reach for the
    // bat's handle: both hands on it, at her chest (well above her hips), the bat pointing up
    // (on her shoulder at ease, high in a cheer).
    struct Case {
        const char* scene;
        bool cheer;
    };
    for (const Case& c : {Case{"StartingScene", false}, Case{"StartingScene", true}, Case{"ProfileScene", false},
                          Case{"MainSceneEnd2", false}}) {
        SCOPED_TRACE(std::string(c.scene) + (c.cheer ? " cheering" : " at ease"));
        auto engine = sceneEngine(c.scene);
        SceneObject* h = engine->find("Humanoid");
        ASSERT_NE(h, nullptr);
        if (c.cheer) h->getComponent<platform::Animator>()->setBool("Joy", true);
        for (int i = 0; i < 40; ++i) engine->frame();
        const platform::Transform& her = h->transform();
        SceneObject* lower = h->child(scenes::kSwingBonePath);
        SceneObject* upper = h->findDescendant("J_Bip_L_Hand");
        ASSERT_NE(lower, nullptr);
        ASSERT_NE(upper, nullptr);
        const platform::Vec3 grip = her.inverseTransformPoint(lower->transform().position());
        const platform::Vec3 other = her.inverseTransformPoint(upper->transform().position());
        const platform::Vec3 bat = her.inverseTransformDirection(lower->transform().forward());
        const float hips = her.inverseTransformPoint(h->child("Root/J_Bip_C_Hips")->transform().position()).y;
        // The other hand on the handle, just above the lower one.
        const float along = platform::Vec3::dot(other - grip, bat);
        EXPECT_GT(along, 0.03f);
        EXPECT_LT(along, 0.15f);
        EXPECT_LT((other - grip - bat * along).magnitude(), 0.03f);
        for (const platform::Vec3& hand : {grip, other}) {
            EXPECT_GT(hand.y - hips, 0.15f) << "a hand at her hips";
            EXPECT_LT(hand.y - hips, 0.5f) << "a hand over her head";
            EXPECT_GT(hand.z, 0.2f) << "a hand behind her front";
        }
        EXPECT_GT(bat.y, 0.5f) << "the bat points up";
        platform::StaticFields::resetAll();
    }
}

// Vertices that follow both a bone and the bone it hangs from, each by a fifth or more.
int sharedBy(const SkinnedMesh& skin, const std::string& a, const std::string& b) {
    int ia = -1, ib = -1;
    for (std::size_t j = 0; j < skin.jointCount(); ++j) {
        if (skin.joint(j)->name() == a) ia = static_cast<int>(j);
        if (skin.joint(j)->name() == b) ib = static_cast<int>(j);
    }
    if (ia < 0 || ib < 0) return 0;
    const auto& d = *skin.data();
    int n = 0;
    for (std::size_t v = 0; v < d.vertexCount(); ++v) {
        const float* f = d.vertices.data() + v * platform::SkinnedMeshData::kFloatsPerVertex;
        float wa = 0, wb = 0;
        for (int k = 0; k < 4; ++k) {
            wa += static_cast<int>(f[6 + k]) == ia ? f[10 + k] : 0;
            wb += static_cast<int>(f[6 + k]) == ib ? f[10 + k] : 0;
        }
        n += wa >= 0.2f && wb >= 0.2f;
    }
    return n;
}

TEST(Figures, WhereJointsBendAVertexFollowsTwoBones) {
    auto engine = sceneEngine("MainScene");
    struct Joint {
        const char* figure;
        const char* mesh;
        const char* upper;
        const char* lower;
    };
    const Joint joints[] = {
        {"Humanoid", "Body", "J_Bip_L_UpperLeg", "J_Bip_L_LowerLeg"},
        {"Humanoid", "Body", "J_Bip_R_UpperLeg", "J_Bip_R_LowerLeg"},
        {"Humanoid", "Body", "J_Bip_R_Shoulder", "J_Bip_R_UpperArm"},
        {"Humanoid", "Body", "J_Bip_R_UpperArm", "J_Bip_R_LowerArm"},
        {"Humanoid", "Body", "J_Bip_L_UpperArm", "J_Bip_L_LowerArm"},
        {"Humanoid", "Body", "J_Bip_C_Hips", "J_Bip_L_UpperLeg"},
        {"Humanoid", "Body", "J_Bip_C_UpperChest", "J_Bip_C_Neck"},
        {"Humanoid", "uniform", "J_Bip_C_UpperChest", "J_Bip_R_Shoulder"},
        {"Humanoid", "Skirt", "J_Bip_C_Hips", "J_Bip_R_UpperLeg"},
        {"Humanoid2", "Body", "J_Bip_C_Chest", "J_Bip_R_UpperArm"},
        {"Humanoid2", "Body", "J_Bip_C_Hips", "J_Bip_L_UpperLeg"},
    };
    for (const Joint& j : joints) {
        SCOPED_TRACE(std::string(j.figure) + " " + j.mesh + ": " + j.upper + " / " + j.lower);
        SceneObject* mesh = engine->find(j.figure)->child(j.mesh);
        ASSERT_NE(mesh, nullptr);
        auto* skin = mesh->getComponent<SkinnedMesh>();
        ASSERT_NE(skin, nullptr);
        EXPECT_GT(sharedBy(*skin, j.upper, j.lower), 8);
    }
    platform::StaticFields::resetAll();
}

}  // namespace
