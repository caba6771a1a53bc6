#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace platform::backend {

using FieldValue = std::variant<std::string, std::int32_t>;

// One backend record: its class, the id the backend gave it (empty until created) and its fields.
struct Record {
    std::string className;
    std::string objectId;
    std::map<std::string, FieldValue> fields;
    // Only on the answer to a create in a ranking class: whether the class kept the record among
    // its best (false: it did not make them and was trimmed at once; a tie with the last one
    // leaves the older record there) and, when kept, its rank right after the create (1 = best).
    std::optional<bool> ranked = std::nullopt;
    std::optional<int> rank = std::nullopt;
    // On the answers to a create or a change in a ranking class: how many records the class holds
    // (the "of 56,789" of a rank), and on a create what became of it: "new" (a record was made),
    // "better" (the caller's record of that name took the higher score) or "unchanged" (it
    // already held this score or a higher one; the record is as it was).
    std::optional<std::int64_t> total = std::nullopt;
    std::optional<std::string> outcome = std::nullopt;

    void set(const std::string& field, std::string value) { fields[field] = std::move(value); }
    void set(const std::string& field, const char* value) { fields[field] = std::string(value); }
    void set(const std::string& field, std::int32_t value) { fields[field] = value; }

    // Null when the field is missing or not a string.
    const std::string* getString(const std::string& field) const {
        auto it = fields.find(field);
        return it == fields.end() ? nullptr : std::get_if<std::string>(&it->second);
    }
    // Empty when the field is missing or not an integer.
    std::optional<std::int32_t> getInt(const std::string& field) const {
        auto it = fields.find(field);
        if (it == fields.end()) return std::nullopt;
        if (const auto* v = std::get_if<std::int32_t>(&it->second)) return *v;
        return std::nullopt;
    }
};

}  // namespace platform::backend
