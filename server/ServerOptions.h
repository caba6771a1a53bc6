#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace server {

// The command line of blast-batter-server.
struct ServerOptions {
    std::string bind = "127.0.0.1";
    std::uint16_t port = 8080;
    std::string db = "blast-batter.sqlite";
    int threads = 0;  // 0: one per core
    double writeRate = 20;
    double readRate = 200;
    double authFailureRate = 1;        // failed authentications per second per address, bursts of 10x
    double installationsPerHour = 30;  // new installations per address, bursts of up to 10
    int cacheMs = 1000;
    int cacheMb = 8;  // per worker thread
    // Open connections in total (-1: as many as the descriptor limit leaves room for) and per
    // client address (0: no cap).
    long maxConnections = -1;
    long maxConnectionsPerAddress = 256;
    std::string trustedProxies;  // --trust-forwarded-for: the load balancers' addresses and ranges
    std::string webRoot;         // --web-root: the browser game's files; empty for the default
    bool webIsolation = false;   // --web-isolation: COOP and COEP on /play/
    bool help = false;
    bool version = false;

    // Fills `error` with a message naming the bad option and returns nothing on a bad command line.
    static std::optional<ServerOptions> parse(const std::vector<std::string>& args, std::string& error);
    static std::string usage();
    // "blast-batter-server 0.1.0": the name and the project's version.
    static std::string versionLine();
};

}  // namespace server
