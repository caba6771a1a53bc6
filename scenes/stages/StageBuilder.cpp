#include "scenes/stages/StageBuilder.h"

#include <string>
#include <utility>

#include "game/settings/AspectCamera.h"
#include "game/stage/BallCamera.h"
#include "game/stage/BattingHint.h"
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
#include "game/stage/TimingCue.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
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

// A control of the press-feedback family (game::DownBUtton sets its size to 228 x 50 pressed and
// 235 x 58 at rest) drawn at `size`: its anchors span the rest of the size, so the feedback's
// sizes are what it adds to them and a press still shrinks it by 7 x 8.
void growWithAnchors(SceneObject* o, Vec2 center, Vec2 size) {
    const float W = platform::Canvas::kReferenceWidth;
    const float H = platform::Canvas::kReferenceHeight;
    const Vec2 span = (size - game::DownBUtton::kRestSize) * 0.5f;
    auto* rt = o->getComponent<platform::RectTransform>();
    rt->setAnchors({(center.x - span.x) / W, (center.y - span.y) / H},
                   {(center.x + span.x) / W, (center.y + span.y) / H});
    rt->setSizeDelta(game::DownBUtton::kRestSize);
    rt->setAnchoredPosition({0, 0});
}

// The timing cue (game/stage/TimingCue): the ring where the bat meets the pitch dead on and
// the ring that closes in on it. Under everything else on the canvas.
void buildTimingCue(Engine& e, SceneObject* canvas) {
    SceneObject* cue = kit::fill(e, canvas, "TimingCue");
    for (const char* name : {"Ring", "Closing"}) {
        SceneObject* o = kit::control(e, cue, name, {0, 0}, {game::TimingCue::kRingSize, game::TimingCue::kRingSize});
        auto* img = o->addComponent<platform::Image>(game::TimingCue::kRingPicture);
        img->setRaycastTarget(false);
        img->setEnabled(false);
    }
    cue->addComponent<game::TimingCue>();
}

// The power slider's four steps, each marked by a notch beside the track and labelled; the top
// one, the only one that can make a home run, in gold with a star. The track runs between the
// slider's insets (a fifth of its width, as the painter draws it).
void buildPowerSteps(Engine& e, SceneObject* slider, Vec2 size) {
    const float inset = std::min(size.x, size.y) * 0.2f;
    const Color gold{1, 0.85f, 0.2f, 1};
    struct Step {
        const char* name;
        float value;
        const char* text;
    };
    const Step steps[] = {{"Step0", 0, "1"}, {"Step1", 1.0f / 3, "2"}, {"Step2", 2.0f / 3, "3"}, {"Step3", 1, "MAX ★"}};
    for (const Step& st : steps) {
        const float y = inset + (size.y - 2 * inset) * st.value;
        const bool top = st.value == 1;
        SceneObject* notch = kit::control(e, slider, st.name, {size.x + 14, y}, {28, 18});
        auto* mark = notch->addComponent<platform::Image>("SliderStep");
        mark->setRaycastTarget(false);
        if (top) mark->setColor(gold);
        auto* text = hudLabel(e, "Label", notch, {28 + 72, 9}, {140, 60}, st.text, top ? 40 : 44);
        text->setAlignment(platform::TextAlignment::Left);
        if (top) text->setColor(gold);
    }
    auto* caption = hudLabel(e, "PowerCaption", slider, {size.x / 2, size.y + 62}, {200, 90}, "パワー\nPOWER", 30);
    caption->setColor({1, 0.9f, 0.6f, 1});
}

// A hint of the batting view (game/stage/BattingHint): a bubble with its words, Japanese over
// English, hidden until the behaviour shows it.
void hintBubble(Engine& e, SceneObject* hints, const char* name, Vec2 center, Vec2 size, const char* japanese,
                const char* english, float fontSize = 38) {
    SceneObject* bubble = kit::control(e, hints, name, center, size);
    bubble->addComponent<platform::Image>("HintBubble")->setRaycastTarget(false);
    auto* jp =
        label(e, "Text", bubble, {size.x / 2, size.y * 0.68f}, {size.x - 30, size.y * 0.45f}, japanese, fontSize);
    jp->setColor({1, 0.93f, 0.55f, 1});
    jp->setRaycastTarget(false);
    auto* en = label(e, "TextEnglish", bubble, {size.x / 2, size.y * 0.28f}, {size.x - 30, size.y * 0.4f}, english,
                     fontSize * 0.84f);
    en->setRaycastTarget(false);
    bubble->setActive(false);
}

void buildHints(Engine& e, SceneObject* canvas, const game::StageTable::Row& stage) {
    SceneObject* hints = kit::fill(e, canvas, "Hints");
    // Beside the batter above GO, then over SWING: each by the control it names, and neither
    // over her or the slider.
    hintBubble(e, hints, "GoHint", {645, 548}, {510, 136}, "パワーをえらんで GO！", "Set the power, then press GO");
    hintBubble(e, hints, "SwingHint", {820, 572}, {480, 136}, "輪が重なったら SWING！", "SWING as the rings meet");
    // Beside the slider's top step, which it is about, under the face view. The extra stage has
    // no home runs: its goal is the gate, which the two upper steps reach.
    if (stage.extraDriver)
        hintBubble(e, hints, "Lesson", {690, 1236}, {720, 150}, "ゲートへはパワー3かMAXでPERFECT!のみ",
                   "Only PERFECT! at 3 or MAX enters the gate", 34);
    else
        hintBubble(e, hints, "Lesson", {690, 1236}, {720, 150}, "ホームランはパワーMAX★でPERFECT!だけ",
                   "Only PERFECT! at MAX power makes a home run", 34);
    hints->addComponent<game::BattingHint>();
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

// The HUD, the batting controls with their hints, the timing cue, the face view, the retire
// panel and the home-run cut-in.
SceneObject* buildCanvas(Engine& e, const game::StageTable::Row& stage) {
    SceneObject* canvas = kit::canvas(e);
    const float W = platform::Canvas::kReferenceWidth;
    const float H = platform::Canvas::kReferenceHeight;
    buildTimingCue(e, canvas);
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
    hudLabel(e, "TimeCaption", canvas, {170, H - 28}, {320, 44}, "のこり時間 TIME", 32)->setColor(caption);
    hudLabel(e, "DistanceCaption", canvas, {W / 2, H - 28}, {420, 44}, "飛距離 DISTANCE (m)", 32)->setColor(caption);
    hudLabel(e, "BallsCaption", canvas, {W - 170, H - 28}, {320, 44}, "のこり球 BALLS", 32)->setColor(caption);
    hudLabel(e, "CrushCaption", canvas, {W / 2, H - 242}, {400, 40}, "破壊 CRUSHES", 28)->setColor(caption);
    auto* finish = hudLabel(e, "FinishTMP", canvas, {W / 2, H / 2 + 200}, {900, 200}, "FINISH!", 140);
    finish->setColor({1, 0.85f, 0.1f, 1});
    finish->setOutline(kTextEdge, 8);
    finish->setEnabled(false);  // shown when the play ends

    // Batting controls: swing on the right under the thumb, Go on the left, the power slider
    // up the left edge.
    auto* swing = button(e, "SwingButton", canvas, {W - 230, 300}, {360, 360}, {0.9f, 0.3f, 0.25f, 1}, "SWING");
    swing->sceneObject().child("Text")->getComponent<platform::Label>()->setFontSize(88);
    platform::Handle<game::SwingButton> swingH(swing->sceneObject().addComponent<game::SwingButton>());
    swing->onClick.addListener([swingH] {
        if (swingH) swingH->OnClick();
    });

    // GO, large under the left thumb; it keeps its centre, where scripts tap it.
    auto* go = button(e, "GoButton", canvas, {250, 300}, {380, 250}, {0.2f, 0.7f, 0.3f, 1}, "GO");
    growWithAnchors(&go->sceneObject(), {250, 300}, {380, 250});
    go->sceneObject().child("Text")->getComponent<platform::Label>()->setFontSize(130);
    platform::Handle<game::ButtonGo> goH(go->sceneObject().addComponent<game::ButtonGo>());
    go->onClick.addListener([goH] {
        if (goH) goH->OnClick();
    });
    pressFeedback(go);

    const Vec2 sliderSize{90, 700};
    SceneObject* sliderObj = kit::control(e, canvas, "Slider", {110, 900}, sliderSize);
    sliderObj->addComponent<platform::Image>("SliderBack")->setColor({0.15f, 0.15f, 0.2f, 0.8f});
    auto* slider = sliderObj->addComponent<platform::Slider>();
    slider->setDirection(platform::Slider::Direction::BottomToTop);
    platform::Handle<game::PowerSlider> powerH(sliderObj->addComponent<game::PowerSlider>());
    slider->onValueChanged.addListener([powerH](float) {
        if (powerH) powerH->MoveBar();
    });
    buildPowerSteps(e, sliderObj, sliderSize);
    buildHints(e, canvas, stage);

    // The batter's face view, top right: a frame and the picture the face camera draws.
    SceneObject* frame = kit::control(e, canvas, "Image", {W - 190, H - 420}, {330, 330});
    frame->addComponent<platform::Image>("FaceFrame");
    SceneObject* face = kit::control(e, canvas, "RawImage", {W - 190, H - 420}, {300, 300});
    face->addComponent<platform::Image>("FaceView");

    auto* retire =
        button(e, "RetireButton", canvas, {180, H - 232}, {300, 78}, {0.4f, 0.4f, 0.45f, 1}, "リタイア RETIRE");
    growWithAnchors(&retire->sceneObject(), {180, H - 232}, {300, 78});
    retire->sceneObject().child("Text")->getComponent<platform::Label>()->setFontSize(34);
    retireButton(retire);
    pressFeedback(retire);
    SceneObject* panel = kit::control(e, canvas, "RetirePanel", {W / 2, H / 2}, {900, 600});
    panel->addComponent<platform::Image>("Panel")->setColor({0, 0, 0, 0.85f});
    label(e, "Text", panel, {450, 450}, {800, 110}, "リタイアしますか？", 64);
    label(e, "TextEnglish", panel, {450, 360}, {800, 70}, "Leave this play? It is not scored.", 40)
        ->setColor({0.85f, 0.88f, 1, 1});
    retireButton(button(e, "RetireYesButton", panel, {250, 150}, {340, 130}, {0.8f, 0.25f, 0.2f, 1}, kit::kYes));
    retireButton(button(e, "RetireNoButton", panel, {650, 150}, {340, 130}, {0.3f, 0.5f, 0.8f, 1}, kit::kNo));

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
        auto* drawn = turf->addComponent<platform::MeshRenderer>(platform::Primitive::Box, world.look.ground);
        drawn->outline = false;
        drawn->castShadows = false;
        drawn->surface = world.look.groundSurface;
    }
    return ground;
}

void applyLook(platform::Camera* cam, const StageLook& look) {
    if (!cam) return;
    cam->clearColor = look.fog;
    cam->sky = platform::Camera::Sky{look.skyTop, look.skyBottom, look.sky};
    cam->fogColor = look.fog;
    cam->fogDensity = look.fogDensity;
}

// A batted ball is easy to follow: never drawn smaller than a few pixels, however far the
// ball camera falls behind, and a streak behind it. Its collider stays the game's.
void ballLook(SceneObject* ball) {
    auto* drawn = ball ? ball->getComponent<platform::MeshRenderer>() : nullptr;
    if (!drawn) return;
    drawn->minPixels = 8;
    drawn->trailSeconds = 0.35f;
    drawn->trailWidth = 0.3f;
    drawn->trailColor = {1, 0.97f, 0.85f, 0.7f};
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

    parts.canvas = buildCanvas(e, stage);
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
    ballLook(parts.ball);
    if (SceneObject* robot = e.find("Robot")) ballLook(robot->child("Sphere"));

    // The batting view from behind the batter; the intro camera in front of her; the ball
    // camera (off until a hit); the face camera drawing into the face view.
    parts.mainCamera = kit::camera(e, "Main Camera", {0.8f, 2.4f, -5.0f}, {0.8f, 0.8f, 5.0f}, 0);
    // The intro camera stands off to her right, in front of the plate, far enough to show her
    // whole, bat and all, turned three quarters towards where she looks in the greeting, and
    // looks past her up the field: the stage lies behind her (in stage 1, the town ahead).
    parts.startingCamera = kit::camera(e, "StartingCamera", {4.4f, 1.3f, -2.8f}, {-0.13f, 1.15f, 1.14f}, 1);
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
    // So close to her face the sun's shadows would show only as her cap's: the face view does
    // without them (and without their pass).
    parts.faceCamera->shadowDistance = 0;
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
