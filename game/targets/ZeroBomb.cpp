#include "game/targets/ZeroBomb.h"

#include "game/state/Matching.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace game {

void ZeroBomb::start() {
    explosion = engine().hasPrefab("Kaku") ? "Kaku" : "";
    if (explosion.empty())
        engine().log().error("ZeroBomb", "resource 'Kaku' is missing: the bomb falls without a blast");
}

void ZeroBomb::update() {
    auto* body = sceneObject().getComponent<platform::Rigidbody>();
    if (!body) return;
    // A bomb at rest has no direction to point along; it keeps its pose until it moves.
    const platform::Vec3 v = body->velocity();
    if (v.sqrMagnitude() < 1e-12f) return;
    transform().lookAt(transform().position() + v.normalized());
}

void ZeroBomb::onContact(const platform::Collision& collision) {
    // The bomb is gone from its first impact on; a second contact of the same step is not
    // a second blast.
    if (exploded_ || !collision.sceneObject) return;
    const std::string& name = collision.sceneObject->name();
    if (!contains(name, "Nimitz") && !contains(name, "AlamoCorvette") && !contains(name, "Ground")) return;
    exploded_ = true;
    if (!explosion.empty()) engine().instantiate(explosion, transform().position());
    engine().destroy(&sceneObject());
}

}  // namespace game
