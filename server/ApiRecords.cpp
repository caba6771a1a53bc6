// The records routes: create, read, update, delete and query, with the top-N read of a ranking
// class from the board.
#include "server/ApiHandler.h"

#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/backend/FieldRules.h"
#include "server/ApiQuery.h"
#include "server/ApiReplies.h"

namespace server {

namespace pb = platform::backend;
using nlohmann::json;
using namespace api;

// Body, fields, store, answer: the first step that fails returns its own error, and nothing after
// it runs.
ApiResponse ApiHandler::createRecord(const Call& call) {
    const std::string& cls = call.args[0];
    ApiResponse bad;
    auto body = parseBody(call.request.body, bad);
    if (!body) return bad;
    auto rec = recordFromJson(cls, *body, bad);
    if (!rec) return bad;
    // An owner already found for the request is passed on as it is; without one the store gets the
    // request's two tokens.
    auto created = call.owner ? service_.createRecord(*call.owner, std::move(*rec))
                              : service_.createRecord(callerOf(call), std::move(*rec));
    if (!created) return fromError(created.error());
    // Raised only after the write has succeeded and before the answer leaves, so a client that has
    // heard of its write and then queries makes its cache lookup with a newer number than the
    // entries stored before it.
    generation(cls)++;
    // A ranking class says whether the record made its best, where it stands and of how many; a
    // submission to a record of the name the caller holds already is 200, not a new record.
    const auto& outcome = created.value().outcome;
    // A record that comes back without an outcome answers 201, like "new"; every other outcome
    // answers 200.
    return ok(!outcome || *outcome == "new" ? 201 : 200, placedRecordJson(created.value()));
}

// Goes to the store each time, past the cache and the board, and passes no caller. The captures
// come in the pattern's order: the class, then the id.
ApiResponse ApiHandler::getRecord(const Call& call) {
    auto r = service_.getRecord(call.args[0], call.args[1]);
    if (!r) return fromError(r.error());
    return ok(200, recordJson(r.value()));
}

ApiResponse ApiHandler::updateRecord(const Call& call) {
    const std::string& cls = call.args[0];
    ApiResponse bad;
    auto body = parseBody(call.request.body, bad);
    if (!body) return bad;
    auto rec = recordFromJson(cls, *body, bad);
    if (!rec) return bad;
    // The id comes from the path; recordFromJson fills in only the class and the fields.
    rec->objectId = call.args[1];
    auto updated = call.owner ? service_.updateRecord(*call.owner, std::move(*rec))
                              : service_.updateRecord(callerOf(call), std::move(*rec));
    if (!updated) return fromError(updated.error());
    generation(cls)++;
    return ok(200, placedRecordJson(updated.value()));
}

ApiResponse ApiHandler::rankOf(const Call& call) {
    const std::string& cls = call.args[0];
    auto params = parseQuery(call.query);
    if (!params) return error(400, "invalid_query", "The query string has a broken %-escape.");
    std::optional<std::string> name;
    for (const auto& [key, value] : *params) {
        if (key != "name") return error(400, "invalid_query", "Unknown query parameter \"" + key + "\".");
        if (name) return error(400, "invalid_query", "The query parameter \"name\" is given more than once.");
        name = value;
    }
    // Only a missing parameter is refused here: "name=" counts as given, with an empty name.
    if (!name) return error(400, "invalid_query", "\"name\" is needed: the ranking name whose place is asked.");
    // Straight from the database's rank counts: bounded work at any size of the class, so not cached.
    auto place = service_.rankOf(cls, *name);
    if (!place) return fromError(place.error());
    return ok(200, placedRecordJson(place.value().record));
}

// A failed delete returns before the generation is raised, so cached answers, which it did not
// change, stay usable.
ApiResponse ApiHandler::deleteRecord(const Call& call) {
    const std::string& cls = call.args[0];
    auto d = call.owner ? service_.deleteRecord(*call.owner, cls, call.args[1])
                        : service_.deleteRecord(callerOf(call), cls, call.args[1]);
    if (!d) return fromError(d.error());
    generation(cls)++;
    return ok(200, json{{"deleted", true}});
}

// Reads the parameters into q, checks it, then picks the source: the caller's own records straight
// from the store, a plain top-N from the board, the rest from the worker's cache with the store
// behind it. The own-records branch must come first, because the cache key says nothing of the
// caller.
ApiResponse ApiHandler::queryRecords(const Call& call) {
    const std::string& cls = call.args[0];
    QueryCache& cache = call.cache;
    auto params = parseQuery(call.query);
    if (!params) return error(400, "invalid_query", "The query string has a broken %-escape.");
    pb::Query q(cls);
    bool count = false;
    std::set<std::string> seen;
    for (const auto& [name, value] : *params) {
        // Each parameter once: a second one would be either ignored or a contradiction.
        const std::string kind = name.rfind("gt.", 0) == 0 ? std::string("gt.") : name;
        // All "gt." names share one kind, since the query holds a single lower bound:
        // "gt.a=1&gt.b=2" is refused although the names differ. Names are decoded by now, so an
        // escaped spelling counts as the same name.
        if (!seen.insert(kind).second)
            return error(400, "invalid_query", "The query parameter \"" + name + "\" is given more than once.");
        if (name == "order") {
            if (value.empty() || value == "-") return error(400, "invalid_query", "\"order\" needs a field name.");
            // "order=-score" sorts by score from the highest down, "order=score" from the lowest
            // up.
            if (value[0] == '-')
                q.orderBy(value.substr(1), true);
            else
                q.orderBy(value, false);
        } else if (name == "limit") {
            auto v = parseInt(value);
            // Compared as 64 bits, before the cast to int: 4294967297 cut to 32 bits would be 1
            // and look valid.
            if (!v || *v < 1 || *v > service_.limits().maxQueryLimit)
                return error(400, "invalid_query",
                             "\"limit\" must be a whole number from 1 to " +
                                 std::to_string(service_.limits().maxQueryLimit) + ".");
            q.limitTo(static_cast<int>(*v));
        } else if (name.rfind("gt.", 0) == 0) {
            auto v = parseInt(value);
            if (!v || !int32Range(*v))
                return error(400, "invalid_query", "A greater-than value must be a 32-bit integer.");
            q.whereGreaterThan(name.substr(3), static_cast<std::int32_t>(*v));
        } else if (name == "count") {
            if (value == "1" || value == "true")
                count = true;
            else if (value != "0" && value != "false")
                return error(400, "invalid_query", "\"count\" must be 1 or 0.");
        } else if (name == "owner") {
            if (value != "me") return error(400, "invalid_query", "\"owner\" can only be \"me\".");
            q.ownedByMe();
        } else {
            return error(400, "invalid_query", "Unknown query parameter \"" + name + "\".");
        }
    }
    // The parameters were tested one by one above; this tests the finished query before the board,
    // the cache or the store sees it.
    if (auto err = pb::FieldRules::checkQuery(q, service_.limits().maxQueryLimit)) return fromError(*err);
    if (q.mine) {
        // The caller's own records: per caller, so neither from the board nor from the shared cache.
        const pb::Caller caller = callerOf(call);
        ApiResponse r;
        if (count) {
            auto n = service_.count(caller, q);
            if (!n) return fromError(n.error());
            r.body = json{{"count", n.value()}}.dump();
        } else {
            auto rows = service_.find(caller, q);
            if (!rows) return fromError(rows.error());
            json results = json::array();
            for (const auto& rec : rows.value()) results.push_back(recordJson(rec));
            r.body = json{{"results", std::move(results)}}.dump();
        }
        return r;
    }
    // The board is asked neither for counts nor for queries with a lower bound. When it gives
    // nothing, the query goes on to the cache and the store; an error answer from it is final.
    if (!count && !q.greaterThan) {
        if (auto hot = fromBoard(cls, q, cache)) return std::move(*hot);
    }
    // Read before the store is asked. Say it is 7 here and a write finishes while find runs: the
    // counter becomes 8, but these rows, which may lack that write, are stored under 7. Read
    // afterwards, the number would be 8 and old rows would pass for current ones.
    const std::uint64_t gen = generation(cls).load();
    // Keyed by what the query means, not by how it was spelt: escapes, empty pairs, the order of
    // the parameters and leading zeros make no new entries.
    std::string key = "q:" + cls + "|" + (q.descending ? "-" : "") + q.orderField + "|" +
                      (q.limit ? std::to_string(*q.limit) : std::string()) + "|" +
                      (q.greaterThan ? q.greaterThan->field + ">" + std::to_string(q.greaterThan->value) : "") +
                      (count ? "|count" : "");
    // For a class "Best", "order=-score&limit=010" and "limit=10&order=-score" both give
    // "q:Best|-score|10|". A query without a limit leaves that place empty, so it has its own
    // entry even when the default limit is 10. The "|count" ending keeps a count apart from the
    // rows of the same query.
    if (const auto* hit = cache.get(key, gen)) {
        ApiResponse r;
        r.body = *hit;
        return r;
    }
    ApiResponse r;
    if (count) {
        auto n = service_.count(q);
        if (!n) return fromError(n.error());
        r.body = json{{"count", n.value()}}.dump();
    } else {
        auto rows = service_.find(q);
        if (!rows) return fromError(rows.error());
        json results = json::array();
        for (const auto& rec : rows.value()) results.push_back(recordJson(rec));
        r.body = json{{"results", std::move(results)}}.dump();
    }
    // Reached only on success: the errors above return first, so a failed read is not cached and
    // the next request asks the store again.
    cache.put(key, gen, r.body);
    return r;
}

// Has three results: nothing, when the query must take the ordinary way; an error answer, when the
// snapshot failed; or the finished body.
std::optional<ApiResponse> ApiHandler::fromBoard(const std::string& cls, const pb::Query& q, QueryCache& cache) {
    // board_ may be null, so it is tested before anything is asked of it. The board serves one
    // field, highest first; any other order, or a class it does not hold, is left to the store.
    if (!board_ || !board_->holds(cls) || q.orderField != board_->field() || !q.descending) return std::nullopt;
    // The snapshot works with the calling worker's own board cache. If it fails, the client gets
    // that error, with no second try through the store.
    auto snap = board_->snapshot(cls, cache.board());
    if (!snap) return fromError(snap.error());
    // Without a limit the service's default applies. No body for that many rows sends the query
    // back to the ordinary way.
    auto body = snap.value()->answerFor(q.limit.value_or(service_.limits().defaultQueryLimit));
    if (!body) return std::nullopt;
    ApiResponse r;
    r.body = std::move(*body);
    return r;
}

}  // namespace server
