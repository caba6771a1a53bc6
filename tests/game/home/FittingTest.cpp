// The costume room: putting on the stored costume, the hat buttons, the uniform slots and their
// locks, the walk, the camera, the walls, the way in from home and the back key.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CostumeFixture.h"
#include "game/home/ButtonBaseballHat.h"
#include "game/home/ButtonChristmasHat.h"
#include "game/home/ButtonDarkCoat.h"
#include "game/home/ButtonFitting.h"
#include "game/home/ButtonTopHat.h"
#include "game/home/ButtonWizardsHat.h"
#include "game/home/FittingCamera.h"
#include "game/home/FittingGameManager.h"
#include "game/home/FittingTovia.h"
#include "game/home/FittingWall.h"
#include "game/home/NonHatButton.h"
#include "game/home/SombreroHatButton.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Joystick.h"

namespace {

using costumetest::Room;
using game::FittingGameManager;
using platform::SceneObject;
using platform::Vec3;
using Strings = std::vector<std::string>;

// Each case builds its own Room and stores the codes before the first frame, because the manager
// reads them while that frame runs. A code is a 1-based place in kHats or kUniforms: hat 3 with
// cloth 3 gives WizardsHat and uniform3, and hat 0 leaves her bareheaded.
TEST(CostumeRoom, PutsOnTheStoredCostumeAndResetsTheSlotAsked) {
    struct Case {
        int hat, cloth;
        Strings worn;
    };
    const Case cases[] = {
        {0, 1, {"uniform"}}, {3, 3, {"WizardsHat", "uniform3"}}, {5, 5, {"ChristmasHat", "uniform5"}},
        {9, 0, {}},  // codes outside the tables change nothing
        {-1, 6, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hat);
        Room r;
        r.settings->setInt("hat", c.hat);
        r.settings->setInt("cloth", c.cloth);
        r.settings->setInt("bgm", 0);
        // The number is static, so it is set to something other than 0 here; the 0 expected after
        // the frame then proves that the manager resets it.
        FittingGameManager::buttonNum = 4;
        r.heroine();
        SceneObject* bgm = r.engine.createObject("BGM");
        r.engine.createObject("GameManager")->addComponent<FittingGameManager>();
        r.engine.frame();
        EXPECT_EQ(r.worn(), c.worn);
        // The statics keep the stored code even when it matches nothing: hat 9 stays 9 although no
        // hat is put on.
        EXPECT_EQ(FittingGameManager::hat, c.hat);
        EXPECT_EQ(FittingGameManager::cloth, c.cloth);
        EXPECT_EQ(FittingGameManager::buttonNum, 0);
        EXPECT_FALSE(bgm->activeSelf()) << "music off";
        EXPECT_EQ(FittingGameManager::player.get(), r.engine.find("Humanoid"));
        EXPECT_EQ(FittingGameManager::myHead.get(), r.head());
        // worn() lists hats before uniforms, so with two names the first is the hat. With one name
        // or none she wears no hat, and nowHat has to be null.
        EXPECT_EQ(FittingGameManager::nowHat.get(), c.worn.size() == 2 ? r.head()->child(c.worn[0]) : nullptr);
    }
    // With nothing stored: no hat, the first uniform, music on.
    Room r;
    // A missing cloth key is not the same as a stored 0: the 0 in the table above leaves every
    // uniform off, while here the first one goes on.
    r.heroine();
    SceneObject* bgm = r.engine.createObject("BGM");
    r.engine.createObject("GameManager")->addComponent<FittingGameManager>();
    r.engine.frame();
    EXPECT_EQ(r.worn(), Strings{"uniform"});
    EXPECT_TRUE(bgm->activeSelf());
}

// Three objects share the head's name: one without children directly under her, then two with a
// child each in separate branches. The children decide which ones count, and the order of the walk
// decides between those that do.
TEST(CostumeRoom, TheHeadSearchTakesTheLastHeadWithChildrenItMeets) {
    Room r;
    SceneObject* h = r.engine.createObject("Humanoid");
    SceneObject* childless = r.engine.createObject("J_Bip_C_Head", h);
    SceneObject* first = r.engine.createObject("J_Bip_C_Head", r.engine.createObject("Neck", h));
    r.engine.createObject("Face", first);
    SceneObject* last = r.engine.createObject("J_Bip_C_Head", r.engine.createObject("Neck2", h));
    r.engine.createObject("Hair", last);
    auto* gm = r.engine.createObject("GameManager")->addComponent<FittingGameManager>();
    gm->SearchHead(h);
    EXPECT_EQ(FittingGameManager::myHead.get(), last);
    EXPECT_NE(FittingGameManager::myHead.get(), childless);
    // Cleared first, since the static still holds the head found above and would hide a search
    // that finds nothing.
    FittingGameManager::myHead = nullptr;
    gm->SearchHead(childless);
    EXPECT_EQ(FittingGameManager::myHead.get(), nullptr) << "a childless head is never taken";
}

// No frame runs between the presses, so each OnClick has to swap the hat and store the code by
// itself, at once. The uniform must stay on through all of them.
TEST(CostumeRoom, HatButtonsSwapTheHatAndStoreIt) {
    Room r;
    r.settings->setInt("hat", 2);
    r.heroine();
    r.engine.createObject("GameManager")->addComponent<FittingGameManager>();
    SceneObject* canvas = r.canvas();
    auto* none = r.wired<game::NonHatButton>(r.button(canvas, "NonHatButton"));
    auto* sombrero = r.wired<game::SombreroHatButton>(r.button(canvas, "SombreroHatButton"));
    auto* top = r.wired<game::ButtonTopHat>(r.button(canvas, "TopHatButton"));
    auto* wizard = r.wired<game::ButtonWizardsHat>(r.button(canvas, "WizardsHatButton"));
    auto* cap = r.wired<game::ButtonBaseballHat>(r.button(canvas, "BaseballHatButton"));
    auto* christmas = r.wired<game::ButtonChristmasHat>(r.button(canvas, "ChristmasHatButton"));
    r.engine.frame();
    ASSERT_EQ(r.worn(), (Strings{"TopHat", "uniform"}));

    // The second member is the hat expected on her head, null for none. TopHat and the no-hat
    // button are each pressed twice in a row: a repeated press must neither take the worn hat off
    // nor bring one back.
    const std::pair<game::HatButton*, const char*> presses[] = {
        {sombrero, "SombreroHat"}, {wizard, "WizardsHat"}, {cap, "BaseballHat"}, {christmas, "ChristmasHat"},
        {top, "TopHat"},           {top, "TopHat"},        {none, nullptr},      {none, nullptr}};
    for (auto [button, hat] : presses) {
        SCOPED_TRACE(button->className());
        button->OnClick();
        EXPECT_EQ(FittingGameManager::hat, button->code());
        // The default of -1 keeps a key that was never written from passing as 0, the code for no
        // hat.
        EXPECT_EQ(r.settings->getInt("hat", -1), button->code());
        EXPECT_EQ(r.worn(), hat ? (Strings{hat, "uniform"}) : (Strings{"uniform"}));
    }
}

// The slots by their stored play counts and marks: absent, locked or open.
TEST(CostumeRoom, UniformSlotsAreAbsentLockedOrOpenByTheStoredCounters) {
    // Zero plays hide the slot whatever its mark. Otherwise the slot shows, and it is open only
    // with plays above zero and a mark of exactly 1: 1 play with mark 2 is locked, and so is -1
    // plays with mark 1.
    struct Case {
        const char* button;
        const char* stage;
        const char* watch;
        int plays, mark;
        bool buttonShown, lockShown;
    };
    const Case cases[] = {
        {"Button8", "stage3", "watch2", 0, 0, false, false}, {"Button8", "stage3", "watch2", 0, 1, false, false},
        {"Button8", "stage3", "watch2", 2, 0, true, true},   {"Button8", "stage3", "watch2", 1, 1, true, false},
        {"Button9", "stage4", "watch3", 1, 0, true, true},   {"Button9", "stage4", "watch3", 3, 1, true, false},
        {"Button10", "stage5", "watch4", 1, 2, true, true},  {"Button10", "stage5", "watch4", 0, 1, false, false},
        {"Button11", "stage6", "watch5", 5, 1, true, false}, {"Button11", "stage6", "watch5", -1, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.plays) + "/" + std::to_string(c.mark));
        Room r;
        r.settings->setInt(c.stage, c.plays);
        r.settings->setInt(c.watch, c.mark);
        r.heroine();
        SceneObject* content = r.engine.createObject(
            "Content", r.engine.createObject("Viewport", r.engine.createObject("Scroll View", r.canvas())));
        // The first slot has no counters stored in any case and is still expected to show.
        r.wired<game::ButtonDarkCoat>(r.button(content, "Button7"));
        r.wired<game::ButtonDarkCoat>(r.button(content, c.button));
        // Dropping the six letters of "Button" leaves the slot's number, so "Button10" gives "10"
        // and its lock objects are LockImage10 and LockButton10, siblings of the slot.
        const std::string n = std::string(c.button).substr(6);
        r.engine.createObject("LockImage" + n, content);
        r.button(content, ("LockButton" + n).c_str());
        r.engine.frame();
        const std::string at = "Canvas/Scroll View/Viewport/Content/";
        EXPECT_TRUE(r.shown(at + "Button7"));
        EXPECT_EQ(r.shown(at + c.button), c.buttonShown);
        EXPECT_EQ(r.shown(std::string(at).append("LockImage").append(n)), c.lockShown);
        EXPECT_EQ(r.shown(std::string(at).append("LockButton").append(n)), c.lockShown);
    }
}

// The button order is not the uniform order: Button9 stores 5, Button10 stores 3 and Button11
// stores 4. The uniform is looked up by code less one, so Button9 must put on "uniform5".
TEST(CostumeRoom, AUniformButtonPutsOnItsUniformAloneAndStoresItsCode) {
    Room r;
    SceneObject* h = r.heroine();
    // Two uniforms start out on, and this room has no manager to dress her, so the first click has
    // to take off both before its own uniform can be the one worn.
    for (const char* u : {"uniform", "uniform3"}) h->child(u)->setActive(true);
    SceneObject* content = r.canvas();
    const std::pair<const char*, int> buttons[] = {
        {"Button7", 1}, {"Button8", 2}, {"Button9", 5}, {"Button10", 3}, {"Button11", 4}};
    std::vector<game::ButtonDarkCoat*> coats;
    for (auto [name, code] : buttons) coats.push_back(r.wired<game::ButtonDarkCoat>(r.button(content, name)));
    auto* stray = r.wired<game::ButtonDarkCoat>(r.button(content, "Button12"));
    // One play each keeps slots 8 to 11 from being hidden as unplayed when the frame runs.
    r.settings->setInt("stage3", 1);
    r.settings->setInt("stage4", 1);
    r.settings->setInt("stage5", 1);
    r.settings->setInt("stage6", 1);
    r.engine.frame();
    for (std::size_t i = 0; i < coats.size(); ++i) {
        SCOPED_TRACE(buttons[i].first);
        coats[i]->OnClick();
        EXPECT_EQ(r.settings->getInt("cloth", 0), buttons[i].second);
        EXPECT_EQ(r.worn(), Strings{costumetest::kUniforms[buttons[i].second - 1]});
    }
    EXPECT_EQ(FittingGameManager::cloth, 0) << "only the stored value changes";
    stray->OnClick();
    EXPECT_EQ(r.worn(), Strings{}) << "another name takes every uniform off";
    // The 4 is left from Button11, the last press in the loop.
    EXPECT_EQ(r.settings->getInt("cloth", 0), 4) << "and stores nothing";
}

struct Walker : Room {
    // The order of these members matters: the Room base is built first, then she is, and only then
    // can anim read its component from her. The stick is made in the constructor body, as it needs
    // the canvas.
    SceneObject* h = heroine();
    platform::Joystick* stick = nullptr;
    platform::Animator* anim = h->getComponent<platform::Animator>();
    explicit Walker(platform::Systems more = platform::Systems::None) : Room(more) {
        SceneObject* j = button(canvas(), "Joystick");
        stick = j->addComponent<platform::Joystick>();
        // The stick is handed over before any frame runs, so her first update already has it.
        h->addComponent<game::FittingTovia>()->_joystick = stick;
        h->transform().setEulerAngles({0, 180, 0});  // facing the camera
    }
};

// A frame lasts 1/60 s, so 3 m/s makes a step of 0.05 m. The speed does not grow with the push:
// (0.5, 0.5) is only about 0.71 long and still gives the full step.
TEST(CostumeRoom, TheStickWalksHerAtThreeMetresASecondAndTurnsHer) {
    struct Case {
        float h, v;
        bool walks;
        float heading;  // degrees from +z towards +x, once turned
    };
    // The heading is atan2(h, v) in degrees: (-1, 0.2) gives -78.69. With the stick at rest she
    // keeps the 180 she started with.
    const Case cases[] = {
        {0.5f, 0.5f, true, 45}, {-1, 0.2f, true, -78.69f}, {0, -1, true, 180}, {1, 0, true, 90}, {0, 0, false, 180}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.h) + "," + std::to_string(c.v));
        Walker w;
        // One frame with the stick at rest lets the components start, so the position and facing
        // read next belong to a settled heroine.
        w.engine.frame();
        const Vec3 before = w.h->transform().position();
        const Vec3 facing = w.h->transform().forward();
        w.stick->setValue(c.h, c.v);
        w.engine.frame();
        // The first step goes along the old facing, then she turns.
        const Vec3 step = w.h->transform().position() - before;
        if (c.walks) {
            EXPECT_NEAR(step.magnitude(), 3.0f / 60, 1e-4f);
            EXPECT_NEAR(Vec3::dot(step.normalized(), facing), 1, 1e-4f);
        } else {
            EXPECT_EQ(step, Vec3{});
        }
        const Vec3 f = w.h->transform().forward();
        // The remainder folds the difference into -180 to 180, so a heading read as -180 matches
        // an expected 180: the difference of -360 becomes 0.
        const float turned = std::remainder(std::atan2(f.x, f.z) * 180 / 3.14159265f - c.heading, 360.0f);
        EXPECT_NEAR(turned, 0, 0.05f);
        EXPECT_EQ(w.anim->getBool("Move"), c.walks);
        // The state has to change in the same frame as the push, not one frame later.
        EXPECT_EQ(w.anim->currentStateName(), c.walks ? "Walk" : "Idle");
        // A second of walking: 3 m along the new facing.
        const Vec3 start = w.h->transform().position();
        w.engine.runFrames(60);
        EXPECT_NEAR((w.h->transform().position() - start).magnitude(), c.walks ? 3.0f : 0.0f, 1e-3f);
    }
}

// The stick is pushed and "Move" is set by hand, so both would make her walk. Ten frames of
// walking would carry her 0.5 m; the pose must hold her in place and also clear "Move".
TEST(CostumeRoom, HerPosesHoldHerStill) {
    for (const char* pose : {"Jump", "Rest", "Pitching"}) {
        SCOPED_TRACE(pose);
        Walker w;
        w.engine.frame();
        w.anim->play(pose);
        w.anim->setBool("Move", true);
        w.stick->setValue(0.5f, 0.5f);
        const Vec3 before = w.h->transform().position();
        w.engine.runFrames(10);
        EXPECT_EQ(w.h->transform().position(), before);
        EXPECT_FALSE(w.anim->getBool("Move"));
    }
}

TEST(CostumeRoom, TheCameraFollowsFromBehindAtItsOwnHeight) {
    Walker w;
    SceneObject* cam = w.engine.createObject("Main Camera");
    cam->transform().setPosition({7, 1.6f, -9});
    cam->transform().setEulerAngles({20, 0, 0});
    cam->addComponent<game::FittingCamera>()->tovia = w.h;
    w.h->transform().setPosition({1, 0, 2});
    w.engine.frame();
    EXPECT_EQ(cam->transform().position(), (Vec3{1, 1.6f, 2 - 2.71f}));
    EXPECT_NEAR(cam->transform().eulerAngles().x, 20, 1e-3f);
}

// A room of four walls round the origin with the heroine's body; she walks into them for
// seconds, every way she can face.
struct WalledRoom : Walker {
    static constexpr float kHalf = 2.0f;  // the inside of the walls
    // Physics is not among the systems a Room starts by default, so it is asked for here; the
    // colliders and the body need it.
    WalledRoom() : Walker(platform::Systems::Physics) {
        auto* capsule = h->addComponent<platform::CapsuleCollider>(0.25f, 1.6f);
        // The capsule is 1.6 high, so a centre at 0.8 puts its lower end at her feet, y = 0.
        capsule->setCenter({0, 0.8f, 0});
        auto* body = h->addComponent<platform::Rigidbody>();
        // The room has no floor, so gravity would make her fall. Rotation is frozen so that
        // contacts cannot tip or turn her, which would change the way she walks.
        body->setUseGravity(false);
        body->setFreezeRotation(true);
        body->setDrag(1);
        // Each wall is 1 m thick and centred 2.5 m out, so its inner face lies at 2 and its outer
        // one at 3. The length of 6 reaches from -3 to 3, so the walls overlap at the corners and
        // leave no gap.
        const std::pair<Vec3, Vec3> walls[] = {{{kHalf + 0.5f, 1, 0}, {1, 2, 6}},
                                               {{-kHalf - 0.5f, 1, 0}, {1, 2, 6}},
                                               {{0, 1, kHalf + 0.5f}, {6, 2, 1}},
                                               {{0, 1, -kHalf - 0.5f}, {6, 2, 1}}};
        for (auto [at, size] : walls) {
            SceneObject* wall = engine.createObject("Wall");
            wall->transform().setPosition(at);
            wall->addComponent<platform::BoxCollider>(size);
            wall->addComponent<game::FittingWall>();
        }
    }
};

TEST(CostumeRoom, TheWallsHoldHerInWhicheverWayShePushes) {
    const std::pair<float, float> pushes[] = {{0.7f, 0.7f}, {-0.6f, 0.8f}, {-1, -0.1f}, {0.2f, -1}, {1, 0}, {0, 1}};
    for (auto [hv, vv] : pushes) {
        SCOPED_TRACE(std::to_string(hv) + "," + std::to_string(vv));
        WalledRoom r;
        r.stick->setValue(hv, vv);
        float furthest = 0;
        for (int i = 0; i < 240; ++i) {  // four seconds: long enough to cross the room twice
            r.engine.frame();
            const Vec3 p = r.h->transform().position();
            // The walls lie along the axes, so the larger of |x| and |z| tells how near she came
            // to any of them; the straight distance would read too high in a corner.
            furthest = std::max({furthest, std::abs(p.x), std::abs(p.z)});
        }
        // Her centre is at 2 - 0.25 = 1.75 when the capsule just touches a wall. The limit of 1.85
        // allows two steps of 0.05 beyond that, and the lower bound of 1.55 fails if she is
        // stopped short.
        EXPECT_LT(furthest, WalledRoom::kHalf - 0.25f + 0.1f) << "she sinks no deeper into a wall than a step or two";
        EXPECT_GT(furthest, WalledRoom::kHalf - 0.45f) << "she did walk up to it";
        EXPECT_NEAR(r.h->transform().position().y, 0, 1e-3f) << "never lifted";
    }
}

// PushOut takes the contact, her position and the wall's, and needs no engine, so the collision is
// built by hand. A negative separation is the depth of the overlap, and the push goes against the
// normal.
TEST(CostumeRoom, AWallPushesOutAlongItsFaceNotBackAlongHerFacing) {
    platform::Collision c;
    platform::ContactPoint p;
    p.normal = {1, 0, 0};  // from her towards the wall, on her right
    p.separation = -0.04f;
    c.contacts = {p};
    // Facing away from the wall makes no difference: out is to the left, 0.04 + 0.1.
    const Vec3 out = game::FittingWall::PushOut(c, {0, 0, 0}, {2, 1, 0});
    EXPECT_NEAR(out.x, -0.14f, 1e-6f);
    EXPECT_NEAR(out.y, 0, 1e-6f);
    EXPECT_NEAR(out.z, 0, 1e-6f);
    // A contact without points: away from the wall, level.
    const Vec3 away = game::FittingWall::PushOut(platform::Collision{}, {0, 0, 1}, {0, 1, 3});
    EXPECT_NEAR(away.z, -0.1f, 1e-6f);
    EXPECT_NEAR(away.y, 0, 1e-6f);
}

// In these keys 1 is a notice still waiting and 2 one that is done. Stages 3 and 5 wait, stage 4
// is done already and must stay at 2, and stage 6 has no key at all.
TEST(CostumeRoom, TheWayInClearsTheNewUniformNoticesAndOpensTheRoom) {
    Room r;
    r.engine.registerScene("FittingScene", [](platform::Engine& e) { e.createObject("RoomRoot"); });
    r.settings->setInt("stage3firstplay", 1);
    r.settings->setInt("stage4firstplay", 2);
    r.settings->setInt("stage5firstplay", 1);
    auto* b = r.wired<game::ButtonFitting>(r.button(r.canvas(), "FittingButton"));
    int statements = 0;
    // The hook is set after the values above are stored and keeps the last count it is given, so
    // the 4 comes from a single report and is not a sum.
    r.settings->setStatementHook([&statements](int n) { statements = n; });
    b->OnClick();
    EXPECT_EQ(statements, 4) << "the two notices are cleared in one transaction";
    EXPECT_EQ(r.settings->getInt("stage3firstplay", 0), 2);
    EXPECT_EQ(r.settings->getInt("stage4firstplay", 0), 2);
    EXPECT_EQ(r.settings->getInt("stage5firstplay", 0), 2);
    EXPECT_FALSE(r.settings->hasKey("stage6firstplay")) << "nothing stored where nothing waited";
    // The click only asks for the scene; the change is seen after the next frame.
    r.engine.frame();
    EXPECT_EQ(r.engine.activeSceneName(), "FittingScene");
}

TEST(CostumeRoom, OnAndroidTheBackKeyStoresTheRoomsHatAndQuits) {
    for (const char* platformName : {"Android", "Linux"}) {
        SCOPED_TRACE(platformName);
        Room r;
        r.engine.app().setPlatformName(platformName);
        r.heroine();
        r.engine.createObject("GameManager")->addComponent<FittingGameManager>();
        r.engine.frame();
        // Set after the first frame, because the manager fills the static from the settings during
        // it. The store still has no hat, so a stored 4 can only come from the static when the key
        // is pressed.
        FittingGameManager::hat = 4;
        // An unrelated value, there to show that storing the hat leaves the other settings as they
        // were.
        r.settings->setInt("highscore", 900);
        r.input->add(platform::InputEvent::keyDown(platform::Key::Back));
        r.engine.frame();
        const bool android = std::string(platformName) == "Android";
        EXPECT_EQ(r.engine.app().quitRequested(), android);
        // On Linux the key must store nothing, so the read falls back to its default of 0.
        EXPECT_EQ(r.settings->getInt("hat", 0), android ? 4 : 0);
        EXPECT_EQ(r.settings->getInt("highscore", 0), 900);
    }
}

}  // namespace
