#pragma once
// What every stage driver (the numbered stages' GameManager and the extra stage's) does alike:
// the parts it finds when its scene loads and when the play starts, the clock's text, the
// pitcher's release, finding her head bone and dressing her. The two drivers have the same
// fields under the same names, so one template serves both.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "game/stage/StageTuning.h"
#include "game/state/Costume.h"
#include "game/state/StageChoice.h"
#include "game/state/StoredSettings.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

namespace game::driver {

// "F0": rounded to the nearest whole number, halves away from zero.
inline std::string wholeText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(std::round(v)));
    std::string s(buf);
    return s == "-0" ? "0" : s;
}

// The pitcher lets the ball go: shown at the release point, its `BallT` clock restarted and the
// pitch in the air, thrown along -`forward`, with the throw's sound when the sound is on.
template <class BallT>
void releasePitch(platform::Engine& e, platform::SceneObject* ball, platform::Vec3 forward,
                  platform::AudioSource* source, const std::shared_ptr<platform::AudioClip>& clip) {
    if (!ball) return;
    if (auto* mesh = ball->getComponent<platform::MeshRenderer>()) mesh->setEnabled(true);
    ball->transform().setPosition(tuning::kReleasePoint);
    if (auto* behaviour = ball->getComponent<BallT>()) behaviour->release();
    if (auto* body = ball->getComponent<platform::Rigidbody>())
        body->addForce(forward * -tuning::kThrowForce, platform::ForceMode::Force);
    if (StoredSettings(e).soundOn() && source && clip) source->playOneShot(clip);
}

// The head bone "J_Bip_C_Head" below `obj` (the last one met, depth first; a childless one never
// counts), into `head`; `head` is left as it is when there is none.
inline void searchHead(platform::SceneObject* obj, platform::ObjectRef& head) {
    if (!obj || obj->children().empty()) return;
    if (obj->name() == "J_Bip_C_Head") {
        head = obj;
        return;
    }
    // Copy: the walk must not be upset by a child list that changes under it.
    auto kids = obj->children();
    for (platform::SceneObject* c : kids) searchHead(c, head);
}

// Puts on the stored hat (a child of the head bone) and uniform (a child of the player).
inline void dress(platform::SceneObject* player, platform::SceneObject* head, int hat, int cloth) {
    if (const std::string_view h = Costume::HatName(hat); head && !h.empty())
        if (platform::SceneObject* o = head->child(h)) o->setActive(true);
    if (const std::string_view c = Costume::UniformName(cloth); player && !c.empty())
        if (platform::SceneObject* o = player->child(c)) o->setActive(true);
}

template <class T>
T* componentOf(platform::SceneObject* o) {
    return o ? o->getComponent<T>() : nullptr;
}

// When the scene loads (`awake`): the stage number follows the scene before any start step
// reads it, and the controls are found while every one of them is still shown, so the ball can
// copy the references in its own start.
template <class Driver>
void findControls(platform::Engine& e, Driver& d) {
    StageChoice::FollowScene(e);
    d.swingButton = e.find("Canvas/SwingButton");
    d.goButton = e.find("Canvas/GoButton");
    d.powerSlider = e.find("Canvas/Slider");
    d.faceWindow = e.find("Canvas/Image");
    d.faceCam = e.find("Canvas/RawImage");
    d.retireButton = e.find("Canvas/RetireButton");
    d.retirePanel = e.find("Canvas/RetirePanel");
}

// When the play starts (`start`), before the driver hides its controls (paths find shown
// objects only): the pitcher and its animator, the clock's and the finish labels, the driver's
// own sound, the heroine, the slider, the ball and the cameras found; the clock at 0 with the
// driver's time limit, a pitch not asked for, the end not scheduled; the heroine in the stored
// hat and uniform.
template <class Driver>
void startPlay(platform::Engine& e, Driver& d) {
    const StoredSettings settings(e);
    d.pit = e.find("Humanoid2");
    d.anim = componentOf<platform::Animator>(d.pit.get());
    if (auto* canvas = e.find("Canvas")) {
        d.timeText = componentOf<platform::Label>(canvas->child("TimeTMP"));
        d.finishText = componentOf<platform::Label>(canvas->child("FinishTMP"));
    }
    d.playTime = 0;
    d.saveFlag = true;
    d.point = 0;
    d.audioSource = d.sceneObject().template getComponent<platform::AudioSource>();
    d.hat = settings.get(StoredSettings::hat);
    d.cloth = settings.get(StoredSettings::cloth);
    d.player = e.find("Humanoid");
    d.hitSlider = componentOf<platform::Slider>(e.find("Canvas/Slider"));
    d.ball = e.find("Humanoid2/Sphere");
    d.ballCamera = componentOf<platform::Camera>(e.find("Ball Camera"));
    d.throwFlag = false;
    d.limitTime = Driver::kLimitTime;
    d.showButtonFlag = true;
    d.startingCamera = componentOf<platform::Camera>(e.find("StartingCamera"));
    d.SearchHead(e.find("Humanoid"));
    dress(d.player.get(), d.myHead.get(), d.hat, d.cloth);
}

}  // namespace game::driver
