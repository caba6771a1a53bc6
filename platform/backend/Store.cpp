#include "platform/backend/Store.h"

#include <chrono>

#include "platform/backend/PostgresStore.h"
#include "platform/backend/SqliteStore.h"

namespace platform::backend {

std::int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::unique_ptr<Store> openStore(const std::string& location, int connections) {
  if (location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0)
    return std::make_unique<PostgresStore>(location, connections);
  if (location.empty()) throw StoreError("no database location given");
  return std::make_unique<SqliteStore>(location, connections);
}

}  // namespace platform::backend
