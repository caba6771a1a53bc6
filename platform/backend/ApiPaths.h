#pragma once
// The paths of the ranking server's API as the game calls them, in one place for every way the
// game's requests travel (libcurl on the desktop, the browser's fetch in the browser build): a
// transport asks for a path here and adds it to the server's address. The server's route table
// (server/ApiHandler.cpp) serves them, and docs/api.md documents them; a test checks that every
// path made here is one the server routes.
#include <string>
#include <string_view>

namespace platform::backend::api {

// The version of the API the game speaks, the segment after "/api" ("/api/v1/health"). A server
// answers the same paths without it too, for the game builds from before the version.
inline constexpr std::string_view kVersion = "v1";

// A path segment or query value %-escaped: letters, digits and "-_.~" stay, every other byte is
// %XX, so a class, id or name can never change which route a request takes.
std::string escape(std::string_view text);

std::string health();         // GET
std::string installations();  // POST: a new installation and its token
std::string users();          // POST: sign up
std::string currentUser();    // GET: the user of a session
std::string login();          // POST
std::string logout();         // POST
// The records of a class: GET (a query; add "?..."), POST (a new record).
std::string classRecords(std::string_view className);
// One record: GET, PUT, DELETE.
std::string record(std::string_view className, std::string_view objectId);
// GET: the place of a player's best in a ranking class.
std::string rankOf(std::string_view className, std::string_view name);

}  // namespace platform::backend::api
