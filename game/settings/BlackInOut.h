#pragma once
// The fade screen before the credits: frees memory when the scene starts, fades in from black
// over the first 2 s, fades back to black after 6 s, and loads "EndRoll" 10 s after its first
// frame. On Android the back key quits.
//
// Scene: on a full-screen image (an Image that fills the canvas) of a closing scene.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace platform {
class Image;
}

namespace game {

class BlackInOut : public platform::Behaviour {
public:
    static constexpr float kFadeRate = 0.5f;   // opacity per second
    static constexpr float kFadeInEnd = 2.0f;  // seconds
    static constexpr float kFadeOutStart = 6.0f;
    static constexpr float kSceneDelay = 10.0f;

    BlackInOut();
    std::string className() const override { return "BlackInOut"; }
    void start() override;
    void update() override;
    void ChangeScene();

    platform::Handle<platform::Image> image;
    float num = 1;
    float time = 0;

private:
    bool requested_ = false;
};

}  // namespace game
