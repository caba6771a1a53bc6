// blast-batter-server: the ranking and account service (see docs/server.md).
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <thread>

#include "platform/backend/Service.h"
#include "platform/backend/Store.h"
#include "server/ApiHandler.h"
#include "server/HttpServer.h"
#include "server/ServerOptions.h"
#include "server/StaticFiles.h"
#include "server/StoreFactory.h"

namespace {

namespace fs = std::filesystem;

// Guards standard error, so lines logged from different threads do not mix. The service and the
// HTTP server both get logLine as their log.
std::mutex logMutex;
void logLine(const std::string& line) {
    std::lock_guard lock(logMutex);
    std::cerr << line << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = server::ServerOptions::parse(args, error);
    if (!options) {
        std::cerr << "blast-batter-server: " << error << "\n" << server::ServerOptions::usage();
        return 2;
    }
    if (options->help) {
        std::cout << server::ServerOptions::usage();
        return 0;
    }
    if (options->version) {
        std::cout << server::ServerOptions::versionLine() << "\n";
        return 0;
    }
    const int threads =
        options->threads > 0 ? options->threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

    // Block the stop signals in every thread; the main thread waits for them below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<platform::backend::Store> store;
    try {
        store = server::StoreFactory::open(options->db, threads);
    } catch (const std::exception& e) {
        std::cerr << "blast-batter-server: cannot open the database: " << e.what() << "\n";
        return 1;
    }
    for (const auto& note : store->openingNotes()) logLine("server: " + note);
    platform::backend::Service service(*store, platform::backend::Service::Limits{}, logLine);
    server::ApiLimits limits;
    limits.writeRate = options->writeRate;
    limits.writeBurst = options->writeRate * 2;
    limits.readRate = options->readRate;
    limits.readBurst = options->readRate * 2;
    limits.authFailureRate = options->authFailureRate;
    limits.authFailureBurst = options->authFailureRate * 10;
    limits.installationRate = options->installationsPerHour / 3600;
    limits.installationBurst = std::clamp(options->installationsPerHour, 1.0, 10.0);
    limits.cacheTtl = std::chrono::milliseconds(options->cacheMs);
    limits.cacheBytes = static_cast<std::size_t>(options->cacheMb) * 1024 * 1024;
    server::ApiHandler handler(service, limits);
    server::HttpLimits httpLimits;
    if (!options->trustedProxies.empty()) {
        std::string why;
        httpLimits.trustedProxies = *server::TrustedProxies::parse(options->trustedProxies, why);
    }
    // Connections need descriptors: take what the system allows, and keep room below it for the
    // database, the listening sockets and the log, so that a flood meets the cap, not EMFILE.
    const auto descriptors = server::ConnectionGate::raiseDescriptorLimit();
    const std::size_t reserve = 64 + 6 * static_cast<std::size_t>(threads);
    httpLimits.maxConnections = options->maxConnections >= 0
                                    ? static_cast<std::size_t>(options->maxConnections)
                                    : server::ConnectionGate::connectionsFor(descriptors.now, reserve);
    httpLimits.maxConnectionsPerAddress = static_cast<std::size_t>(options->maxConnectionsPerAddress);
    if (options->maxConnections > 0 && static_cast<std::uint64_t>(options->maxConnections) + reserve > descriptors.now)
        logLine("server: warning: --max-connections " + std::to_string(options->maxConnections) +
                " is more than the descriptor limit (" + std::to_string(descriptors.now) + ") leaves room for");
    logLine("server: descriptor limit " + std::to_string(descriptors.now) +
            (descriptors.now != descriptors.before ? " (raised from " + std::to_string(descriptors.before) + ")" : "") +
            "; at most " + (httpLimits.maxConnections ? std::to_string(httpLimits.maxConnections) : "unlimited") +
            " connections, " +
            (httpLimits.maxConnectionsPerAddress ? std::to_string(httpLimits.maxConnectionsPerAddress) : "unlimited") +
            " per address");
    server::HttpServer http(handler, httpLimits, logLine);

    std::string webRoot = options->webRoot;
    std::error_code ec;
    if (webRoot.empty()) {
        fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        if (ec) exe = fs::absolute(argv[0], ec);
        webRoot = server::StaticFiles::defaultRoot(exe.string(), BB_BUILD_TREE_WEB_ROOT);
    } else {
        webRoot = fs::absolute(webRoot, ec).lexically_normal().string();
    }
    server::StaticFiles files({.root = webRoot, .isolation = options->webIsolation});
    http.serveFiles(&files);
    if (files.rootExists())
        logLine("server: the browser game at /play/ from " + webRoot);
    else
        logLine("server: no browser game at /play/: the web root " + webRoot +
                " is missing (build it with scripts/web.sh, or name it with --web-root); /play/ answers 404 until "
                "it is there");
    try {
        http.start(options->bind, options->port, threads);
    } catch (const std::exception& e) {
        std::cerr << "blast-batter-server: " << e.what() << "\n";
        return 1;
    }
    logLine("server: database " + store->engineName() + ", ready");

    int sig = 0;
    sigwait(&stopSignals, &sig);
    logLine(std::string("server: ") + (sig == SIGINT ? "SIGINT" : "SIGTERM") + ", stopping");
    http.stop();
    return 0;
}
