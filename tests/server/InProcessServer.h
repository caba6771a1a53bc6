/*
 * Builds the server stack from the bottom up, each layer constructed on a reference to the one
 * before: store, service, API handler, HTTP server. A test constructs it with its limits and sends
 * requests to the port; destruction unwinds the stack and deletes the directory.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/backend/Service.h"
#include "platform/backend/SqliteStore.h"
#include "server/ApiHandler.h"
#include "server/HttpServer.h"
#include "tests/server/TestHttp.h"

namespace bbtest {

// A real server on a loopback port over a SQLite file in a temp directory, for tests that need
// their own limits; with `files`, it serves them at /play/.
class InProcessServer {
public:
    explicit InProcessServer(
        const server::ApiLimits& limits, const server::HttpLimits& httpLimits = {}, int threads = 2,
        const platform::backend::Service::Limits& serviceLimits = platform::backend::Service::Limits{},
        const server::StaticFiles* files = nullptr) {
        // mkdtemp writes the generated name over the X's, so this has to be a writable array and
        // not a string literal.
        char tmpl[] = "/tmp/bb-hard-XXXXXX";
        dir = mkdtemp(tmpl);
        store = std::make_unique<platform::backend::SqliteStore>(dir + "/db.sqlite", 4);
        service = std::make_unique<platform::backend::Service>(*store, serviceLimits);
        handler = std::make_unique<server::ApiHandler>(*service, limits);
        http = std::make_unique<server::HttpServer>(*handler, httpLimits);
        http->serveFiles(files);
        // Port 0 lets the system pick a free port, so the real number is known only after start().
        http->start("127.0.0.1", 0, threads);
        port = http->port();
    }
    ~InProcessServer() {
        // Reverse order of construction: a layer goes before the one it refers to, and the
        // database file last.
        http.reset();
        handler.reset();
        service.reset();
        store.reset();
        std::filesystem::remove_all(dir);
    }

    std::string newInstallation() const {
        auto r = httpRequest(port, "POST", "/api/installations");
        return nlohmann::json::parse(r.body, nullptr, false).value("installationToken", "");
    }

    std::string dir;
    std::unique_ptr<platform::backend::Store> store;
    std::unique_ptr<platform::backend::Service> service;
    std::unique_ptr<server::ApiHandler> handler;
    std::unique_ptr<server::HttpServer> http;
    std::uint16_t port = 0;
};

}  // namespace bbtest
