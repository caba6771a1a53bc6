#include "game/targets/Building.h"

#include "game/targets/DebrisLines.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"

namespace game {

Building::Building() {
    BB_EXPOSE(Collapse);
}

void Building::start() {
    cube = engine().hasPrefab("Cube") ? "Cube" : "";
    if (cube.empty())
        engine().log().error("Building",
                             "resource 'Cube' is missing: '" + sceneObject().path() + "' collapses without debris");
}

void Building::update() {
    // Requested every frame; the first request falls due first and removes the building,
    // which drops every later one, so asking once is the same thing.
    if (requested_) return;
    requested_ = true;
    invoke("Collapse", kCollapseDelay);
}

void Building::Collapse() {
    if (auto* box = sceneObject().getComponent<platform::BoxCollider>(); box && !cube.empty()) {
        platform::Engine& e = engine();
        // Blocks are new objects, each with the resource's own (unrotated) pose.
        const platform::MeshRenderer* look = DebrisLines::lookOf(sceneObject());
        DebrisLines::lay(box->size(), box->bounds().center, 1.0f, [&](platform::Vec3 p) {
            if (platform::SceneObject* block = e.instantiate(cube, p)) DebrisLines::tint(*block, look);
            return true;
        });
    }
    engine().destroy(&sceneObject());
}

}  // namespace game
