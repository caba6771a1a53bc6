/*
 * Saves one record with the fixed greeting through the engine's backend client, without a
 * completion, and does nothing when there is no client.
 */
#include "game/online/Ranking.h"

#include "game/online/OnlineBackend.h"
#include "platform/backend/Client.h"
#include "platform/engine/Engine.h"

namespace game {

void Ranking::start() {
    platform::backend::Client* client = OnlineBackend::Of(engine());
    if (!client) return;
    platform::backend::Record record;
    record.className = "TestClass";
    record.set("message", kGreeting);
    client->save(std::move(record), nullptr);
}

}  // namespace game
