#pragma once
// The first profile page ("ProfileScene"): starts the profile music when it is not already
// playing and music is on, shows the play button only right after the first name decision
// ("watch" exactly 1), and pulses the arrow to the second page. The Android back key quits.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"

namespace platform {
class Engine;
class Image;
}  // namespace platform

namespace game {

// The arrow's pulse, shared by both pages: its opacity falls from 1 to 0.5 and rises back to 1,
// endlessly, at 0.6 a second.
struct ArrowPulse {
    static constexpr float kSpeed = 0.6f;
    static constexpr float kLow = 0.5f;
    // One frame of the pulse on `arrow` (which may be missing).
    static void Step(platform::Image* arrow, float& num, bool& flag, float deltaTime);
    // The play button "Canvas/Button2" stays only while "watch" is exactly 1.
    static void HidePlayButtonUnlessFirstVisit(platform::Engine& engine);
};

class ProfileGameManager : public platform::Behaviour {
public:
    std::string className() const override { return "ProfileGameManager"; }
    void start() override;
    void update() override;

    platform::Handle<platform::Image> rightArrow;  // the picture of "Canvas/RightButton"
    float num = 1;
    bool flag = true;  // the opacity is falling

    static constexpr const char* kMusicPrefab = "ProfileBGM";
};

}  // namespace game
