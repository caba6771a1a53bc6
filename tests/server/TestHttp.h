#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace bbtest {

struct HttpReply {
    int status = 0;                              // 0: no answer
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

// One HTTP/1.1 exchange on a fresh loopback connection (Connection: close), plain sockets.
HttpReply httpRequest(std::uint16_t port, const std::string& method, const std::string& target,
                      const std::string& body = {}, const std::map<std::string, std::string>& headers = {});
// Sends raw bytes and returns whatever comes back until the server closes.
std::string rawExchange(std::uint16_t port, const std::string& bytes);
HttpReply parseReply(const std::string& raw);

}  // namespace bbtest
