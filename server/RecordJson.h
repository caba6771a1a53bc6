#pragma once

#include <nlohmann/json.hpp>

#include "platform/backend/Record.h"

namespace server {

// A record as the API writes it: {"className", "objectId", "fields"}. One place, so that the
// answers built from the database and from the hot ranking are the same bytes.
class RecordJson {
public:
    static nlohmann::json of(const platform::backend::Record& record);
};

}  // namespace server
