/*
 * Start finds the collider and books the removal, and update enables the collider once the quiet
 * time is over. Trigger entries and solid contacts both lead to Sink, which gathers the ships in
 * reach and then hides them.
 */
#include "game/targets/Wave.h"

#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

namespace game {

namespace {

bool isShip(std::string_view name) {
    return name.find("Nimitz") != std::string_view::npos || name.find("AlamoCorvette") != std::string_view::npos;
}

}  // namespace

void Wave::start() {
    col = sceneObject().getComponent<platform::SphereCollider>();
    // An empty name makes Sink hide the ships without spawning a blast.
    explosion = engine().hasPrefab("Exploson10") ? "Exploson10" : "";
    time = 0;
    engine().destroy(&sceneObject(), kLifetime);
}

void Wave::update() {
    time += engine().deltaTime();
    if (time >= kQuietTime && col) col->setEnabled(true);
}

void Wave::onTriggerEnter(platform::Collider&) {
    Sink();
}

void Wave::onContact(const platform::Collision&) {
    Sink();
}

int Wave::Sink() {
    auto* world = engine().system<platform::PhysicsWorld>();
    if (!world || !col) return 0;
    // The collider's own radius field: the reach the asset gives the wave.
    std::vector<platform::ObjectRef> ships;
    // Ships are gathered before any is changed, so spawning blasts and hiding ships happen outside
    // the loop over the query's result.
    for (platform::Collider* c : world->overlapSphere(transform().position(), col->radius()))
        if (isShip(c->sceneObject().name())) ships.emplace_back(&c->sceneObject());
    int sunk = 0;
    for (const platform::ObjectRef& ship : ships) {
        // A ship with two matching colliders on its object is listed twice; hidden on the first
        // pass, it is skipped here on the second and counted once.
        if (!ship || !ship->activeInHierarchy()) continue;
        if (!explosion.empty()) engine().instantiate(explosion, ship->transform().position());
        ship->setActive(false);
        ++sunk;
    }
    return sunk;
}

}  // namespace game
