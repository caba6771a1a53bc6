// The backend's stored form of a record's fields. Decoding any text gives the fields as
// written or a StoreError; what decodes encodes back to the same fields; fields made of any
// bytes encode to text that decodes to them, or fail with an exception the service turns into
// an error answer; and the JSON path of a field name finds that field in SQLite.
#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzCheck.h"
#include "platform/backend/RecordCodec.h"
#include "platform/backend/Store.h"

namespace pb = platform::backend;

namespace {

sqlite3* db() {
    static sqlite3* handle = [] {
        sqlite3* h = nullptr;
        sqlite3_open(":memory:", &h);
        return h;
    }();
    return handle;
}

// SQLite's json_extract(json, path) as text; empty optional-like flag when the call fails.
bool extract(const std::string& json, const std::string& path, std::string& out) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db(), "SELECT json_extract(?1, ?2)", -1, &st, nullptr) != SQLITE_OK) return false;
    sqlite3_bind_text(st, 1, json.data(), static_cast<int>(json.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, path.data(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    const bool ok = rc == SQLITE_ROW;
    if (ok) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        out = text ? text : "<null>";
    }
    sqlite3_finalize(st);
    return ok;
}

void decodeText(const std::string& text) {
    std::map<std::string, pb::FieldValue> fields;
    try {
        fields = pb::RecordCodec::decode(text);
    } catch (const pb::StoreError&) {
        return;
    }
    // Every number is kept as written (an integer the field cannot hold is refused, not wrapped).
    const nlohmann::json j = nlohmann::json::parse(text);
    for (const auto& [name, value] : fields) {
        const nlohmann::json& written = j.at(name);
        if (const auto* n = std::get_if<std::int32_t>(&value)) {
            BB_FUZZ_CHECK(written.is_number_integer(), "an integer field from something else");
            if (written.is_number_unsigned())
                BB_FUZZ_CHECK(*n >= 0 && static_cast<std::uint64_t>(*n) == written.get<std::uint64_t>(),
                              "an integer field changed its value");
            else
                BB_FUZZ_CHECK(static_cast<std::int64_t>(*n) == written.get<std::int64_t>(),
                              "an integer field changed its value");
        }
    }
    BB_FUZZ_CHECK(pb::RecordCodec::decode(pb::RecordCodec::encode(fields)) == fields, "decode-encode round trip");
}

// The rest of the input as fields: name and value alternate between NUL bytes; a value that
// starts with '#' is the integer of its next four bytes.
void encodeFields(const std::string& bytes) {
    std::map<std::string, pb::FieldValue> fields;
    std::size_t pos = 0;
    auto piece = [&]() {
        const std::size_t end = bytes.find('\0', pos);
        std::string p = bytes.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? bytes.size() : end + 1;
        return p;
    };
    while (pos < bytes.size() && fields.size() < 16) {
        std::string name = piece();
        std::string value = piece();
        if (value.size() >= 5 && value[0] == '#') {
            std::uint32_t u = 0;
            for (int i = 1; i <= 4; ++i) u = (u << 8) | static_cast<unsigned char>(value[static_cast<std::size_t>(i)]);
            fields[name] = static_cast<std::int32_t>(u);
        } else {
            fields[name] = value;
        }
    }
    std::string text;
    try {
        text = pb::RecordCodec::encode(fields);
    } catch (const std::exception&) {
        return;  // text that is not UTF-8: refused, and the service answers with an error
    }
    BB_FUZZ_CHECK(pb::RecordCodec::decode(text) == fields, "encode-decode round trip");
    for (const auto& [name, value] : fields) {
        // SQLite (3.40) reads a quoted path label up to the next quote, with no escapes, and
        // matches it against a key as the JSON text writes it (escaped): a name with a quote,
        // a backslash or a control character has no path. Field names come only from the
        // backend's fixed list (FieldRules), none of which has one.
        if (std::any_of(name.begin(), name.end(),
                        [](char c) { return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20; }))
            continue;
        std::string got;
        BB_FUZZ_CHECK(extract(text, pb::RecordCodec::sqlitePath(name), got), "SQLite refuses a field's path");
        const std::string want = std::holds_alternative<std::int32_t>(value)
                                     ? std::to_string(std::get<std::int32_t>(value))
                                     : std::get<std::string>(value);
        // SQLite's text stops at a NUL byte.
        BB_FUZZ_CHECK(got == want.substr(0, want.find('\0')), "a field's path finds another value");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // Up to the first "\n\n" (or all of it): text to decode; after it: fields to encode.
    const std::size_t cut = bytes.find("\n\n");
    decodeText(bytes.substr(0, cut));
    if (cut != std::string::npos) encodeFields(bytes.substr(cut + 2));
    return 0;
}
