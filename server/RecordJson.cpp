/*
 * Turns a record into JSON: its class name, its object id and a nested object of fields, each a
 * string or a 32-bit integer.
 */
#include "server/RecordJson.h"

namespace server {

nlohmann::json RecordJson::of(const platform::backend::Record& r) {
    // Made an object explicitly, so that a record without fields gives {} and not null.
    nlohmann::json fields = nlohmann::json::object();
    for (const auto& [k, v] : r.fields) {
        if (const auto* s = std::get_if<std::string>(&v))
            fields[k] = *s;
        else
            fields[k] = std::get<std::int32_t>(v);
    }
    return nlohmann::json{{"className", r.className}, {"objectId", r.objectId}, {"fields", std::move(fields)}};
}

}  // namespace server
