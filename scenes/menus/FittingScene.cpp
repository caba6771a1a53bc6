// "FittingScene", the costume room: the heroine in a small dressing room, walked about with the
// stick (a drag, or the arrow keys and W A S D); the hats down the left, the uniform slots down
// the right ("Canvas/Scroll View/Viewport/Content/Button7" to "Button11", the later four behind
// their stages and their locks); the rewarded unlock's panels and "Reward" (UnlockKit); the way
// home.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "game/home/ButtonBaseballHat.h"
#include "game/home/ButtonChristmasHat.h"
#include "game/home/ButtonDarkCoat.h"
#include "game/home/ButtonTopHat.h"
#include "game/home/ButtonWizardsHat.h"
#include "game/home/FittingCamera.h"
#include "game/home/FittingGameManager.h"
#include "game/home/FittingTovia.h"
#include "game/home/FittingWall.h"
#include "game/home/NonHatButton.h"
#include "game/home/SombreroHatButton.h"
#include "game/settings/AspectCamera.h"
#include "game/state/DesktopBackKey.h"
#include "game/state/StageTable.h"
#include "game/state/StoredSettings.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/input/JoystickKeys.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "scenes/characters/Characters.h"
#include "scenes/kit/SceneKit.h"
#include "scenes/kit/SceneRegistry.h"
#include "scenes/menus/MenuKit.h"
#include "scenes/menus/UnlockKit.h"
#include "scenes/stages/WorldProps.h"

namespace {

using platform::AnimationClip;
using platform::AnimatorController;
using platform::Color;
using platform::Engine;
using platform::Primitive;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;
using scenes::kit::control;
using scenes::kit::kGold;
using scenes::kit::label;
using scenes::kit::wireClick;
using scenes::props::part;

constexpr Color kCream{1.0f, 0.96f, 0.88f, 1};

// The room, in metres: the inside of the walls, and where she starts, facing the camera.
constexpr float kHalfWidth = 2.4f;
constexpr float kBack = 3.6f;    // the mirror wall
constexpr float kFront = -1.0f;  // the open side, towards the camera: a wall she cannot see
constexpr float kWallHeight = 2.8f;
constexpr Vec3 kStart{0, 0, 0.6f};
// The heroine's body for the walls: a capsule round her, and a tenth of a metre to spare
// between her middle and the rails along the side walls.
constexpr float kBodyRadius = 0.28f;

// --- The heroine's moves in the room ----------------------------------------------------------

const std::string kHips = "Root/J_Bip_C_Hips";
const std::string kHead = scenes::kHeadPath;
const std::string kRightShoulder = "Root/J_Bip_C_Hips/J_Bip_C_Spine/J_Bip_C_Chest/J_Bip_C_UpperChest/J_Bip_R_Shoulder";
const std::string kLeftArm = "J_Bip_L_UpperArm";
const std::string kRightForearm = "J_Bip_R_LowerArm";
const std::string kRightElbow = "J_Bip_R_UpperArm";
const std::string kLeftElbow = "J_Bip_L_LowerArm";

// An arm's two turns: at the shoulder, taking the upper arm (shoulder to elbow, in her frame)
// to `upperTo`; at the elbow, taking the forearm (elbow to hand) to `foreTo`.
struct Arm {
    Vec3 shoulder, elbow;
};
Arm behindHerBack(Vec3 upper, Vec3 fore, Vec3 upperTo, Vec3 foreTo) {
    const Vec3 s = scenes::turnFromTo(upper, upperTo);
    const platform::Quat q = platform::Quat::euler(s);
    return {s, scenes::turnFromTo(fore, q.inverse() * foreTo)};
}

// "Idle" (breathing, a look about, a blink), "Walk" while "Move" is on, and the poses the walk
// waits for: "Jump", "Rest", "Pitching". Her right arm hangs at her side: no bat in here.
std::shared_ptr<AnimatorController> roomController() {
    auto c = AnimatorController::make("Room");
    c->addBool("Move");
    for (const char* p : {"Jump", "Rest", "Pitching"}) c->addBool(p);
    // No bat in here: her hands go behind her back, the upper arms down her sides, the forearms
    // crossed behind her (her arms are long enough to reach the bat's grip in the stages).
    const Arm right =
        behindHerBack({-0.2f, -0.2f, 0.05f}, {-0.45f, -0.3f, 0.05f}, {-0.15f, -1, -0.3f}, {0.8f, 0.12f, -0.28f});
    const Arm left =
        behindHerBack({-0.27f, -0.16f, 0.15f}, {-0.67f, -0.3f, -0.03f}, {0.15f, -1, -0.3f}, {-0.8f, 0.05f, -0.32f});
    const Vec3 armDown = right.shoulder, elbowBent = right.elbow, leftDown = left.shoulder;

    auto idle = AnimationClip::make("Idle", 3.0f, true);
    idle->eulerKey(kRightShoulder, 0, armDown).eulerKey(kLeftArm, 0, leftDown);
    idle->eulerKey(kRightElbow, 0, elbowBent).eulerKey(kLeftElbow, 0, left.elbow);
    idle->positionKey(kHips, 0, {0, 0.75f, 0})
        .positionKey(kHips, 1.5f, {0, 0.735f, 0})
        .positionKey(kHips, 3.0f, {0, 0.75f, 0});
    idle->eulerKey(kHead, 0, {0, 0, 0})
        .eulerKey(kHead, 0.8f, {-4, 12, 3})
        .eulerKey(kHead, 2.0f, {-2, -10, -3})
        .eulerKey(kHead, 3.0f, {0, 0, 0});
    scenes::blinks(*idle);

    // Steps: the legs swing, the arms against them, the hips bob; she looks pleased.
    auto walk = AnimationClip::make("Walk", 0.6f, true);
    for (int i = 0; i <= 4; ++i) {
        const float t = 0.15f * static_cast<float>(i);
        const float swing = i % 4 == 1 ? 28.0f : i % 4 == 3 ? -28.0f : 0.0f;
        walk->eulerKey("J_Bip_L_UpperLeg", t, {swing, 0, 0}).eulerKey("J_Bip_R_UpperLeg", t, {-swing, 0, 0});
        walk->eulerKey(kLeftArm, t, leftDown + Vec3{-swing * 0.3f, 0, 0}).eulerKey(kLeftElbow, t, left.elbow);
        walk->eulerKey(kRightShoulder, t, armDown + Vec3{swing * 0.3f, 0, 0}).eulerKey(kRightElbow, t, elbowBent);
        walk->positionKey(kHips, t, {0, 0.75f + (i % 2 ? 0.03f : 0.0f), 0});
    }
    walk->floatKey("", "Fun", 0, 60);

    auto jump = AnimationClip::make("Jump", 0.6f, false);
    jump->eulerKey(kRightShoulder, 0, armDown).eulerKey(kLeftArm, 0, leftDown).eulerKey(kRightElbow, 0, elbowBent);
    jump->eulerKey(kLeftElbow, 0, left.elbow);
    jump->positionKey(kHips, 0, {0, 0.75f, 0})
        .positionKey(kHips, 0.3f, {0, 1.0f, 0})
        .positionKey(kHips, 0.6f, {0, 0.75f, 0});
    jump->floatKey("", "Joy", 0, 100);
    auto rest = AnimationClip::make("Rest", 1.0f, true);
    rest->eulerKey(kRightShoulder, 0, armDown).eulerKey(kLeftArm, 0, leftDown).eulerKey(kRightElbow, 0, elbowBent);
    rest->eulerKey(kLeftElbow, 0, left.elbow);
    rest->eulerKey(kHead, 0, {-15, 0, 0});
    auto pitching = AnimationClip::make("Pitching", 0.8f, false);
    pitching->eulerKey(kRightShoulder, 0, armDown).eulerKey(kRightElbow, 0, elbowBent);
    // A wave: her left arm up over her head and down again.
    pitching->eulerKey(kLeftArm, 0, leftDown)
        .eulerKey(kLeftArm, 0.4f, scenes::turnFromTo({-0.27f, -0.16f, 0.15f}, {0.2f, 1, 0.1f}))
        .eulerKey(kLeftArm, 0.8f, leftDown);
    pitching->eulerKey(kLeftElbow, 0, left.elbow).eulerKey(kLeftElbow, 0.4f, {}).eulerKey(kLeftElbow, 0.8f, left.elbow);

    c->addState("Idle", idle);
    c->addState("Walk", walk);
    c->addState("Jump", jump);
    c->addState("Rest", rest);
    c->addState("Pitching", pitching);
    c->setDefaultState("Idle");
    c->addTransition("Idle", "Walk").whenTrue("Move").duration(0.15f);
    c->addTransition("Walk", "Idle").whenFalse("Move").duration(0.2f);
    for (const char* p : {"Jump", "Rest", "Pitching"}) {
        c->addTransition("Idle", p).whenTrue(p);
        c->addTransition(p, "Idle").atExit(1.0f).whenFalse(p);
    }
    return c;
}

// --- The dressing room ------------------------------------------------------------------------

// A wall she bumps into: a static box with FittingWall, drawn or not.
SceneObject* wall(Engine& e, SceneObject* room, const char* name, Vec3 at, Vec3 size, Color colour, bool drawn) {
    SceneObject* w = e.createObject(name, room);
    w->transform().setLocalPosition(at);
    w->addComponent<platform::BoxCollider>(size);
    w->addComponent<game::FittingWall>();
    if (drawn) part(e, w, "Surface", Primitive::Box, {}, size, colour);
    return w;
}

// A rail along a side wall with uniforms on hangers, in the colours of the game's own. She
// bumps into it as into a wall.
void rail(Engine& e, SceneObject* room, const char* name, float x, float facing) {
    SceneObject* r = e.createObject(name, room);
    r->transform().setLocalPosition({x, 0, 1.4f});
    r->addComponent<platform::BoxCollider>(Vec3{0.5f, 2.0f, 2.4f})->setCenter({0, 1.0f, 0});
    r->addComponent<game::FittingWall>();
    const Color chrome{0.78f, 0.8f, 0.84f, 1};
    part(e, r, "Bar", Primitive::Cylinder, {0, 1.75f, 0}, {0.04f, 1.1f, 0.04f}, chrome, {90, 0, 0});
    for (float z : {-1.1f, 1.1f})
        part(e, r, "Post", Primitive::Cylinder, {0, 0.875f, z}, {0.05f, 0.875f, 0.05f}, chrome);
    for (float z : {-1.1f, 1.1f}) part(e, r, "Foot", Primitive::Box, {0, 0.02f, z}, {0.5f, 0.04f, 0.08f}, chrome);
    const Color shirts[] = {{0.95f, 0.5f, 0.65f, 1},
                            {0.15f, 0.6f, 0.3f, 1},
                            {0.12f, 0.12f, 0.3f, 1},
                            {1.0f, 0.8f, 0.1f, 1},
                            {0.97f, 0.97f, 0.97f, 1}};
    for (int i = 0; i < 5; ++i) {
        const float z = -0.8f + 0.4f * static_cast<float>(i);
        const Color c = shirts[(i + (facing > 0 ? 0 : 2)) % 5];
        part(e, r, "Hanger", Primitive::Box, {0, 1.68f, z}, {0.02f, 0.03f, 0.3f}, {0.45f, 0.3f, 0.18f, 1});
        part(e, r, "Shirt", Primitive::Box, {0, 1.38f, z}, {0.06f, 0.56f, 0.34f}, c);
        part(e, r, "Sleeves", Primitive::Box, {0, 1.55f, z}, {0.05f, 0.14f, 0.5f}, c);
    }
}

void buildRoom(Engine& e) {
    SceneObject* room = e.createObject("Room");
    const Color wallColour{0.98f, 0.86f, 0.78f, 1}, trim{0.62f, 0.38f, 0.28f, 1};
    const Color floorA{0.72f, 0.5f, 0.32f, 1}, floorB{0.66f, 0.45f, 0.28f, 1};

    // The wooden floor, in planks.
    const float depth = kBack - kFront + 2;
    for (int i = 0; i < 12; ++i) {
        const float x = -kHalfWidth + (2 * kHalfWidth) * (static_cast<float>(i) + 0.5f) / 12;
        part(e, room, "Plank", Primitive::Box, {x, -0.05f, (kBack + kFront) / 2 - 1},
             {2 * kHalfWidth / 12 - 0.01f, 0.1f, depth}, i % 2 ? floorA : floorB);
    }
    // A round rug in the middle, where she stands.
    part(e, room, "Rug", Primitive::Cylinder, {0, 0.005f, 1.2f}, {2.4f, 0.01f, 2.0f}, {0.85f, 0.3f, 0.42f, 1});
    part(e, room, "RugRim", Primitive::Cylinder, {0, 0.003f, 1.2f}, {2.6f, 0.006f, 2.2f}, {0.98f, 0.8f, 0.45f, 1});

    // The walls she bumps into: the mirror wall, the two sides, and the open side behind the
    // camera, which holds her in without hiding her.
    const float t = 0.4f;  // wall thickness
    const float sideLength = kBack - kFront + 2 * t;
    const float mid = (kBack + kFront) / 2;
    wall(e, room, "BackWall", {0, kWallHeight / 2, kBack + t / 2}, {2 * kHalfWidth + 2 * t, kWallHeight, t}, wallColour,
         true);
    wall(e, room, "LeftWall", {-kHalfWidth - t / 2, kWallHeight / 2, mid}, {t, kWallHeight, sideLength}, wallColour,
         true);
    wall(e, room, "RightWall", {kHalfWidth + t / 2, kWallHeight / 2, mid}, {t, kWallHeight, sideLength}, wallColour,
         true);
    wall(e, room, "FrontWall", {0, kWallHeight / 2, kFront - t / 2}, {2 * kHalfWidth + 2 * t, kWallHeight, t},
         wallColour, false);
    // Skirting boards and a picture rail, so the walls read as a room's.
    part(e, room, "BackSkirting", Primitive::Box, {0, 0.08f, kBack - 0.01f}, {2 * kHalfWidth, 0.16f, 0.03f}, trim);
    part(e, room, "BackRail", Primitive::Box, {0, 2.3f, kBack - 0.01f}, {2 * kHalfWidth, 0.05f, 0.03f}, trim);
    for (float side : {-1.0f, 1.0f}) {
        part(e, room, "SideSkirting", Primitive::Box, {side * (kHalfWidth - 0.01f), 0.08f, mid},
             {0.03f, 0.16f, sideLength}, trim);
        part(e, room, "SideRail", Primitive::Box, {side * (kHalfWidth - 0.01f), 2.3f, mid}, {0.03f, 0.05f, sideLength},
             trim);
    }

    // The mirror: a tall glass in a gold frame, with a gleam across it, and lamps beside it.
    SceneObject* mirror = e.createObject("Mirror", room);
    mirror->transform().setLocalPosition({0, 1.25f, kBack - 0.03f});
    part(e, mirror, "Frame", Primitive::Box, {}, {1.5f, 2.1f, 0.04f}, {0.85f, 0.65f, 0.2f, 1});
    part(e, mirror, "Glass", Primitive::Box, {0, 0, -0.022f}, {1.34f, 1.94f, 0.01f}, {0.72f, 0.84f, 0.92f, 1});
    part(e, mirror, "Gleam", Primitive::Box, {-0.3f, 0.35f, -0.03f}, {0.12f, 1.1f, 0.005f}, {0.9f, 0.96f, 1.0f, 1},
         {0, 0, -25});
    part(e, mirror, "Gleam2", Primitive::Box, {-0.12f, 0.45f, -0.03f}, {0.05f, 0.8f, 0.005f}, {0.9f, 0.96f, 1.0f, 1},
         {0, 0, -25});
    for (float side : {-1.0f, 1.0f}) {
        SceneObject* lamp = e.createObject("Lamp", room);
        lamp->transform().setLocalPosition({side * 1.2f, 1.9f, kBack - 0.1f});
        part(e, lamp, "Arm", Primitive::Box, {0, -0.08f, 0.04f}, {0.04f, 0.16f, 0.08f}, trim);
        part(e, lamp, "Shade", Primitive::Cone, {0, 0.06f, -0.08f}, {0.2f, 0.18f, 0.2f}, {1.0f, 0.95f, 0.75f, 1});
        part(e, lamp, "Glow", Primitive::Sphere, {0, 0.0f, -0.08f}, {0.1f, 0.1f, 0.1f}, {1.0f, 0.98f, 0.85f, 1});
    }
    // A stool and a little table with a hat box by the mirror.
    part(e, room, "StoolSeat", Primitive::Cylinder, {1.6f, 0.45f, 3.0f}, {0.45f, 0.06f, 0.45f},
         {0.85f, 0.3f, 0.42f, 1});
    part(e, room, "StoolLeg", Primitive::Cylinder, {1.6f, 0.21f, 3.0f}, {0.08f, 0.21f, 0.08f}, trim);
    part(e, room, "Table", Primitive::Box, {-1.6f, 0.7f, 3.15f}, {0.7f, 0.05f, 0.45f}, trim);
    for (float dx : {-0.3f, 0.3f})
        part(e, room, "TableLeg", Primitive::Box, {-1.6f + dx, 0.35f, 3.15f}, {0.05f, 0.7f, 0.05f}, trim);
    part(e, room, "HatBox", Primitive::Cylinder, {-1.6f, 0.86f, 3.15f}, {0.36f, 0.14f, 0.36f}, {0.35f, 0.6f, 0.9f, 1});
    part(e, room, "HatBoxLid", Primitive::Cylinder, {-1.6f, 1.0f, 3.15f}, {0.38f, 0.03f, 0.38f},
         {0.95f, 0.95f, 1.0f, 1});

    // The clothes rails along the side walls, out of her way.
    rail(e, room, "LeftRail", -kHalfWidth + 0.3f, 1);
    rail(e, room, "RightRail", kHalfWidth - 0.3f, -1);
}

// The heroine, with her room's moves, her body for the walls, and the walk.
SceneObject* buildRoomHeroine(Engine& e, platform::Joystick* stick) {
    SceneObject* h = scenes::buildHeroine(e, {false, false, true});
    h->transform().setPosition(kStart);
    h->transform().setEulerAngles({0, 180, 0});
    h->getComponent<platform::Animator>()->setController(roomController());
    auto* capsule = h->addComponent<platform::CapsuleCollider>(kBodyRadius, 1.6f);
    capsule->setCenter({0, 0.85f, 0});
    auto* body = h->addComponent<platform::Rigidbody>();
    body->setUseGravity(false);
    body->setFreezeRotation(true);
    body->setDrag(1);  // she goes where she walks, never where a bump sent her
    h->addComponent<game::FittingTovia>()->_joystick = stick;
    return h;
}

// --- The controls -----------------------------------------------------------------------------

// Moves the stick's knob with its value.
class StickKnob : public platform::Behaviour {
public:
    std::string className() const override { return "StickKnob"; }
    void start() override {
        stick_ = sceneObject().getComponent<platform::Joystick>();
        if (SceneObject* k = sceneObject().child("Knob")) knob_ = k->getComponent<platform::RectTransform>();
    }
    void update() override {
        platform::Joystick* s = stick_.get();
        platform::RectTransform* k = knob_.get();
        if (!s || !k) return;
        const platform::Rect r = s->rect();
        const float reach = std::min(r.width, r.height) * 0.5f * s->handleRange();
        k->setAnchoredPosition({r.width / 2 + s->horizontal() * reach, r.height / 2 + s->vertical() * reach});
    }

private:
    platform::Handle<platform::Joystick> stick_;
    platform::Handle<platform::RectTransform> knob_;
};

// A glowing frame behind the button of what she wears: the room's hat, the stored uniform.
class WornFrames : public platform::Behaviour {
public:
    std::string className() const override { return "WornFrames"; }
    void update() override {
        follow(hatFrame, hats, game::FittingGameManager::hat);
        const int cloth = game::StoredSettings(engine()).get(game::StoredSettings::cloth);
        int slot = -1;
        for (std::size_t i = 0; i < uniforms.size(); ++i)
            if (SceneObject* u = uniforms[i].get())
                if (auto s = game::ButtonDarkCoat::SlotOf(u->name()); s && s->cloth == cloth)
                    slot = static_cast<int>(i);
        follow(uniformFrame, uniforms, slot);
    }

    platform::ObjectRef hatFrame, uniformFrame;
    std::vector<platform::ObjectRef> hats, uniforms;  // the buttons, in order

private:
    static void follow(platform::ObjectRef& frame, const std::vector<platform::ObjectRef>& buttons, int index) {
        SceneObject* f = frame.get();
        if (!f) return;
        SceneObject* b = index >= 0 && index < static_cast<int>(buttons.size())
                             ? buttons[static_cast<std::size_t>(index)].get()
                             : nullptr;
        auto* image = f->getComponent<platform::Image>();
        const bool shown = b && b->activeInHierarchy();
        if (image) image->setEnabled(shown);
        if (shown)
            f->getComponent<platform::RectTransform>()->setAnchoredPosition(
                b->getComponent<platform::RectTransform>()->anchoredPosition());
    }
};

platform::Joystick* buildStick(Engine& e, SceneObject* canvas) {
    SceneObject* j = control(e, canvas, "Joystick", {540, 300}, {380, 380});
    j->addComponent<platform::Image>("StickBase");
    auto* stick = j->addComponent<platform::Joystick>();
    stick->setHandleRange(0.75f);
    j->addComponent<platform::JoystickKeys>();
    SceneObject* knob = control(e, j, "Knob", {190, 190}, {150, 150});
    knob->addComponent<platform::Image>("StickKnob")->setRaycastTarget(false);
    j->addComponent<StickKnob>();
    auto* hint = label(e, canvas, "StickHint", {540, 68}, {1000, 96},
                       "ドラッグ / ←↑↓→ / W A S D  で歩く\nDrag, or hold the arrows or W A S D, to walk", 32, kCream);
    hint->setRaycastTarget(false);
    return stick;
}

// A column's backing card with its caption.
void column(Engine& e, SceneObject* canvas, const char* name, float x, float width, const char* caption) {
    SceneObject* back = control(e, canvas, name, {x, 1170}, {width, 1080});
    auto* image = back->addComponent<platform::Image>("Panel");
    image->setColor({1, 1, 1, 0.55f});
    image->setRaycastTarget(false);
    label(e, back, "Caption", {width / 2, 1036}, {width, 60}, caption, 40, kGold)->setRaycastTarget(false);
}

void buildHats(Engine& e, SceneObject* canvas, WornFrames* worn) {
    column(e, canvas, "HatColumn", 130, 220, "HAT");
    SceneObject* frame = control(e, canvas, "HatWorn", {130, 1530}, {196, 186});
    frame->addComponent<platform::Image>("WornFrame")->setRaycastTarget(false);
    worn->hatFrame = frame;
    struct Hat {
        const char* name;
        const char* picture;
        game::HatButton* (*wire)(SceneObject*);
    };
    const Hat hats[] = {
        {"NonHatButton", "HatIconNone",
         [](SceneObject* o) -> game::HatButton* { return wireClick<game::NonHatButton>(o); }},
        {"SombreroHatButton", "HatIconSombrero",
         [](SceneObject* o) -> game::HatButton* { return wireClick<game::SombreroHatButton>(o); }},
        {"TopHatButton", "HatIconTop",
         [](SceneObject* o) -> game::HatButton* { return wireClick<game::ButtonTopHat>(o); }},
        {"WizardsHatButton", "HatIconWizard",
         [](SceneObject* o) -> game::HatButton* { return wireClick<game::ButtonWizardsHat>(o); }},
        {"BaseballHatButton", "HatIconBaseball",
         [](SceneObject* o) -> game::HatButton* { return wireClick<game::ButtonBaseballHat>(o); }},
        {"ChristmasHatButton", "HatIconChristmas",
         [](SceneObject* o) -> game::HatButton* { return wireClick<game::ButtonChristmasHat>(o); }},
    };
    for (int i = 0; i < 6; ++i) {
        SceneObject* b = scenes::kit::iconButton(e, canvas, hats[i].name, {130, 1530 - 166.0f * static_cast<float>(i)},
                                                 {170, 160}, hats[i].picture);
        hats[i].wire(b);
        worn->hats.emplace_back(b);
    }
}

// The five uniform slots. Each slot has a waiting tile (seen while its stage is unplayed), the
// uniform button, and for the later four the padlock and the lock button over it.
void buildUniforms(Engine& e, SceneObject* canvas, WornFrames* worn) {
    column(e, canvas, "UniformColumn", 950, 220, "UNIFORM");
    constexpr float kSlot = 196, kWidth = 200, kHeight = 5 * kSlot;
    SceneObject* view = control(e, canvas, "Scroll View", {950, 1105}, {kWidth, kHeight});
    auto* scroll = view->addComponent<platform::ScrollRect>();
    SceneObject* viewport = scenes::kit::fill(e, view, "Viewport");
    SceneObject* content = e.createObject("Content", viewport);
    auto* rt = content->addComponent<platform::RectTransform>();
    rt->setAnchors({0.5f, 1}, {0.5f, 1});
    rt->setPivot({0.5f, 1});
    rt->setSizeDelta({kWidth, kHeight});
    scroll->setViewport(viewport);
    scroll->setContent(content);
    SceneObject* frame = control(e, content, "UniformWorn", {kWidth / 2, kHeight - kSlot / 2}, {204, 204});
    frame->addComponent<platform::Image>("WornFrame")->setRaycastTarget(false);
    worn->uniformFrame = frame;

    struct Slot {
        const char* button;
        const char* picture;
        int lock;  // 0: none
    };
    const Slot slots[] = {{"Button7", "UniformIcon1", 0},
                          {"Button8", "UniformIcon2", 8},
                          {"Button9", "UniformIcon5", 9},
                          {"Button10", "UniformIcon3", 10},
                          {"Button11", "UniformIcon4", 11}};
    for (int i = 0; i < 5; ++i) {
        const Slot& s = slots[i];
        const Vec2 at{kWidth / 2, kHeight - kSlot / 2 - kSlot * static_cast<float>(i)};
        if (s.lock) {
            SceneObject* waiting =
                control(e, content, (std::string("Waiting") + std::to_string(s.lock)).c_str(), at, {180, 180});
            waiting->addComponent<platform::Image>("SlotWaiting")->setRaycastTarget(false);
            // The waiting tile names the stage that opens the uniform ("STAGE 3").
            const auto slot = game::ButtonDarkCoat::SlotOf(s.button);
            const std::string stage(game::StageTable::opening(slot ? slot->cloth : 0).numberText);
            label(e, waiting, "Text", {90, 34}, {170, 44}, stage, 30, kCream)->setRaycastTarget(false);
        }
        SceneObject* b = scenes::kit::iconButton(e, content, s.button, at, {180, 180}, s.picture);
        wireClick<game::ButtonDarkCoat>(b);
        worn->uniforms.emplace_back(b);
        if (s.lock) scenes::unlock::lock(e, content, s.lock, at, {180, 180});
    }
}

void buildCanvas(Engine& e, platform::Joystick** stick) {
    SceneObject* canvas = scenes::kit::canvas(e);
    // The title bar.
    SceneObject* bar = control(e, canvas, "TitleBar", {540, 1840}, {1080, 160});
    auto* barImage = bar->addComponent<platform::Image>();
    barImage->setColor({0.45f, 0.22f, 0.35f, 0.85f});
    barImage->setRaycastTarget(false);
    label(e, canvas, "TitleText", {680, 1852}, {760, 90}, "きせかえルーム", 64, kGold)->setRaycastTarget(false);
    label(e, canvas, "TitleEnglish", {680, 1790}, {760, 44}, "COSTUME ROOM", 34, kCream)->setRaycastTarget(false);
    scenes::menu::homeButton(e, canvas, {165, 1840}, {270, 110});

    auto* worn = canvas->addComponent<WornFrames>();
    buildHats(e, canvas, worn);
    buildUniforms(e, canvas, worn);
    *stick = buildStick(e, canvas);
    // Over everything else of the canvas.
    scenes::unlock::panels(e, canvas);
}

void buildFittingScene(Engine& e) {
    platform::Joystick* stick = nullptr;
    buildCanvas(e, &stick);
    buildRoom(e);
    SceneObject* heroine = buildRoomHeroine(e, stick);

    // The camera behind her, above her head, looking down on her and the room.
    auto* cam = scenes::kit::camera(e, "Main Camera", kStart + Vec3{0, 2.0f, -game::FittingCamera::kBehind},
                                    kStart + Vec3{0, 0.55f, 0.6f}, 0);
    cam->fieldOfView = 62;
    cam->clearColor = {0.2f, 0.12f, 0.18f, 1};
    cam->sceneObject().addComponent<game::FittingCamera>()->tovia = heroine;
    cam->sceneObject().addComponent<game::AspectCamera>();

    e.createObject("GameManager")->addComponent<game::FittingGameManager>();
    scenes::unlock::reward(e);
    // Escape on the desktop closes the open panel, or goes home.
    auto* back = e.createObject("BackKey")->addComponent<game::DesktopBackKey>();
    back->panels = {"Canvas/LockPanel", "Canvas/ErrorPanel"};
    scenes::menu::menuMusic(e, "bgmMenu");
}

scenes::SceneRegistration reg("FittingScene", buildFittingScene);

}  // namespace
