#pragma once

#include <map>
#include <string>

#include "platform/backend/Record.h"

namespace platform::backend {

// The stored form of a record's fields: a JSON object of strings and integers.
class RecordCodec {
public:
    static std::string encode(const std::map<std::string, FieldValue>& fields);
    // Throws StoreError for text that is not such an object.
    static std::map<std::string, FieldValue> decode(const std::string& text);
    // A JSON path naming one field, for SQLite's json_extract: $."Field".
    static std::string sqlitePath(const std::string& field);
};

}  // namespace platform::backend
