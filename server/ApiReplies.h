#pragma once
// The answers the API's handlers build: errors by their code, JSON bodies, records and sessions.
#include <string>

#include <nlohmann/json.hpp>

#include "platform/backend/Record.h"
#include "platform/backend/Result.h"
#include "platform/backend/Service.h"
#include "server/ApiHandler.h"

namespace server::api {

// The HTTP status of an error code of the store or the API (500 for an unknown one).
int statusOf(const std::string& code);
ApiResponse fromError(const platform::backend::Error& e);
ApiResponse ok(int status, const nlohmann::json& body);
nlohmann::json recordJson(const platform::backend::Record& r);
// The record with what a ranking class says of it: "ranked", "rank", "total", "outcome".
nlohmann::json placedRecordJson(const platform::backend::Record& r);
nlohmann::json sessionJson(const platform::backend::Session& s);
platform::backend::Caller callerOf(const ApiHandler::Call& call);
ApiResponse methodNotAllowed(const std::string& allow);

}  // namespace server::api
