/*
 * One handler serves both arrows by comparing the object's name, so renaming an arrow in the scene
 * stops it from working.
 */
#include "game/online/ProfileArrowButton.h"

#include "game/state/SceneGate.h"
#include "game/state/Scenes.h"
#include "platform/engine/Engine.h"

namespace game {

void ProfileArrowButton::OnClick() {
    const std::string& name = sceneObject().name();
    if (name == "RightButton")
        SceneGate::Load(engine(), Scenes::Profile2, className());
    else if (name == "LeftButton")
        SceneGate::Load(engine(), Scenes::Profile, className());
}

}  // namespace game
