#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform::backend {

// A query on one class: optional order by a field, optional limit, optional "field > value"
// filter. Run as a find (the records) or a count (how many match, the limit ignored).
struct Query {
    struct GreaterThan {
        std::string field;
        std::int32_t value = 0;
    };

    Query() = default;
    explicit Query(std::string cls) : className(std::move(cls)) {}

    std::string className;
    std::string orderField;  // empty: creation order
    bool descending = false;
    std::optional<int> limit;  // empty: the backend's default page size
    std::optional<GreaterThan> greaterThan;
    // Only the records the caller may change: those of this device's installation or of the
    // logged-in user. The answer says no more about any record than a plain query does.
    bool mine = false;

    Query& orderBy(std::string field, bool desc) {
        orderField = std::move(field);
        descending = desc;
        return *this;
    }
    Query& limitTo(int n) {
        limit = n;
        return *this;
    }
    Query& whereGreaterThan(std::string field, std::int32_t value) {
        greaterThan = GreaterThan{std::move(field), value};
        return *this;
    }
    Query& ownedByMe() {
        mine = true;
        return *this;
    }
};

}  // namespace platform::backend
