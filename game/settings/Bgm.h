#pragma once
// Music that goes on playing across scene loads: when it starts, its object is marked to
// survive the loading of another scene. The stage start button and the credits' return button
// remove "BGM" when its time is over.
//
// Copies never pile up: when a scene that carries the same music is entered again while its
// earlier copy still plays, the newer copy removes itself as it is created, and the music goes
// on without a restart. A survivor that plays other music gives way to the new scene's music
// object, whether that one carries Bgm or not, and to music kept by DontDestroyBGM. The
// object obeys the music switch by itself too: with the stored "bgm" at 0 it is inactive from
// the first frame (and an inactive object never starts, so it is not kept).
//
// Scene: on the music object "BGM" (a root with its AudioSource), e.g. kit::music(...)
// ->sceneObject().addComponent<game::Bgm>().
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class Bgm : public platform::Behaviour {
public:
    std::string className() const override { return "Bgm"; }
    void awake() override;
    void start() override;
    void update() override;

private:
    // The scene it last played in: a load is seen in the first frame after it.
    std::string scene_;
};

}  // namespace game
