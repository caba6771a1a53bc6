#pragma once
// What every stage driver (the numbered stages' GameManager and the extra stage's) does alike:
// the clock's text, the pitcher's release, finding her head bone and dressing her.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "game/stage/StageTuning.h"
#include "game/state/Costume.h"
#include "game/state/StoredSettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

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

}  // namespace game::driver
