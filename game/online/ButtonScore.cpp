/*
 * Each click sets both objects to the opposite of `flag`, then flips it; an object not found is
 * skipped.
 */
#include "game/online/ButtonScore.h"

#include "platform/engine/Engine.h"

namespace game {

void ButtonScore::awake() {
    auto& e = engine();
    batterProfile = e.find("Canvas/ProfileBatter");
    word = e.find("Canvas/Word");
}

void ButtonScore::OnClick() {
    for (const auto* o : {&batterProfile, &word})
        if (platform::SceneObject* obj = o->get()) obj->setActive(!flag);
    flag = !flag;
}

}  // namespace game
