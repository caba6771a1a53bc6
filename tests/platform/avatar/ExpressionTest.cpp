// The expression proxy poses the face's parts from the weights; the blend-shape renderer keeps
// the channels that animations key by name.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/avatar/BlendShapeMesh.h"
#include "platform/avatar/ExpressionProxy.h"
#include "platform/avatar/SkinnedMeshRenderer.h"
#include "platform/engine/Engine.h"

namespace {

using namespace platform;

// These tests cover two ways of driving a face by named weights. ExpressionProxy adds up the
// weighted offsets of its clips and poses the face's parts relative to their rest pose.
// SkinnedMeshRenderer keeps one weight per channel of a BlendShapeMesh and moves the vertices by
// interpolating between the channel's frames. The last test joins the renderer to the animation
// system, where a clip's float key reaches a channel by its name.
void expectNear(Vec3 a, Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

// A head with an eye and a mouth, and the proxy on the avatar above it.
struct Face {
    // Members are initialised in the order they are declared, so the engine comes before the
    // objects made from it, and each parent before its children.
    Engine engine;
    SceneObject* avatar = engine.createObject("Humanoid");
    SceneObject* head = engine.createObject("J_Bip_C_Head", engine.createObject("Neck", avatar));
    SceneObject* eye = engine.createObject("LeftEye", head);
    SceneObject* mouth = engine.createObject("Mouth", head);
    ExpressionProxy* proxy = nullptr;

    Face() {
        eye->transform().setLocalPosition({0.05f, 0.15f, 0.1f});
        eye->transform().setLocalScale({0.04f, 0.06f, 0.03f});
        mouth->transform().setLocalPosition({0, 0.07f, 0.11f});
        mouth->transform().setLocalScale({0.05f, 0.02f, 0.02f});
        // The parts are posed before the proxy is added, so the pose it later restores is the one
        // set above. Each entry names a part, then gives its position offset, its rotation in
        // degrees and its scale change as a fraction of the rest scale. RightEye does not exist on
        // this face, which serves the missing-part checks.
        proxy = avatar->addComponent<ExpressionProxy>(std::vector<ExpressionClip>{
            {"Joy", {{"LeftEye", {0, 0.01f, 0}, {}, {0, -0.7f, 0}}, {"Mouth", {}, {}, {0.4f, 0, 0}}}},
            {"Blink", {{"LeftEye", {}, {}, {0, -0.9f, 0}}}},
            {"Angry", {{"Neck/J_Bip_C_Head/LeftEye", {}, {0, 0, 20}, {}}}},
            {"Gone", {{"RightEye", {0, 1, 0}, {}, {}}}}});
    }
};

TEST(ExpressionProxy, WeightsMoveThePartsAndMixAndZeroRestoresTheRestPose) {
    Face f;
    // Copied before any weight is set, as the later expectations are relative to the rest pose.
    const Vec3 eyeRest = f.eye->transform().localPosition();
    const Vec3 eyeScale = f.eye->transform().localScale();
    const Vec3 mouthScale = f.mouth->transform().localScale();

    // At weight 0.5 the eye rises by 0.5 * 0.01 = 0.005, its height scales by 1 - 0.5 * 0.7 =
    // 0.65, and the mouth's width by 1 + 0.5 * 0.4 = 1.2.
    f.proxy->setValue("Joy", 0.5f);
    expectNear(f.eye->transform().localPosition(), eyeRest + Vec3{0, 0.005f, 0}, "half a smile lifts the eye");
    expectNear(f.eye->transform().localScale(), {eyeScale.x, eyeScale.y * 0.65f, eyeScale.z}, "and narrows it");
    expectNear(f.mouth->transform().localScale(), {mouthScale.x * 1.2f, mouthScale.y, mouthScale.z}, "a wider mouth");

    // A blink on top of the smile: the offsets add; the scale never goes below nothing.
    f.proxy->setValue("Blink", 1);
    // The factor would be 1 - 0.35 - 0.9 = -0.25, which is held at 0 so that the eye does not turn
    // inside out.
    EXPECT_FLOAT_EQ(f.eye->transform().localScale().y, 0.0f);
    // Getting 0.65 back from a scale of 0 works only because the pose is computed anew from the
    // rest pose and the weights, not from the current scale.
    f.proxy->setValue("Blink", 0);
    expectNear(f.eye->transform().localScale(), {eyeScale.x, eyeScale.y * 0.65f, eyeScale.z}, "the smile stays");

    // A path below the avatar names the same part; rotations add to its rest rotation.
    f.proxy->setValue("Angry", 1);
    EXPECT_NEAR(f.eye->transform().localEulerAngles().z, 20.0f, 1e-3f);

    f.proxy->resetValues();
    // Compared exactly, not nearly: the stored rest values must come back without rounding left
    // over from the offsets.
    EXPECT_EQ(f.eye->transform().localPosition(), eyeRest);
    EXPECT_EQ(f.eye->transform().localScale(), eyeScale);
    EXPECT_EQ(f.mouth->transform().localScale(), mouthScale);
    EXPECT_NEAR(f.eye->transform().localRotation().w, 1.0f, 1e-6f);
}

TEST(ExpressionProxy, WeightsAreClampedAndBadNamesChangeNothing) {
    Face f;
    const std::uint64_t eyeVersion = f.eye->transform().worldVersion();
    f.proxy->setValue("Joy", 0);  // no change: nothing is written
    // The version counts changes to the transform, so an equal number shows that setting an
    // unchanged weight did not touch it.
    EXPECT_EQ(f.eye->transform().worldVersion(), eyeVersion);

    // Weights are held to 0..1, so 3 reads back as 1 and -1 as 0.
    f.proxy->setValue("Joy", 3);
    EXPECT_FLOAT_EQ(f.proxy->value("Joy"), 1.0f);
    f.proxy->setValue("Joy", -1);
    EXPECT_FLOAT_EQ(f.proxy->value("Joy"), 0.0f);
    // A NaN kept as a weight would spread into every sum it takes part in and so into the part's
    // transform.
    f.proxy->setValue("Joy", std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(f.proxy->value("Joy"), 0.0f);

    f.proxy->setValue("Wink", 1);
    // A second call with the same unknown name, to show that the warning is not repeated.
    f.proxy->setValue("Wink", 0.5f);
    EXPECT_FLOAT_EQ(f.proxy->value("Wink"), 0.0f);
    int said = 0;
    // Counts the matching entries, since contains() tells only whether there is at least one.
    for (const auto& l : f.engine.log().entries()) said += l.message.find("no expression 'Wink'") != std::string::npos;
    EXPECT_EQ(said, 1) << "logged once";

    // A clip whose part is missing: its weight is kept, the rest of the face is untouched.
    EXPECT_EQ(f.proxy->missingParts(), std::vector<std::string>{"RightEye"});
    f.proxy->setValue("Gone", 1);
    EXPECT_FLOAT_EQ(f.proxy->value("Gone"), 1.0f);
    EXPECT_TRUE(f.engine.log().contains("no face part 'RightEye'", "avatar"));

    // New clips: the face goes back to rest and every weight to 0.
    f.proxy->setValue("Joy", 1);
    f.proxy->setClips({});
    EXPECT_EQ(f.eye->transform().localScale(), (Vec3{0.04f, 0.06f, 0.03f}));
    EXPECT_FLOAT_EQ(f.proxy->value("Joy"), 0.0f);
}

TEST(BlendShapes, ChannelsByNameAndIndexFramesAndDeformation) {
    auto mesh = BlendShapeMesh::make({{0, 0, 0}, {1, 0, 0}});
    // Offsets are measured from the base vertex, not from the frame before: at weight 100 the
    // vertex is 3 up, not 1 + 3.
    EXPECT_TRUE(mesh->addBlendShapeFrame("Open", 50, {{0, 1, 0}, {0, 1, 0}}));
    EXPECT_TRUE(mesh->addBlendShapeFrame("Open", 100, {{0, 3, 0}, {0, 3, 0}}));
    EXPECT_TRUE(mesh->addBlendShapeFrame("Wide", 100, {{-1, 0, 0}, {1, 0, 0}}));
    EXPECT_FALSE(mesh->addBlendShapeFrame("Wide", 100)) << "a frame must come after the last";
    EXPECT_FALSE(mesh->addBlendShapeFrame("Bad", 100, {{0, 1, 0}})) << "one offset per vertex";
    EXPECT_FALSE(mesh->addBlendShapeFrame("Bad", 0));
    // Still two, so the refused frames of "Bad" have not left an empty channel behind.
    ASSERT_EQ(mesh->blendShapeCount(), 2);
    EXPECT_EQ(mesh->blendShapeName(1), "Wide");
    EXPECT_EQ(mesh->blendShapeName(7), "");

    Engine engine;
    auto* smr = engine.createObject("Face")->addComponent<SkinnedMeshRenderer>(mesh);
    EXPECT_EQ(smr->animatedChannel("Wide"), 1);
    EXPECT_EQ(smr->animatedChannel("Joy"), -1);
    smr->setBlendShapeWeight(0, 25);  // half of the first frame
    EXPECT_FLOAT_EQ(smr->deformedVertices()[0].y, 0.5f);
    smr->setBlendShapeWeight(0, 75);  // half way between the frames
    // Takes the index that animatedChannel gave for "Wide".
    smr->setAnimatedValue(1, 50);
    std::vector<Vec3> v = smr->deformedVertices();
    // Weight 75 lies midway between the frames at 50 and 100, so y = 1 + 0.5 * (3 - 1) = 2. Half
    // of Wide moves the same vertex from x = 1 to 1.5, as the channels add.
    EXPECT_FLOAT_EQ(v[1].y, 2.0f);
    EXPECT_FLOAT_EQ(v[1].x, 1.5f);
    smr->setBlendShapeWeight(9, 100);  // out of range: ignored
    EXPECT_FLOAT_EQ(smr->getBlendShapeWeight(9), 0.0f);

    // The face bridge's stand-by mesh: channels without vertices.
    auto standBy = BlendShapeMesh::make();
    // This channel reaches its full shape at weight 1, not 100.
    EXPECT_TRUE(standBy->addBlendShapeFrame("Joy", 1));
    smr->setSharedMesh(standBy);
    EXPECT_EQ(smr->blendShapeCount(), 1);
    // Channel 0 was at 75 on the old mesh; that weight must not carry over to an unrelated channel
    // with the same index.
    EXPECT_FLOAT_EQ(smr->getBlendShapeWeight(0), 0.0f) << "a new mesh starts at 0";
    EXPECT_TRUE(smr->deformedVertices().empty());
}

TEST(BlendShapes, AnAnimationKeyingAChannelSetsItsWeight) {
    Engine engine;
    engine.addSystem<AnimationSystem>();
    SceneObject* h = engine.createObject("Humanoid");
    auto mesh = BlendShapeMesh::make();
    for (const char* n : {"Joy", "Surprised"}) mesh->addBlendShapeFrame(n, 1);
    // The renderer sits on the same object as the Animator added below.
    auto* smr = h->addComponent<SkinnedMeshRenderer>(mesh);
    auto clip = AnimationClip::make("Joy", 1.0f, true);
    clip->floatKey("", "Joy", 0, 100);
    auto ctl = AnimatorController::make();
    // The only state, and no transition or play call is made, so the controller has to enter it by
    // itself.
    ctl->addState("Joy", clip);
    h->addComponent<Animator>(ctl);
    engine.frame();
    // The keyed value arrives unchanged although the channel's only frame is at 1; the stored
    // weight is not cut to the frame range.
    EXPECT_FLOAT_EQ(smr->getBlendShapeWeight(0), 100.0f);
    // A channel the clip does not key keeps its weight.
    EXPECT_FLOAT_EQ(smr->getBlendShapeWeight(1), 0.0f);
}

}  // namespace
