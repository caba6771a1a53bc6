#pragma once
// A pulsing white label: its opacity runs from 1 down to 0.3 and back up at 0.6 a second,
// endlessly.
//
// Scene: on a label ("TAP TO START").
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace platform {
class Label;
}

namespace game {

class TextFlash : public platform::Behaviour {
public:
    static constexpr float kRate = 0.6f;  // opacity per second
    static constexpr float kLow = 0.3f;

    std::string className() const override { return "TextFlash"; }
    void start() override;
    void update() override;

    platform::Handle<platform::Label> text;
    float num = 1;
    bool flag = true;
};

}  // namespace game
