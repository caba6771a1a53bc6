#pragma once
// A model built of parts whose visibility is decided by the renderer of its own object: every
// part below it is drawn exactly while that renderer is enabled. The game shows and hides some
// looks by one renderer (the ball's fighter look "zero" in stage 5); a model of several
// primitives follows it this way.
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace platform {
class MeshRenderer;
}

namespace scenes {

class CompositeLook : public platform::Behaviour {
public:
    std::string className() const override { return "CompositeLook"; }
    void start() override;
    void update() override;

private:
    void apply(bool shown);
    std::vector<platform::Handle<platform::MeshRenderer>> parts_;
    bool shown_ = false;
};

}  // namespace scenes
