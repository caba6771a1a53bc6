// The intro camera's motion in the stage scenes, as the stage table gives it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/home/StartingCamera.h"
#include "platform/engine/Engine.h"
#include "platform/setup/EngineSetup.h"

namespace {

using platform::SceneObject;
using platform::Vec3;

// Each case gets its own engine and a scene holding just the two possible targets and the camera,
// then compares the camera's pose before and after one second of frames.
TEST(StartingCamera, CirclesWatchesOrStaysByStage) {
    struct Case {
        const char* scene;
        Vec3 centre;          // what it turns about
        // A size without a sign: the measured turn goes through fabs, so either direction passes.
        float degrees;        // in one second
        const char* looksAt;  // what it faces afterwards, if anything
    };
    for (const Case& c : {Case{"MainSceneLast", {0, 0, 0}, 60, nullptr}, Case{"MainSceneExtra", {10, 0, 0}, 70, "Cube"},
                          Case{"MainScene5", {0, 0, 0}, 0, "Humanoid"}, Case{"MainScene", {0, 0, 0}, 0, nullptr}}) {
        SCOPED_TRACE(c.scene);
        auto engine = platform::EngineSetup::headless().with(platform::Systems::None).build();
        platform::Engine& e = *engine;
        e.registerScene(c.scene, [](platform::Engine& en) {
            en.createObject("Humanoid");
            en.createObject("Cube")->transform().setPosition({10, 0, 0});
            SceneObject* cam = en.createObject("StartingCamera");
            // Five units to the side of both centres, x = 0 and x = 10, so the angle seen from
            // above is defined in every case.
            cam->transform().setPosition({5, 2, 0});
            cam->addComponent<game::StartingCamera>();
        });
        e.loadScene(c.scene);
        // The starting pose is read after this first frame, so whatever the camera does in it is
        // not counted as motion.
        e.frame();
        SceneObject* cam = e.find("StartingCamera");
        const Vec3 before = cam->transform().position();
        const platform::Quat turnedBefore = cam->transform().rotation();
        e.runFrames(60);
        const Vec3 after = cam->transform().position();
        const Vec3 from = before - c.centre, to = after - c.centre;
        EXPECT_NEAR(to.magnitude(), from.magnitude(), 1e-3f) << "it keeps its distance";
        // About the vertical: the angle between the two seen from above.
        const float turned =
            std::fabs(std::remainder(std::atan2(to.x, to.z) - std::atan2(from.x, from.z), 2 * platform::kPi)) /
            platform::kDeg2Rad;
        // The remainder folds the difference into half a turn either way: headings of 170 and -120
        // degrees differ by -290, which becomes 70.
        EXPECT_NEAR(turned, c.degrees, 1.0f);
        if (c.looksAt) {
            const Vec3 toTarget = (e.find(c.looksAt)->transform().position() - after).normalized();
            // Both vectors have unit length, so a dot product within 1e-4 of 1 means less than
            // about 0.8 degrees off target.
            EXPECT_NEAR(Vec3::dot(cam->transform().forward(), toTarget), 1.0f, 1e-4f);
        } else if (c.degrees == 0) {
            EXPECT_EQ(cam->transform().rotation(), turnedBefore) << "a stage without a motion leaves it alone";
        }
    }
}

}  // namespace
