/*
 * Connects the stored ranking server with the backend that uses it. ApplyStored hands a stored
 * address over at boot, and Choose stores a new one and hands it over at once. Both check it with
 * Problem first and give way to a backend whose server is fixed.
 */
#include "game/state/RankingServerChoice.h"

#include "game/state/StoredSettings.h"
#include "platform/backend/BackendSystem.h"
#include "platform/backend/ServerUrl.h"
#include "platform/engine/Engine.h"

namespace game {

namespace {

constexpr std::string_view kLog = "RankingServerChoice";

}  // namespace

std::string RankingServerChoice::Stored(const platform::Engine& engine) {
    return StoredSettings(engine).get(StoredSettings::rankingServer);
}

std::string RankingServerChoice::Problem(std::string_view address) {
    return platform::backend::checkServerUrl(address);
}

void RankingServerChoice::ApplyStored(platform::Engine& engine) {
    auto* backend = engine.system<platform::BackendSystem>();
    if (!backend || backend->serverFixed()) return;
    const std::string address = Stored(engine);
    // Has to come before the check, since an empty address is a valid choice and not a faulty one.
    if (address.empty()) return;  // this device only, as the run starts anyway
    // Only the log and the run are affected: the setting stays as it is, so the warning returns at
    // the next boot until another choice is stored.
    if (const std::string why = Problem(address); !why.empty()) {
        engine.log().warning(kLog, "the stored ranking server '" + address + "' " + why +
                                       "; the ranking on this device is used instead");
        return;
    }
    backend->useServer(address);
}

bool RankingServerChoice::Choose(platform::Engine& engine, std::string_view address) {
    auto* backend = engine.system<platform::BackendSystem>();
    // A missing backend does not refuse the choice; it is still stored, for ApplyStored to find in
    // a later run.
    if (backend && backend->serverFixed()) return false;
    if (!address.empty() && !Problem(address).empty()) return false;
    // Stored only after both refusals, so a false result leaves the earlier choice in place.
    StoredSettings(engine).set(StoredSettings::rankingServer, address);
    if (backend) backend->useServer(std::string(address));
    engine.log().info(kLog, "the ranking server chosen: " +
                                (address.empty() ? std::string("this device only") : std::string(address)));
    return true;
}

bool RankingServerChoice::FixedForThisRun(const platform::Engine& engine) {
    const auto* backend = engine.system<platform::BackendSystem>();
    return backend && backend->serverFixed();
}

std::string RankingServerChoice::InUse(const platform::Engine& engine) {
    const auto* backend = engine.system<platform::BackendSystem>();
    // Without a backend the answer is empty, which reads as this device only.
    return backend ? backend->serverUrl() : std::string();
}

std::string RankingServerChoice::Next(const platform::Engine& engine) {
    const auto* backend = engine.system<platform::BackendSystem>();
    return backend ? backend->nextServerUrl() : std::string();
}

}  // namespace game
