#pragma once
// The address of a ranking server as the player gives it (`--backend URL`), checked whole before
// anything is sent to it: http:// or https://, a host name, an IPv4 address or an IPv6 address in
// brackets, an optional port from 1 to 65535 and an optional path. The client adds its own paths
// (/api/v1/...) to it, so it takes no query or fragment, and it carries no user name or password.
#include <string>
#include <string_view>

namespace platform::backend {

// Empty when `url` is such an address; otherwise what is wrong with it, to follow "the URL ...".
std::string checkServerUrl(std::string_view url);

}  // namespace platform::backend
