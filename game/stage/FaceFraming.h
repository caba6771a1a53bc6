#pragma once
// Keeps the face view centred on the heroine's face whatever pose the ball's rules put the
// face camera in (the stage's start, Ball::MoveFaceCamera in flight, Ball::DestCamera after
// every ball) and however she moves: it sets the camera's lens shift each frame, never its
// pose. Presentation only. On the face camera "Camera"; her face is the part "Face" under her
// head bone "J_Bip_C_Head".
#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace game {

class FaceFraming : public platform::Behaviour {
public:
    // How far above the middle of her face the view is centred, in metres: the hat's share.
    static constexpr float kAboveFace = 0.03f;

    std::string className() const override { return "FaceFraming"; }
    void start() override;
    void update() override;

private:
    platform::ObjectRef face_;
};

} // namespace game
