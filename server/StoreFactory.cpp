/*
 * Picks the storage engine by the location's prefix: both PostgreSQL schemes go to PostgresStore,
 * other text is a SQLite path.
 */
#include "server/StoreFactory.h"

#include "platform/backend/SqliteStore.h"
#include "server/PostgresStore.h"

namespace server {

std::unique_ptr<platform::backend::Store> StoreFactory::open(const std::string& location, int connections) {
    if (location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0)
        return std::make_unique<PostgresStore>(location, connections);
    // Checked after the URL prefixes, so SqliteStore never gets an empty path.
    if (location.empty()) throw platform::backend::StoreError("no database location given");
    return std::make_unique<platform::backend::SqliteStore>(location, connections);
}

}  // namespace server
