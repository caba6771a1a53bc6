// The face bridge: the heroine's animations and lip sync reach her expressions through the
// stand-by renderer it makes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/home/BlendShapeAnimationController.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/avatar/ExpressionProxy.h"
#include "platform/avatar/LipSync.h"
#include "platform/engine/Engine.h"
#include "platform/setup/EngineSetup.h"

namespace {

using namespace platform;
using game::BlendShapeAnimationController;

// A small heroine is built on a headless engine so that the tests can follow a value from an
// animation or a voice to her face. The bridge makes a renderer with one weight channel per
// expression; the animator or the lip sync writes those weights, and the bridge copies them to the
// expression proxy, which moves the mouth. A weight of 100 in a channel is a value of 1 in the
// proxy. The animator is added before the first frame, and what it keys reaches the proxy one
// frame after the channel.
struct Heroine {
    // Stands first because members are initialised in declaration order: the reference and the
    // objects below are taken from it, and it is destroyed after them.
    std::unique_ptr<Engine> owned =
        EngineSetup::headless().with(Systems::Animation | Systems::Audio | Systems::Avatar).build();
    Engine& engine = *owned;
    SceneObject* h = engine.createObject("Humanoid");
    SceneObject* mouth = engine.createObject("Mouth", h);
    ExpressionProxy* proxy = nullptr;
    Animator* anim = nullptr;
    BlendShapeAnimationController* bridge = nullptr;

    // `expressions`: clips moving the mouth up by their index in millimetres, so each shows.
    explicit Heroine(std::vector<std::string> expressions = {"Joy", "Surprised", "A", "O"}) {
        std::vector<ExpressionClip> clips;
        // Counting starts at one so that even the first expression moves the mouth: "Surprised" at
        // index 1 lifts it by 0.002, the height a test below expects.
        for (std::size_t i = 0; i < expressions.size(); ++i)
            clips.push_back({expressions[i], {{"Mouth", {0, 0.001f * static_cast<float>(i + 1), 0}, {}, {}}}});
        proxy = h->addComponent<ExpressionProxy>(std::move(clips));
        bridge = h->addComponent<BlendShapeAnimationController>();
    }
    // The animator comes with a controller whose clip keys `channel` to `value`.
    void animate(const char* channel, float value) {
        auto clip = AnimationClip::make("Key", 1.0f, true);
        clip->floatKey("", channel, 0, value);
        // Idle has no clip, so the channel is keyed just while Go is true; that lets a test start
        // and stop the animation.
        auto c = AnimatorController::make();
        c->addBool("Go");
        c->addState("Idle");
        c->addState("Key", clip);
        c->addTransition("Idle", "Key").whenTrue("Go");
        c->addTransition("Key", "Idle").whenFalse("Go");
        anim = h->addComponent<Animator>(c);
    }
};

TEST(FaceBridge, MakesOneEmptyChannelPerExpressionInTheAvatarsOrder) {
    Heroine f;
    f.engine.frame();
    ASSERT_TRUE(f.bridge->smr);
    EXPECT_EQ(f.bridge->shapes, (std::vector<std::string>{"Joy", "Surprised", "A", "O"}));
    const auto& mesh = f.bridge->smr->sharedMesh();
    ASSERT_EQ(mesh->blendShapeCount(), 4);
    EXPECT_EQ(mesh->blendShapeName(2), "A");
    EXPECT_EQ(mesh->vertexCount(), 0u) << "the stand-by renderer draws nothing";
    EXPECT_EQ(f.bridge->proxy.get(), f.proxy);

    // The empty list is spelled out, as leaving out the argument would give the four default
    // expressions. A renderer is still due, with no channels.
    Heroine none(std::vector<std::string>{});
    none.engine.runFrames(2);
    EXPECT_EQ(none.bridge->smr->blendShapeCount(), 0);
    EXPECT_TRUE(none.bridge->shapes.empty());
}

TEST(FaceBridge, AnAnimationKeyingAChannelSetsItsExpressionAndStoppingKeepsTheLastValues) {
    Heroine f;
    f.animate("Surprised", 100);
    f.engine.frame();  // the animator's first pose came after the bridge made its channels
    f.anim->setBool("Go", true);
    f.engine.frame();  // the animation keys the channel in the animation step...
    EXPECT_FLOAT_EQ(f.bridge->smr->getBlendShapeWeight(1), 100);
    f.engine.frame();  // ...and the bridge copies it in the next behaviour step
    EXPECT_FLOAT_EQ(f.proxy->value("Surprised"), 1);
    EXPECT_FLOAT_EQ(f.proxy->value("Joy"), 0);
    EXPECT_NEAR(f.mouth->transform().localPosition().y, 0.002f, 1e-6f) << "the face shows it";
    EXPECT_FALSE(f.engine.log().contains("no animated value")) << "the animator bound to the new channels";

    // This switches off the copying, not the animation: the weight falls back to 0 while the proxy
    // stays at 1 until the bridge is active again.
    f.bridge->isActive = false;
    f.anim->setBool("Go", false);
    f.engine.runFrames(3);
    EXPECT_FLOAT_EQ(f.bridge->smr->getBlendShapeWeight(1), 0);
    EXPECT_FLOAT_EQ(f.proxy->value("Surprised"), 1) << "not copying: the expressions keep their last values";
    f.bridge->isActive = true;
    f.engine.frame();
    EXPECT_FLOAT_EQ(f.proxy->value("Surprised"), 0);
}

TEST(FaceBridge, TheLipSyncIsPointedAtTheChannelsOnlyWhenAsked) {
    for (bool target : {true, false}) {
        SCOPED_TRACE(target);
        Heroine f;
        f.bridge->lipSyncTarget = target;
        auto* voice = f.h->addComponent<AudioSource>();
        voice->playOnAwake = false;
        SceneObject* other = f.engine.createObject("OtherFace");
        auto* otherRenderer = other->addComponent<SkinnedMeshRenderer>();
        auto* lips = f.engine.createObject("LipSync")->addComponent<LipSyncMorphTarget>();
        lips->setSource(voice);
        lips->setSkinnedMeshRenderer(otherRenderer);
        // Entries 0 and 4 name channels 2 and 3, which are "A" and "O" in the default list; -1
        // gives a mouth shape no channel.
        lips->visemeToBlendTargets = {2, -1, -1, -1, 3};
        // Off beforehand, so that finding it on shows the bridge did it; in the other round it has
        // to stay off.
        lips->setEnabled(false);
        f.engine.frame();
        EXPECT_EQ(lips->skinnedMeshRenderer(), target ? f.bridge->smr.get() : otherRenderer);
        EXPECT_EQ(lips->enabled(), target);
        if (!target) continue;

        // Her voice says "a": the lip sync writes channel 2, the bridge opens the mouth on "A".
        auto aah = AudioClip::generate("aah", 0.5, [](double t) {
            return static_cast<float>(0.2 * std::sin(6.2832 * 800 * t) + 0.2 * std::sin(6.2832 * 1200 * t));
        });
        voice->playOneShot(aah);
        f.engine.runFrames(8);
        EXPECT_GT(f.proxy->value("A"), 0.5f);
        EXPECT_LT(f.proxy->value("O"), 0.1f);
        // A second outlasts the half-second clip, so the voice is over by then.
        f.engine.runSeconds(1);
        EXPECT_EQ(f.proxy->value("A"), 0.0f) << "closed again after her voice";
    }
}

}  // namespace
