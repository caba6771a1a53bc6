#pragma once

#include <memory>
#include <string>

#include "platform/backend/Store.h"

namespace server {

// The server's choice of storage engine by the --db location.
class StoreFactory {
public:
    // A "postgresql://" (or "postgres://") URL opens the PostgreSQL store, anything else is a
    // SQLite file path. Throws platform::backend::StoreError with a clear message when it cannot.
    static std::unique_ptr<platform::backend::Store> open(const std::string& location, int connections = 4);
};

}  // namespace server
