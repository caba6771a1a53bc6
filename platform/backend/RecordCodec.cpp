/*
 * Converts a record's fields to JSON text for storage and back, and builds the path that reaches
 * one field inside that text. decode accepts only the value types encode writes, so a new field
 * type must be added to both.
 */
#include "platform/backend/RecordCodec.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "platform/backend/Store.h"

namespace platform::backend {

std::string RecordCodec::encode(const std::map<std::string, FieldValue>& fields) {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [name, value] : fields) {
        if (const auto* s = std::get_if<std::string>(&value)) {
            j[name] = *s;
        } else {
            j[name] = std::get<std::int32_t>(value);
        }
    }
    return j.dump();
}

std::map<std::string, FieldValue> RecordCodec::decode(const std::string& text) {
    // Broken text gives a discarded value instead of a parser exception, so it fails the object
    // test and surfaces as a StoreError.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) throw StoreError("stored record data is damaged");
    std::map<std::string, FieldValue> fields;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it->is_string()) {
            fields[it.key()] = it->get<std::string>();
        } else if (it->is_number_integer()) {
            // Read as signed, a number above the 64-bit signed range would wrap into one.
            if (it->is_number_unsigned() && it->get<std::uint64_t>() > std::numeric_limits<std::int32_t>::max())
                throw StoreError("stored record data is damaged");
            auto v = it->get<std::int64_t>();
            if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
                throw StoreError("stored record data is damaged");
            fields[it.key()] = static_cast<std::int32_t>(v);
        } else {
            // Null, booleans, fractions and nested values fail the whole record instead of being
            // dropped silently.
            throw StoreError("stored record data is damaged");
        }
    }
    return fields;
}

// The quotes keep a dot in a name from being read as a path step. A name a"b becomes $."a\"b".
std::string RecordCodec::sqlitePath(const std::string& field) {
    std::string path = "$.\"";
    for (char c : field) {
        if (c == '"' || c == '\\') path += '\\';
        path += c;
    }
    path += '"';
    return path;
}

}  // namespace platform::backend
