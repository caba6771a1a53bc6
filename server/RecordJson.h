#pragma once

#include <nlohmann/json.hpp>

#include "platform/backend/Record.h"

namespace server {

// A record as the API writes it: {"className", "objectId", "fields"}, and in a ranking class
// "state", "play" and (its owner's) "submission". One place, so that the answers built from the
// database and from the hot ranking are the same bytes.
class RecordJson {
public:
    static nlohmann::json of(const platform::backend::Record& record);
};

}  // namespace server
