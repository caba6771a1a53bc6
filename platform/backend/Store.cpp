#include "platform/backend/Store.h"

#include "platform/backend/PostgresStore.h"
#include "platform/backend/SqliteStore.h"

namespace platform::backend {

std::unique_ptr<Store> openStore(const std::string& location, int connections) {
  if (location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0)
    return std::make_unique<PostgresStore>(location, connections);
  if (location.empty()) throw StoreError("no database location given");
  return std::make_unique<SqliteStore>(location, connections);
}

}  // namespace platform::backend
