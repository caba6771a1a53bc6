#pragma once
// One builder for every batting stage. Everything the stages have in common is built here from
// the stage's row of the stage table (game/state/StageTable.h): the driver "GameManager" with
// its sounds, the canvas with the HUD, the controls, the retire panel and the cut-in, the
// ground "Ground" and its catch floor, the heroine and the pitcher with the ball, the cameras
// (main, intro, ball, face camera drawing "FaceView"), the practice swing sound and the music
// "BGM". A stage supplies only its world: what it looks like, its targets and scenery, and
// hooks for what it adds.
//
//   // scenes/stages/desert/Desert.cpp
//   StageWorld desert() {
//       StageWorld w;
//       w.look = {.skyTop = ..., .skyBottom = ..., .fog = ..., .fogDensity = 0.002f, .ground = ...};
//       w.build = [](platform::Engine& e, StageParts&) { ... dunes, towns, the oil tanks ... };
//       return w;
//   }
//   static StageRegistration reg("MainScene3", desert);
//
// docs/architecture.md ("How to add a stage") says what else a new stage needs.
#include <functional>

#include "game/state/StageTable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Vec2.h"
#include "scenes/kit/SceneRegistry.h"

namespace scenes {

// The colours a stage is seen in. Every camera of the stage draws this sky behind the world
// and fades distant things into the fog. Unset, a stage has stage 1's clear day.
struct StageLook {
    platform::Color skyTop{0.152f, 0.246f, 0.423f, 1};     // the sky at the top of the view...
    platform::Color skyBottom{0.269f, 0.39f, 0.5535f, 1};  // ...and at its foot
    platform::Color fog{0.19f, 0.30f, 0.47f, 1};
    float fogDensity = 0.0012f;                    // per unit of distance
    platform::Color ground{0.35f, 0.6f, 0.3f, 1};  // the drawn ground
    // The drawn ground's texture (grass, sand, deck plates) and what the sky carries over its
    // gradient (clouds by day, stars by night and in space).
    platform::MeshRenderer::Surface groundSurface = platform::MeshRenderer::Surface::Grass;
    platform::Camera::SkyDetail sky = platform::Camera::SkyDetail::Clouds;
};

// The ground the ball lands on, "Ground", drawn as a `size` (x by z) area around `centre` with
// its top at y = 0. Its collider is the stage's catch floor: a thick slab at the same level
// that reaches past the farthest landing of any hit in the stage (game/stage/StageTuning.h),
// so every batted ball lands, inside the world or beyond its edge.
struct StageGround {
    platform::Vec3 centre{0, 0, 300};
    platform::Vec2 size{400, 700};
    bool drawn = true;  // a world that draws its own ground (water, sand) turns this off
};

// The face camera's pose at the start of a stage: the one Ball::DestCamera puts it back to
// after every ball, so the face view is framed alike throughout (see buildStage).
inline constexpr platform::Vec3 kFaceCameraPosition{0.685f, 1.034f, -0.01f};
inline constexpr platform::Vec3 kFaceCameraEuler{-23.555f, -90, 0};
inline constexpr float kFaceCameraFieldOfView = 34;
// Where the face view is centred: this far from the middle of her face (her "Face" part).
inline constexpr platform::Vec3 kFaceAim{0, 0.03f, 0};

// What the builder has made, handed to the world's hooks.
struct StageParts {
    const game::StageTable::Row& stage;
    platform::SceneObject* driver = nullptr;   // "GameManager"
    platform::SceneObject* canvas = nullptr;   // "Canvas"
    platform::SceneObject* ground = nullptr;   // "Ground"
    platform::SceneObject* heroine = nullptr;  // "Humanoid"
    platform::SceneObject* pitcher = nullptr;  // "Humanoid2"
    platform::SceneObject* ball = nullptr;     // "Humanoid2/Sphere"
    platform::Camera* mainCamera = nullptr;    // "Main Camera", the batting view
    platform::Camera* startingCamera = nullptr;
    platform::Camera* ballCamera = nullptr;
    platform::Camera* faceCamera = nullptr;  // "Camera"
};

using StageHook = std::function<void(platform::Engine&, StageParts&)>;

// A stage's own part. Only `build` is required; each hook runs at its point of the build.
struct StageWorld {
    StageLook look;
    StageGround ground;
    // Last: the targets and the scenery.
    StageHook build;
    // First, before anything else: resources only this stage's behaviours load by name ("Wave",
    // "Bomb"); `kit::prefab` registers one unless the build already has it.
    StageHook resources;
    // After the heroine, the pitcher and the ball: who else takes part (the robot "Robot" with
    // its ball "Robot/Sphere"), and what the stage's ball carries (its fighter "zero").
    StageHook characters;
    // After the cameras: a tweak of the ball camera or the views (reach, field of view).
    StageHook cameras;
};

// Builds the stage `stage` with its world into the scene being built.
void buildStage(platform::Engine& engine, const game::StageTable::Row& stage, const StageWorld& world);

// Registers the stage scene `scene` (a row of the stage table), built from `world()`:
//   static StageRegistration reg("MainScene", city);
struct StageRegistration {
    StageRegistration(const char* scene, StageWorld (*world)());
    SceneRegistration registration;
};

}  // namespace scenes
