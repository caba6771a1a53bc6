#include "server/RecordJson.h"

namespace server {

nlohmann::json RecordJson::of(const platform::backend::Record& r) {
    nlohmann::json fields = nlohmann::json::object();
    for (const auto& [k, v] : r.fields) {
        if (const auto* s = std::get_if<std::string>(&v))
            fields[k] = *s;
        else
            fields[k] = std::get<std::int32_t>(v);
    }
    nlohmann::json out{{"className", r.className}, {"objectId", r.objectId}, {"fields", std::move(fields)}};
    // A ranking record's standing: how its score stands, the play to watch, and for its owner the
    // play waiting above it (or refused).
    if (r.state) out["state"] = *r.state;
    if (!r.playId.empty()) out["play"] = r.playId;
    if (r.submission)
        out["submission"] = {{"play", r.submission->playId},
                             {"Score", r.submission->score},
                             {"state", r.submission->state},
                             {"reason", r.submission->reason}};
    return out;
}

}  // namespace server
