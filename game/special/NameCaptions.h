#pragma once
// The three pairs of name captions both credits open with. A pair fades in, stays, and fades
// out on its own window of the credits' clock; both texts of a pair always share one opacity,
// `num`, which the credits own:
//
//   0-2 s pair 1 in, 4-6 s out; 7-9 s pair 2 in, 12-15 s out; 16-18 s pair 3 in (at
//   `thirdPairRate` a second), 21-24 s out.
//
// Outside the windows the texts keep their last opacity (a fade-out ends fully transparent); a
// text never touched stays as the scene made it. Captions are drawn white.
#include <array>
#include <string_view>

#include "platform/engine/SceneObject.h"
#include "platform/ui/Label.h"

namespace platform {
class Engine;
}

namespace game {

class NameCaptions {
public:
    static constexpr float kRate = 0.5f;  // opacity per second
    static constexpr std::array<std::string_view, 6> kPaths{"Canvas/NameText",  "Canvas/NameText_2",
                                                            "Canvas/NameText2", "Canvas/NameText2_2",
                                                            "Canvas/NameText3", "Canvas/NameText3_2"};

    void Find(const platform::Engine& engine);
    // One frame at `time` (the clock after this frame's step was added), stepping `num`.
    void Step(float time, float dt, float thirdPairRate, float& num);

    platform::Handle<platform::Label> nameText, nameText_2, nameText2, nameText2_2, nameText3, nameText3_2;
};

}  // namespace game
