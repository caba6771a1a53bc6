#pragma once
// The title screen: the first tap anywhere plays the tap sound (when sound effects are on) and
// loads the home screen a second later; later taps are ignored. The Android back key quits.
//
// On the desktop Escape asks whether to quit, as it does at home: it opens the "quit the
// game?" panel "Canvas/QuitPanel" (see ButtonQuit), and closes it again when it is open. A
// desktop player expects Escape on a title screen to be the way out; there is nothing behind
// the title to go back to. Taps answer the question while it is shown, and lead nowhere.
#include <memory>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"

namespace platform {
class AudioClip;
class AudioSource;
}  // namespace platform

namespace game {

class TouchScreen : public platform::Behaviour {
public:
    TouchScreen();
    std::string className() const override { return "TouchScreen"; }
    void awake() override;
    void start() override;
    void update() override;

    // Deferred call: loads "StartingScene".
    void ChangeScene();

    std::shared_ptr<platform::AudioClip> sound1;          // the tap sound (scene data)
    platform::Handle<platform::AudioSource> audioSource;  // on the same object
    bool flag = true;                                     // the first tap is still to come
    platform::ObjectRef quitPanel;                        // our own: "Canvas/QuitPanel", the desktop's

    static constexpr float kChangeDelay = 1.0f;

private:
    bool questionShown() const;
    // The question was shown when this frame began: the frame's tap was meant for it, also
    // when its NO button has just closed it.
    bool questionWasShown_ = false;
};

}  // namespace game
