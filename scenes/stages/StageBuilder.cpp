#include "scenes/stages/StageBuilder.h"

#include <string>
#include <utility>

#include "game/settings/AspectCamera.h"
#include "game/stage/BallCamera.h"
#include "game/stage/ButtonGo.h"
#include "game/stage/ButtonRetire.h"
#include "game/stage/DownBUtton.h"
#include "game/stage/GameManager.h"
#include "game/stage/Hemanoid.h"
#include "game/stage/KeyboardControls.h"
#include "game/stage/PlayCallouts.h"
#include "game/stage/PowerSlider.h"
#include "game/stage/SoundSwing.h"
#include "game/stage/StageTuning.h"
#include "game/stage/SwingButton.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "scenes/characters/Characters.h"
#include "scenes/kit/SceneKit.h"
#include "scenes/sounds/SoundBank.h"
#include "scenes/stages/StageBall.h"
#include "scenes/stages/StageLayers.h"
#include "scenes/stages/extra/ExtraStageParts.h"

namespace scenes {

using platform::Color;
using platform::Engine;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

namespace {

platform::Label* label(Engine& e, const char* name, SceneObject* parent, Vec2 center, Vec2 size, std::string text,
                       float fontSize = 64) {
    return kit::label(e, parent, name, center, size, std::move(text), fontSize);
}

platform::Button* button(Engine& e, const char* name, SceneObject* parent, Vec2 center, Vec2 size, Color colour,
                         const std::string& caption) {
    return kit::button(e, parent, name, center, size, caption, {"Button", colour, 40})
        ->getComponent<platform::Button>();
}

// Press feedback on a button of the 235 x 58 family.
void pressFeedback(platform::Button* b) {
    auto* feedback = b->sceneObject().addComponent<game::DownBUtton>();
    platform::Handle<game::DownBUtton> h(feedback);
    b->onPointerDown.addListener([h] {
        if (h) h->OnPushDown();
    });
    b->onPointerUp.addListener([h] {
        if (h) h->OnPushUp();
    });
    b->onPointerExit.addListener([h] {
        if (h) h->OnPointerExit();
    });
}

void retireButton(platform::Button* b) {
    platform::Handle<game::ButtonRetire> h(b->sceneObject().addComponent<game::ButtonRetire>());
    b->onClick.addListener([h] {
        if (h) h->OnClick();
    });
}

// Text over the play reads over any picture: a dark outline and a shadow (docs/art.md).
constexpr Color kTextEdge{0.06f, 0.05f, 0.12f, 0.9f};

platform::Label* hudLabel(Engine& e, const char* name, SceneObject* parent, Vec2 center, Vec2 size, std::string text,
                          float fontSize) {
    platform::Label* l = label(e, name, parent, center, size, std::move(text), fontSize);
    l->setOutline(kTextEdge, fontSize >= 60 ? 5 : 3);
    l->setRaycastTarget(false);
    return l;
}

// The callouts of the play (game/stage/PlayCallouts): the timing grade, a strike or a miss,
// and the "+1"s of the crushes. Laid under the HUD, so none of them covers the numbers.
void buildCallouts(Engine& e, SceneObject* canvas) {
    const float W = platform::Canvas::kReferenceWidth;
    const float H = platform::Canvas::kReferenceHeight;
    SceneObject* callouts = kit::fill(e, canvas, "Callouts");
    hudLabel(e, "TimingText", callouts, {W / 2, H * 0.58f}, {1000, 200}, "", 130)->setOutline(kTextEdge, 8);
    for (int i = 0; i < game::PlayCallouts::kPopups; ++i) {
        auto* plus =
            hudLabel(e, ("PlusOne" + std::to_string(i)).c_str(), callouts, {W / 2, H / 2}, {220, 110}, "+1", 76);
        plus->setColor({1, 0.92f, 0.3f, 1});
    }
    callouts->addComponent<game::PlayCallouts>();
}

// The HUD, the batting controls, the face view, the retire panel and the home-run cut-in.
SceneObject* buildCanvas(Engine& e) {
    SceneObject* canvas = kit::canvas(e);
    const float W = platform::Canvas::kReferenceWidth;
    const float H = platform::Canvas::kReferenceHeight;
    buildCallouts(e, canvas);

    hudLabel(e, "TimeTMP", canvas, {170, H - 90}, {300, 100},
             std::to_string(static_cast<int>(game::GameManager::kLimitTime)), 80);
    hudLabel(e, "LimitBallNumTMP", canvas, {W - 170, H - 90}, {300, 100}, std::to_string(game::GameManager::kBalls),
             80);
    hudLabel(e, "DistanceTMP", canvas, {W / 2, H - 90}, {400, 100}, "0", 80);
    hudLabel(e, "NumTMP", canvas, {W / 2, H - 190}, {400, 80}, "0", 56);
    // Captions over the numbers, for a player who does not know them yet; and the crush
    // count under the distance.
    const Color caption{1, 0.9f, 0.6f, 1};
    hudLabel(e, "TimeCaption", canvas, {170, H - 28}, {300, 44}, "TIME", 32)->setColor(caption);
    hudLabel(e, "DistanceCaption", canvas, {W / 2, H - 28}, {400, 44}, "DISTANCE (m)", 32)->setColor(caption);
    hudLabel(e, "BallsCaption", canvas, {W - 170, H - 28}, {300, 44}, "BALLS", 32)->setColor(caption);
    hudLabel(e, "CrushCaption", canvas, {W / 2, H - 242}, {400, 40}, "CRUSHES", 28)->setColor(caption);
    auto* finish = hudLabel(e, "FinishTMP", canvas, {W / 2, H / 2 + 200}, {900, 200}, "FINISH!", 140);
    finish->setColor({1, 0.85f, 0.1f, 1});
    finish->setOutline(kTextEdge, 8);
    finish->setEnabled(false);  // shown when the play ends

    // Batting controls: swing on the right under the thumb, Go on the left, the power slider
    // up the left edge.
    auto* swing = button(e, "SwingButton", canvas, {W - 230, 300}, {360, 360}, {0.9f, 0.3f, 0.25f, 1}, "SWING");
    platform::Handle<game::SwingButton> swingH(swing->sceneObject().addComponent<game::SwingButton>());
    swing->onClick.addListener([swingH] {
        if (swingH) swingH->OnClick();
    });

    auto* go = button(e, "GoButton", canvas, {250, 300}, {235, 58}, {0.2f, 0.7f, 0.3f, 1}, "GO");
    platform::Handle<game::ButtonGo> goH(go->sceneObject().addComponent<game::ButtonGo>());
    go->onClick.addListener([goH] {
        if (goH) goH->OnClick();
    });
    pressFeedback(go);

    SceneObject* sliderObj = kit::control(e, canvas, "Slider", {110, 900}, {90, 700});
    sliderObj->addComponent<platform::Image>("SliderBack")->setColor({0.15f, 0.15f, 0.2f, 0.8f});
    auto* slider = sliderObj->addComponent<platform::Slider>();
    slider->setDirection(platform::Slider::Direction::BottomToTop);
    platform::Handle<game::PowerSlider> powerH(sliderObj->addComponent<game::PowerSlider>());
    slider->onValueChanged.addListener([powerH](float) {
        if (powerH) powerH->MoveBar();
    });
    // A first hint beside the slider's top: a child of the slider, so it comes and goes with
    // the controls.
    SceneObject* hint = kit::control(e, sliderObj, "HintPanel", {275, 780}, {430, 130});
    auto* hintBack = hint->addComponent<platform::Image>("Panel");
    hintBack->setColor({0, 0, 0, 0.55f});
    hintBack->setRaycastTarget(false);
    auto* hintText = label(e, "HintText", hint, {215, 65}, {400, 120}, "push the power up, press GO, then SWING!", 38);
    hintText->setColor({1, 1, 0.85f, 1});
    hintText->setRaycastTarget(false);

    // The batter's face view, top right: a frame and the picture the face camera draws.
    SceneObject* frame = kit::control(e, canvas, "Image", {W - 190, H - 420}, {330, 330});
    frame->addComponent<platform::Image>("FaceFrame");
    SceneObject* face = kit::control(e, canvas, "RawImage", {W - 190, H - 420}, {300, 300});
    face->addComponent<platform::Image>("FaceView");

    auto* retire = button(e, "RetireButton", canvas, {170, H - 230}, {235, 58}, {0.4f, 0.4f, 0.45f, 1}, "RETIRE");
    retireButton(retire);
    pressFeedback(retire);
    SceneObject* panel = kit::control(e, canvas, "RetirePanel", {W / 2, H / 2}, {900, 600});
    panel->addComponent<platform::Image>("Panel")->setColor({0, 0, 0, 0.85f});
    label(e, "Text", panel, {450, 420}, {800, 150}, "リタイアしますか？", 64);
    retireButton(button(e, "RetireYesButton", panel, {250, 150}, {300, 120}, {0.8f, 0.25f, 0.2f, 1}, "YES"));
    retireButton(button(e, "RetireNoButton", panel, {650, 150}, {300, 120}, {0.3f, 0.5f, 0.8f, 1}, "NO"));

    // Home-run cut-in: a band across the middle and the heroine's picture waiting to its right.
    SceneObject* band = kit::control(e, canvas, "ImageCutin", {W / 2, H / 2}, {W, 300});
    auto* bandImage = band->addComponent<platform::Image>("CutinBand");
    bandImage->setEnabled(false);
    bandImage->setRaycastTarget(false);
    SceneObject* character = kit::control(e, canvas, "ImageCutinChar", {W / 2 + 1400, H / 2}, {600, 600});
    auto* charImage = character->addComponent<platform::Image>("CutinHeroine");
    charImage->setEnabled(false);
    charImage->setRaycastTarget(false);
    // Over the cut-in while its band shows (game/stage/PlayCallouts).
    // Between the band and the face view, touching neither.
    auto* homeRun = hudLabel(e, "HomeRunText", canvas, {W / 2, H / 2 + 290}, {1060, 220}, "HOME RUN!", 170);
    homeRun->setColor({1, 0.88f, 0.2f, 1});
    homeRun->setOutline({0.55f, 0.08f, 0.05f, 1}, 10);
    homeRun->setEnabled(false);
    return canvas;
}

// "Ground": the drawn ground as a child, the catch floor as its collider.
SceneObject* buildGround(Engine& e, const game::StageTable::Row& stage, const StageWorld& world) {
    // A slab this thick cannot be crossed between two physics steps by any falling ball.
    constexpr float kThickness = 10.0f;
    const StageGround& g = world.ground;
    SceneObject* ground = e.createObject("Ground");
    ground->transform().setPosition({g.centre.x, g.centre.y - 0.5f, g.centre.z});
    // Around the batter, out past the farthest landing; the top stays at the ground's level.
    const float reach = 2 * (game::tuning::farthestLanding(stage) + 50);
    auto* floor = ground->addComponent<platform::BoxCollider>(Vec3{reach, kThickness, reach});
    floor->setCenter({-g.centre.x, 0.5f - kThickness / 2, -g.centre.z});
    if (g.drawn) {
        SceneObject* turf = e.createObject("Turf", ground);
        turf->transform().setLocalScale({g.size.x, 1, g.size.y});
        turf->addComponent<platform::MeshRenderer>(platform::Primitive::Box, world.look.ground)->outline = false;
    }
    return ground;
}

void applyLook(platform::Camera* cam, const StageLook& look) {
    if (!cam) return;
    cam->clearColor = look.fog;
    cam->sky = platform::Camera::Sky{look.skyTop, look.skyBottom};
    cam->fogColor = look.fog;
    cam->fogDensity = look.fogDensity;
}

void run(const StageHook& hook, Engine& e, StageParts& parts) {
    if (hook) hook(e, parts);
}

}  // namespace

void buildStage(Engine& e, const game::StageTable::Row& stage, const StageWorld& world) {
    StageParts parts{stage};
    // The stage's layers before anything enters the world: debris never meets the ball. And
    // debris blocks fall onto the ground and the targets but through one another: a crush
    // drops up to 200 of them in one place, and a heap that size would cost the physics more
    // than everything else in the frame together.
    StageLayers::apply(e);
    if (auto* physics = e.system<platform::PhysicsWorld>())
        physics->setLayerCollision(StageLayers::kDebris, StageLayers::kDebris, false);
    run(world.resources, e, parts);

    // The driver. Its forward points from the batter to the pitcher: the throw is -10 x forward.
    // The extra stage has its own driver and ball.
    parts.driver = e.createObject("GameManager");
    parts.driver->addComponent<platform::AudioSource>()->playOnAwake = false;
    if (stage.extraDriver) {
        attachExtraDriver(e, parts.driver);
    } else {
        auto* driver = parts.driver->addComponent<game::GameManager>();
        driver->sound1 = SoundBank::clip("throw");
        driver->sound2 = SoundBank::clip("throwRobot");
    }

    parts.canvas = buildCanvas(e);
    e.createObject("KeyboardControls")->addComponent<game::KeyboardControls>();  // Space, Return, Up, Down
    parts.ground = buildGround(e, stage, world);

    parts.heroine = buildHeroine(e);
    if (auto* hemanoid = parts.heroine->getComponent<game::Hemanoid>()) hemanoid->sound1 = SoundBank::clip("shout");
    parts.pitcher = buildPitcher(e);
    parts.ball = parts.pitcher->child("Sphere");
    if (stage.extraDriver)
        attachExtraBall(e, parts.ball);
    else
        attachStageBall(e, parts.ball);
    run(world.characters, e, parts);

    // The batting view from behind the batter; the intro camera in front of her; the ball
    // camera (off until a hit); the face camera drawing into the face view.
    parts.mainCamera = kit::camera(e, "Main Camera", {0.8f, 2.4f, -5.0f}, {0.8f, 0.8f, 5.0f}, 0);
    // The intro camera stands off where she looks in the greeting, far enough to show her
    // whole, bat and all.
    parts.startingCamera = kit::camera(e, "StartingCamera", {3.3f, 1.5f, 2.6f}, {0.1f, 0.8f, -0.1f}, 1);
    parts.ballCamera = kit::camera(e, "Ball Camera", {0.8f, 20, -30}, {0.8f, 0, 0}, 2);
    parts.ballCamera->setEnabled(false);
    parts.ballCamera->sceneObject().addComponent<game::BallCamera>();
    // The cameras of the screen keep the game's 9 : 16 view, with bars on screens of other shapes.
    for (platform::Camera* cam : {parts.mainCamera, parts.startingCamera, parts.ballCamera})
        cam->sceneObject().addComponent<game::AspectCamera>();
    SceneObject* faceObj = e.createObject("Camera");
    // Face to face with her (she faces +x, her face is at about 1.44 m), from where the ball
    // puts the camera back after every ball (Ball::DestCamera), so the view is framed the same
    // before the first ball and after each: a little below her face, looking up at it. The
    // lens keeps the view centred on her face (a little above its middle, for a hat), from
    // there, from the flight framing of Ball::MoveFaceCamera and as she hops. The camera
    // stays a root object: the ball finds it as "Camera".
    faceObj->transform().setPosition(kFaceCameraPosition);
    faceObj->transform().setEulerAngles(kFaceCameraEuler);
    parts.faceCamera = faceObj->addComponent<platform::Camera>();
    parts.faceCamera->targetTexture = "FaceView";
    parts.faceCamera->fieldOfView = kFaceCameraFieldOfView;
    // The bat she holds up close in front of it is left out of the picture.
    parts.faceCamera->nearClip = 0.1f;
    parts.faceCamera->cullingMask = ~(1u << StageLayers::kHeld);
    if (SceneObject* head = parts.heroine->findDescendant("J_Bip_C_Head"))
        parts.faceCamera->keepCentred(head->child("Face"), kFaceAim);
    for (platform::Camera* cam : {parts.mainCamera, parts.startingCamera, parts.ballCamera, parts.faceCamera})
        applyLook(cam, world.look);
    run(world.cameras, e, parts);

    // Practice on a keyboard: the left arrow makes the swing's sound.
    SceneObject* practice = e.createObject("SwingSound");
    practice->addComponent<platform::AudioSource>()->playOnAwake = false;
    practice->addComponent<game::SoundSwing>()->sound1 = SoundBank::clip("swing");

    if (!stage.music.empty()) kit::music(e, std::string(stage.music).c_str());

    run(world.build, e, parts);
}

StageRegistration::StageRegistration(const char* scene, StageWorld (*world)())
    : registration(scene, [scene, world](Engine& e) {
          const game::StageTable::Row& stage = game::StageTable::forScene(scene);
          if (!stage.isStage())
              e.log().error("scene", std::string("\"") + scene + "\" has no row in the stage table; built as no stage");
          buildStage(e, stage, world());
      }) {}

}  // namespace scenes
