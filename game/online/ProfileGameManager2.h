#pragma once
// The second profile page ("ProfileScene2"): like the first (see ProfileGameManager), with the
// arrow back to the first page; it starts no music of its own (the first page's plays on).
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"

namespace platform {
class Image;
}

namespace game {

class ProfileGameManager2 : public platform::Behaviour {
public:
    std::string className() const override { return "ProfileGameManager2"; }
    void start() override;
    void update() override;

    platform::Handle<platform::Image> leftArrow;  // the picture of "Canvas/LeftButton"
    float num = 1;
    bool flag = true;
};

}  // namespace game
