// The batting-stage builder: what every stage in the build has for its behaviours to find, a
// small world of the test's own built with its look and its hooks at their points, the catch
// floor under a world smaller than a hit, and the bot playing such a stage to its result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/stage/AutoPlayer.h"
#include "game/stage/Ball.h"
#include "game/stage/BallCamera.h"
#include "game/stage/ExtraStageDriver.h"
#include "game/stage/GameManager.h"
#include "game/stage/StageTuning.h"
#include "game/state/StageTable.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticFields.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/setup/EngineSetup.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "scenes/kit/SceneKit.h"
#include "scenes/kit/SceneRegistry.h"
#include "scenes/sounds/SoundBank.h"
#include "scenes/stages/StageBuilder.h"

namespace {

using platform::SceneObject;
using platform::Vec3;
using scenes::StageParts;

std::unique_ptr<platform::Engine> stageEngine() {
    using platform::Systems;
    auto e = platform::EngineSetup::headless().with(~(Systems::Backend | Systems::Render)).build();
    scenes::registerAll(*e);
    return e;
}

constexpr platform::Color kDusk{0.9f, 0.5f, 0.2f, 1};

// A stage of the test's own under a stage's scene name: a patch of sand with three huts on
// it, smaller than any good hit, and every hook noting when it ran and what it found built.
struct SmallStage {
    static constexpr const char* kScene = "MainScene3";
    std::vector<std::string> steps;

    scenes::StageWorld world() {
        scenes::StageWorld w;
        w.look = {.skyTop = kDusk,
                  .skyBottom = {1, 0.8f, 0.5f, 1},
                  .fog = {0.95f, 0.75f, 0.5f, 1},
                  .fogDensity = 0.004f,
                  .ground = {0.85f, 0.7f, 0.4f, 1}};
        w.ground = {.centre = {0, 0, 30}, .size = {60, 60}};
        w.resources = [this](platform::Engine& e, StageParts& p) {
            steps.push_back(p.driver ? "resources after the driver" : "resources");
            scenes::kit::prefab(e, "Tumbleweed", [](platform::Engine& en) { return en.createObject("Tumbleweed"); });
        };
        w.characters = [this](platform::Engine& e, StageParts& p) {
            const bool ready = p.heroine && p.pitcher && p.ball && p.ball->getComponent<game::Ball>() && !p.mainCamera;
            steps.push_back(ready ? "characters" : "characters out of place");
            e.createObject("Robot");
        };
        w.cameras = [this](platform::Engine&, StageParts& p) {
            steps.push_back(p.ballCamera && p.faceCamera ? "cameras" : "cameras out of place");
            p.ballCamera->farClip = 2000;
        };
        w.build = [this](platform::Engine& e, StageParts& p) {
            steps.push_back(p.ballCamera ? "build" : "build out of place");
            for (int i = 0; i < 3; ++i) {
                SceneObject* hut = e.createObject("civilian_hut_" + std::to_string(i));
                hut->transform().setPosition({-10.0f + 10.0f * static_cast<float>(i), 2, 40});
                hut->addComponent<platform::BoxCollider>(Vec3{4, 4, 4});
            }
        };
        return w;
    }

    void registerIn(platform::Engine& e) {
        e.registerScene(kScene, [this](platform::Engine& en) {
            scenes::buildStage(en, game::StageTable::forScene(kScene), world());
        });
    }
};

class StageBuilderTest : public ::testing::Test {
protected:
    void SetUp() override { platform::StaticFields::resetAll(); }
    void TearDown() override { platform::StaticFields::resetAll(); }
};

// What the driver, the ball, the cameras, the bot and the music look for, by name and path.
void expectEverythingABattingStageHas(platform::Engine& e, const game::StageTable::Row& stage) {
    // The extra stage's own driver and ball stand in for the stage driver and the stage ball.
    if (stage.extraDriver)
        ASSERT_NE(e.findComponent<game::ExtraStageDriver>("GameManager"), nullptr);
    else
        ASSERT_NE(e.findComponent<game::GameManager>("GameManager"), nullptr);
    SceneObject* canvas = e.find("Canvas");
    ASSERT_NE(canvas, nullptr);
    for (const char* name :
         {"TimeTMP", "LimitBallNumTMP", "DistanceTMP", "NumTMP", "FinishTMP", "SwingButton", "GoButton", "Slider",
          "Image", "RawImage", "RetireButton", "RetirePanel", "ImageCutin", "ImageCutinChar"})
        EXPECT_NE(canvas->child(name), nullptr) << "Canvas/" << name;
    EXPECT_EQ(canvas->child("LimitBallNumTMP")->getComponent<platform::Label>()->text(), "5");
    EXPECT_NE(e.find("Humanoid"), nullptr);
    ASSERT_NE(e.find("Humanoid")->findDescendant("Bat"), nullptr);
    EXPECT_NE(e.find("Humanoid")->findDescendant("Bat")->getComponent<platform::CapsuleCollider>(), nullptr);
    EXPECT_NE(e.findComponent<game::PitchedBall>("Humanoid2/Sphere"), nullptr);
    if (!stage.extraDriver) {
        EXPECT_NE(e.findComponent<game::Ball>("Humanoid2/Sphere"), nullptr);
    }
    EXPECT_NE(e.findComponent<platform::BoxCollider>("Ground"), nullptr);
    for (const char* cam : {"Main Camera", "StartingCamera", "Ball Camera", "Camera"})
        EXPECT_NE(e.find(cam) ? e.find(cam)->getComponent<platform::Camera>() : nullptr, nullptr) << cam;
    EXPECT_NE(e.findComponent<game::BallCamera>("Ball Camera"), nullptr);
    EXPECT_EQ(e.findComponent<platform::Camera>("Camera")->targetTexture, "FaceView");
    // The drawn bat shows in the batting view, never over her face in the face view.
    const SceneObject* batMesh = e.find("Humanoid")->findDescendant("BatMesh");
    ASSERT_NE(batMesh, nullptr);
    EXPECT_TRUE(e.findComponent<platform::Camera>("Main Camera")->drawsLayer(batMesh->layer()));
    EXPECT_FALSE(e.findComponent<platform::Camera>("Camera")->drawsLayer(batMesh->layer()));
    EXPECT_TRUE(
        e.findComponent<platform::Camera>("Camera")->drawsLayer(e.find("Humanoid")->findDescendant("Face")->layer()));
    auto* bgm = e.findComponent<platform::AudioSource>("BGM");
    ASSERT_NE(bgm, nullptr);
    EXPECT_EQ(bgm->clip, scenes::SoundBank::clip(stage.music)) << "the stage's music from its row";
}

TEST_F(StageBuilderTest, EveryStageInTheBuildHasWhatItsBehavioursFind) {
    int built = 0;
    for (const game::StageTable::Row& stage : game::StageTable::rows()) {
        auto e = stageEngine();
        if (!e->hasScene(stage.scene)) continue;
        SCOPED_TRACE(std::string(stage.scene));
        e->loadScene(stage.scene);
        e->frame();
        ASSERT_EQ(e->activeSceneName(), stage.scene);
        expectEverythingABattingStageHas(*e, stage);
        EXPECT_FALSE(e->log().contains("no row", "scene"));
        ++built;
    }
    EXPECT_GE(built, 1) << "stage 1 at least";
}

TEST_F(StageBuilderTest, AWorldGetsItsLookAndItsHooksRunInTheirPlaces) {
    auto e = stageEngine();
    SmallStage small;
    small.registerIn(*e);
    e->loadScene(SmallStage::kScene);
    e->frame();
    expectEverythingABattingStageHas(*e, game::StageTable::forScene(SmallStage::kScene));
    EXPECT_EQ(small.steps, (std::vector<std::string>{"resources", "characters", "cameras", "build"}));
    EXPECT_TRUE(e->hasPrefab("Tumbleweed"));
    EXPECT_NE(e->find("Robot"), nullptr);
    EXPECT_NE(e->find("civilian_hut_2"), nullptr);

    for (const char* name : {"Main Camera", "StartingCamera", "Ball Camera", "Camera"}) {
        SCOPED_TRACE(name);
        const SceneObject* o = e->find(name);
        const auto* cam = o->getComponent<platform::Camera>();
        ASSERT_TRUE(cam->sky.has_value());
        EXPECT_EQ(cam->skyColors().top, kDusk);
        EXPECT_EQ(cam->fog(), (platform::Color{0.95f, 0.75f, 0.5f, 1}));
        EXPECT_FLOAT_EQ(cam->fogPerUnit(), 0.004f);
    }
    EXPECT_FLOAT_EQ(e->findComponent<platform::Camera>("Ball Camera")->farClip, 2000) << "the cameras hook's tweak";
    const SceneObject* turf = e->find("Ground")->child("Turf");
    ASSERT_NE(turf, nullptr);
    EXPECT_EQ(turf->getComponent<platform::MeshRenderer>()->color, (platform::Color{0.85f, 0.7f, 0.4f, 1}));
    EXPECT_NEAR(turf->transform().lossyScale().x, 60, 1e-3f);
    EXPECT_NEAR(turf->transform().position().z, 30, 1e-3f);
}

// The ground's collider reaches past the farthest landing of the stage whatever the world
// draws: a hit that flies wide of the small patch still comes down, at the ground's level.
TEST_F(StageBuilderTest, TheCatchFloorCatchesWhatFliesPastASmallWorld) {
    auto e = stageEngine();
    SmallStage small;
    small.registerIn(*e);
    e->loadScene(SmallStage::kScene);
    e->frame();
    const game::StageTable::Row& stage = game::StageTable::forScene(SmallStage::kScene);
    const platform::Bounds floor = e->findComponent<platform::BoxCollider>("Ground")->bounds();
    const float far = game::tuning::farthestLanding(stage);
    EXPECT_LE(floor.min().x, -far);
    EXPECT_GE(floor.max().x, far);
    EXPECT_LE(floor.min().z, -far);
    EXPECT_GE(floor.max().z, far);
    EXPECT_NEAR(floor.max().y, 0, 1e-4f) << "the floor's top is the ground's level";

    auto* ball = e->findComponent<game::Ball>("Humanoid2/Sphere");
    auto* gm = e->findComponent<game::GameManager>("GameManager");
    gm->hitSlider->setValueWithoutNotify(1);
    ball->sceneObject().transform().setPosition({0.8f, 0.6f, 0.8f});
    ball->time = 1.0f;  // far too early: pulled hard to the side
    ball->onTriggerEnter(*e->find("Humanoid")->findDescendant("Bat")->getComponent<platform::CapsuleCollider>());
    for (int i = 0; i < 60 * 8 && !ball->isGround; ++i) e->frame();
    ASSERT_TRUE(ball->isGround);
    const Vec3 at = ball->sceneObject().transform().position();
    EXPECT_GT(std::fabs(at.x), 30) << "beyond the drawn patch";
    EXPECT_NEAR(at.y, 0, 1.0f);
}

// Every row of the sideways table, with the slider at each of its steps, in every stage of
// the build: the batted ball is done within its longest flight, landed (or stopped by a big
// target, which ends it too). The rows the bat can reach land on the drawn ground; the others,
// far wide, on the catch floor beyond it. A ball that never lands would hold the play until
// its time runs out. (The extra stage's ball, which has its own hit, is tested the same way
// in tests/game/special/ExtraStageTest.cpp.)
TEST_F(StageBuilderTest, InEveryStageEveryBattedBallComesDown) {
    const float rows[] = {1.0f, 1.6f, 1.8f, 1.95f, 2.1f, 2.3f, 2.45f, 2.6f, 2.75f, 2.9f, 3.1f, 3.25f, 3.4f, 4.0f, 5.0f};
    for (const game::StageTable::Row& stage : game::StageTable::rows()) {
        auto e = stageEngine();
        if (!e->hasScene(stage.scene) || stage.extraDriver) continue;
        SCOPED_TRACE(std::string(stage.scene));
        platform::StaticFields::resetAll();
        e->loadScene(stage.scene);
        e->frame();
        auto* ball = e->findComponent<game::Ball>("Humanoid2/Sphere");
        auto* gm = e->findComponent<game::GameManager>("GameManager");
        SceneObject* bat = e->find("Humanoid")->findDescendant("Bat");
        ASSERT_TRUE(ball && gm && bat);
        auto* body = ball->sceneObject().getComponent<platform::Rigidbody>();
        gm->limitTime = 1e9f;  // the play goes on as long as the test needs
        const SceneObject* turf = e->find("Ground")->child("Turf");
        const float flight = game::tuning::longestFlight(stage);
        for (float t : rows)
            for (float v : {0.0f, 0.333f, 0.666f, 1.0f})
                for (int again = 0; again < 2; ++again) {  // two draws of the random parts
                    SCOPED_TRACE(testing::Message() << "t " << t << ", slider " << v);
                    ball->sceneObject().transform().setPosition(
                        {game::tuning::kReleasePoint.x, game::tuning::kReleasePoint.y, game::tuning::kHandPosition.z});
                    body->setVelocity({0, 0, -game::tuning::kPitchSpeed});
                    ball->time = t;
                    // The last stage's happy end would leave the stage after its third crush.
                    ball->happyFlag = false;
                    gm->hitSlider->setValueWithoutNotify(v);
                    ball->onTriggerEnter(*bat->getComponent<platform::CapsuleCollider>());
                    ASSERT_TRUE(ball->hitFlag);
                    auto done = [&] { return ball->isGround || ball->isInvoking("DestCamera") || !ball->hitFlag; };
                    int frames = 0;
                    for (; !done() && frames < static_cast<int>((flight + 0.5f) * 60); ++frames) e->frame();
                    ASSERT_TRUE(done()) << "still flying after " << static_cast<float>(frames) / 60 << " s";
                    const Vec3 at = ball->sceneObject().transform().position();
                    if (ball->isGround) {
                        // Within the two physics steps its fall takes to be reported (a unit
                        // at most, but for stronger hits that come down faster).
                        const float sink =
                            std::fmax(1.0f, 2 * game::tuning::kPhysicsStep * game::tuning::maxUpSpeed(stage));
                        EXPECT_NEAR(at.y, 0, sink) << "it comes down on the ground's level";
                    }
                    const bool batsRow =
                        t > game::AutoPlayer::kWindows.front().from && t <= game::AutoPlayer::kWindows.back().to;
                    if (ball->isGround && batsRow && turf) {
                        const Vec3 centre = turf->transform().position(), half = turf->transform().lossyScale() * 0.5f;
                        EXPECT_LT(std::fabs(at.x - centre.x), half.x) << "the bat's rows land on the drawn ground";
                        EXPECT_LT(std::fabs(at.z - centre.z), half.z);
                    }
                    // Straight back to the next pitch.
                    ball->cancelInvoke();
                    if (ball->hitFlag) ball->DestCamera();
                    gm->ballNum = game::GameManager::kBalls;
                }
        EXPECT_EQ(e->activeSceneName(), stage.scene);
    }
}

// Where the stage tuning says the balls come down is where they do: at the slider's top step,
// on a flat field with nothing in the way, every row the bat can reach lands in its fan (the
// sweet spot's home runs on the line, the early and late sweet spots' to the sides, the mistimed
// hits wide), or within a landing's reach of it.
TEST_F(StageBuilderTest, TheBallsComeDownWhereTheStageTuningSaysTheyDo) {
    namespace t = game::tuning;
    // How far (x, z) lies from the fan: from the point of the fan nearest in angle and distance.
    auto offFan = [](const t::LandingFan& fan, float x, float z) {
        const float r = std::hypot(x, z), side = x < 0 ? -1.0f : 1.0f;
        const float angle = std::atan2(std::fabs(x), z) / platform::kDeg2Rad;
        const float a = std::clamp(angle, fan.fromDegrees, fan.toDegrees) * platform::kDeg2Rad;
        const float d = std::clamp(r, fan.nearest, fan.farthest);
        return std::hypot(x - side * d * std::sin(a), z - d * std::cos(a));
    };
    const game::StageTable::Row& stage = game::StageTable::row(1);
    const float reach = t::crushReach(stage);
    int landed = 0;
    for (unsigned seed : {1u, 2u, 3u}) {
        auto e = platform::EngineSetup::headless()
                     .with(~(platform::Systems::Backend | platform::Systems::Render))
                     .seed(seed)
                     .build();
        scenes::registerAll(*e);
        e->registerScene("Field", [&stage](platform::Engine& en) {
            scenes::StageWorld field;
            field.build = [](platform::Engine&, StageParts&) {};
            scenes::buildStage(en, stage, field);
        });
        e->loadScene("Field");
        e->frame();
        auto* ball = e->findComponent<game::Ball>("Humanoid2/Sphere");
        auto* gm = e->findComponent<game::GameManager>("GameManager");
        SceneObject* bat = e->find("Humanoid")->findDescendant("Bat");
        ASSERT_TRUE(ball && gm && bat);
        auto* body = ball->sceneObject().getComponent<platform::Rigidbody>();
        gm->limitTime = 1e9f;
        gm->hitSlider->setValueWithoutNotify(1);
        for (const game::AutoPlayer::Window& w : game::AutoPlayer::kWindows)
            for (float time = w.from + 0.01f; time < w.to; time += 0.03f) {
                const std::string_view name = w.name;
                const t::LandingFan& fan = name == "sweet"                   ? t::kHomeRunLine
                                           : name.find("sweet") != name.npos ? t::kSideSweetSpotFan
                                                                             : t::kMistimedFan;
                ball->sceneObject().transform().setPosition(
                    {t::kReleasePoint.x, t::kReleasePoint.y, t::kHandPosition.z});
                body->setVelocity({0, 0, -t::kPitchSpeed});
                ball->time = time;
                ball->onTriggerEnter(*bat->getComponent<platform::CapsuleCollider>());
                for (int i = 0; i < 60 * 8 && !ball->isGround; ++i) e->frame();
                ASSERT_TRUE(ball->isGround) << name << " " << time;
                const Vec3 at = ball->sceneObject().transform().position();
                EXPECT_LE(offFan(fan, at.x, at.z), reach)
                    << name << " at " << time << " came down at " << at.x << ", " << at.z;
                ++landed;
                ball->cancelInvoke();
                ball->DestCamera();
                gm->ballNum = game::GameManager::kBalls;
            }
    }
    EXPECT_GT(landed, 150) << "every row, three draws of the random parts";
}

// The bot reads only what the builder makes: it plays a stage it has never seen to its end.
TEST_F(StageBuilderTest, TheBotPlaysAnyBuiltStageToItsResult) {
    auto e = stageEngine();
    SmallStage small;
    small.registerIn(*e);
    e->loadScene(SmallStage::kScene);
    platform::Handle<game::AutoPlayer> bot(game::AutoPlayer::attach(*e, {.window = "sweet", .power = 1.0f}));
    for (int i = 0; i < 60 * 150 && e->activeSceneName() != "ResultScene"; ++i) e->frame();
    EXPECT_EQ(e->activeSceneName(), "ResultScene");
    ASSERT_TRUE(bot);
    EXPECT_EQ(bot->pitchesRequested, 5);
    EXPECT_EQ(bot->meetTimes.size(), 5u);
    EXPECT_EQ(game::GameManager::homerunNum.get(), 5);
    EXPECT_GT(game::GameManager::highDistance.get(), 300);
}

}  // namespace
