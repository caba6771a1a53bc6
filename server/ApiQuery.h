#pragma once
// Reading a request: %-decoding, query strings, whole numbers, JSON bodies, a record's fields and
// a pair of credentials. Each returns nothing (or false) on input it cannot take, and the body
// readers say why in an error answer.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/backend/Record.h"
#include "server/ApiHandler.h"

namespace server::api {

// Percent-decoding; `plus` turns '+' into a blank (query strings). Empty on a broken escape.
std::optional<std::string> decode(std::string_view s, bool plus);
std::vector<std::string_view> split(std::string_view s, char sep);
// Query string to ordered (name, value) pairs; nothing on a broken escape.
std::optional<std::vector<std::pair<std::string, std::string>>> parseQuery(std::string_view q);
std::optional<std::int64_t> parseInt(const std::string& s);
bool int32Range(std::int64_t v);
// A JSON object body; an error response when it is not one.
std::optional<nlohmann::json> parseBody(std::string_view body, ApiResponse& error);
// A record's fields from a JSON object of strings and 32-bit integers.
std::optional<platform::backend::Record> recordFromJson(const std::string& cls, const nlohmann::json& j,
                                                        ApiResponse& error);
bool credentials(const nlohmann::json& j, std::string& user, std::string& password, ApiResponse& error);

}  // namespace server::api
