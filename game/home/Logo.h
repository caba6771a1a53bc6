#pragma once
// The logo screen: the logo fades in over the first second, stays, fades out from the second
// second on, and 3 s after the first frame the title screen loads.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"

namespace platform {
class Image;
}

namespace game {

class Logo : public platform::Behaviour {
public:
    Logo();
    std::string className() const override { return "Logo"; }
    void start() override;
    void update() override;

    // Deferred call: loads "TitleScene".
    void ChangeScene();

    platform::Handle<platform::Image> image;  // on the same object
    float num = 0;                            // opacity
    float time = 0;                           // seconds since the screen started

    static constexpr float kChangeDelay = 3.0f;
};

}  // namespace game
