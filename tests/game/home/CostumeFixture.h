#pragma once
// Small costume rooms: an engine with stored settings in memory, physics, animation and an
// input source the test feeds; a heroine with her head bone, hats and uniforms; the uniform
// slots and their locks under the canvas's scroll content.
#include <memory>
#include <string>
#include <vector>

#include "game/home/FittingGameManager.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/GameFixture.h"

namespace costumetest {

inline constexpr const char* kHats[] = {"SombreroHat", "TopHat", "WizardsHat", "BaseballHat", "ChristmasHat"};
inline constexpr const char* kUniforms[] = {"uniform", "uniform2", "uniform3", "uniform4", "uniform5"};

// The heroine's animator: "Idle", "Walk" while "Move", and the poses that hold her still.
inline std::shared_ptr<platform::AnimatorController> roomController() {
    auto c = platform::AnimatorController::make("Room");
    c->addBool("Move");
    for (const char* s : {"Idle", "Walk", "Jump", "Rest", "Pitching"}) c->addState(s);
    c->addTransition("Idle", "Walk").whenTrue("Move");
    c->addTransition("Walk", "Idle").whenFalse("Move");
    return c;
}

struct Room : bbtest::GameFixture {
    explicit Room(platform::Systems more = platform::Systems::None)
        : GameFixture(platform::EngineSetup::headless().with(platform::Systems::Input | platform::Systems::Ui |
                                                             platform::Systems::Settings |
                                                             platform::Systems::Animation | more)) {}

    // "Humanoid" with the bone path to her head, the five hats under it and the five uniforms
    // under her, all hidden, and her animator.
    platform::SceneObject* heroine() {
        platform::SceneObject* h = engine.createObject("Humanoid");
        platform::SceneObject* bone = h;
        for (const char* b : {"Root", "J_Bip_C_Hips", "J_Bip_C_Spine", "J_Bip_C_Chest", "J_Bip_C_Neck", "J_Bip_C_Head"})
            bone = engine.createObject(b, bone);
        for (const char* hat : kHats) engine.createObject(hat, bone)->setActive(false);
        for (const char* u : kUniforms) engine.createObject(u, h)->setActive(false);
        h->addComponent<platform::Animator>(roomController());
        return h;
    }
    platform::SceneObject* head() const {
        return engine.find("Humanoid/Root/J_Bip_C_Hips/J_Bip_C_Spine/J_Bip_C_Chest/J_Bip_C_Neck/J_Bip_C_Head");
    }
    // The names of her shown hats and uniforms.
    std::vector<std::string> worn() const {
        std::vector<std::string> out;
        platform::SceneObject* h = engine.find("Humanoid");
        if (!h) return out;
        for (const char* hat : kHats)
            if (platform::SceneObject* o = head()->child(hat); o && o->activeSelf()) out.push_back(hat);
        for (const char* u : kUniforms)
            if (platform::SceneObject* o = h->child(u); o && o->activeSelf()) out.push_back(u);
        return out;
    }

    platform::SceneObject* canvas() {
        if (platform::SceneObject* c = engine.find("Canvas")) return c;
        platform::SceneObject* c = engine.createObject("Canvas");
        c->addComponent<platform::Canvas>();
        c->addComponent<platform::RectTransform>()->fillParent();
        return c;
    }
    platform::SceneObject* button(platform::SceneObject* parent, const char* name) {
        platform::SceneObject* o = engine.createObject(name, parent);
        o->addComponent<platform::RectTransform>()->place({540, 960}, {100, 100});
        o->addComponent<platform::Image>();
        o->addComponent<platform::Button>();
        return o;
    }
    // A behaviour on a button, its clicks sent to OnClick.
    template <class T>
    T* wired(platform::SceneObject* o) {
        return bbtest::wire<T>(o);
    }
};

}  // namespace costumetest
