// The two reads of a ranking class that players wait for, with the database as the source (no
// in-memory board, no read cache): the best 100 ("order=-Score&limit=100") and one player's place
// ("GET /api/ranks/{class}?name=", "#1,234 of 56,789"), at 10^2, 10^4 and 10^6 records in one
// class, on SQLite and on PostgreSQL. Each size starts from a database of the first layout (no
// ranked values, no rank counts), as an older server left it, so opening it also times the
// layout change that brings it to the current one.
//
// Prints per engine and size the time of one read (the median of many, after a warm-up) and its
// ratio to the figure at 10^2 records: the goal is within 2x at every size. The place read is
// also timed as the server answers it (GET /api/ranks through the request handler, in-process:
// the read, the answer's JSON, no network, no cache).
//
//   bench_ranking_reads [--sizes 100,10000,1000000] [--reads N] [--engines sqlite,postgresql] [--keep]
//
// --keep leaves the SQLite databases in their temporary directory, to look into.
//
// Needs the sqlite3 command-line tool (Debian's sqlite3) and PostgreSQL's binaries (the tests'
// throw-away cluster, tests/server/PostgresTestServer).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend/Service.h"
#include "platform/backend/Store.h"
#include "server/ApiHandler.h"
#include "server/QueryCache.h"
#include "server/StoreFactory.h"
#include "tests/server/PostgresTestServer.h"

namespace {

namespace fs = std::filesystem;
namespace pb = platform::backend;
using Clock = std::chrono::steady_clock;

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::stringstream in(s);
    for (std::string part; std::getline(in, part, sep);)
        if (!part.empty()) out.push_back(part);
    return out;
}

// The tables of the first layout, as the server made them before ranked values and counts.
std::string firstLayout(bool pg) {
    const std::string integer = pg ? "BIGINT" : "INTEGER";
    return "CREATE TABLE installations (id TEXT PRIMARY KEY, token_hash TEXT NOT NULL UNIQUE, created_ms " + integer +
           " NOT NULL);\n"
           "CREATE TABLE users (id TEXT PRIMARY KEY, name TEXT NOT NULL UNIQUE, password_hash TEXT NOT NULL, "
           "created_ms " +
           integer +
           " NOT NULL);\n"
           "CREATE TABLE sessions (token_hash TEXT PRIMARY KEY, user_id TEXT NOT NULL REFERENCES users(id) ON DELETE "
           "CASCADE, expires_ms " +
           integer + " NOT NULL);\nCREATE TABLE records (seq " + (pg ? "BIGSERIAL" : "INTEGER") +
           " PRIMARY KEY, id TEXT NOT NULL UNIQUE, class TEXT NOT NULL, owner_installation TEXT NOT NULL, owner_user "
           "TEXT, data " +
           (pg ? "JSONB" : "TEXT") + " NOT NULL, created_ms " + integer + " NOT NULL, updated_ms " + integer +
           " NOT NULL);\nCREATE INDEX records_by_class ON records(class, seq);\n"
           "INSERT INTO installations VALUES ('benchinst001', 'not-a-token', 1);\n";
}

// Player i's score: spread over 0 .. 99999 with many ties, the same on every run.
std::string scoreSql(const char* i) {
    return std::string("((") + i + " * 2654435761) % 100000)";
}

// `n` players of one class, player i named "P<i>(ID:xxxxxx)", in one statement.
std::string players(bool pg, long n) {
    if (pg)
        return "INSERT INTO records SELECT i, 'b' || lpad(i::text, 9, '0'), 'Ranking', 'benchinst001', NULL, "
               "jsonb_build_object('Name', 'P' || i || '(ID:' || lpad((i % 1000000)::text, 6, '0') || ')', 'Score', " +
               scoreSql("i::bigint") + "), 1, 1 FROM generate_series(1, " + std::to_string(n) +
               ") AS i;\nSELECT setval('records_seq_seq', " + std::to_string(n + 1) + ");\n";
    return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(n) +
           ") INSERT INTO records SELECT i, printf('b%09d', i), 'Ranking', 'benchinst001', NULL, json_object('Name', "
           "printf('P%d(ID:%06d)', i, i % 1000000), 'Score', " +
           scoreSql("i") + "), 1, 1 FROM n;\n";
}

struct Figures {
    double openSeconds = 0;
    double topMicros = 0;
    double rankMicros = 0;
    double apiRankMicros = 0;  // the whole answer of GET /api/ranks in the server, in-process
};

double medianMicros(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

template <class F>
double timeReads(int reads, F&& read) {
    for (int i = 0; i < std::max(5, reads / 10); ++i) read(i);  // warm-up: caches, plans, pages
    std::vector<double> each;
    each.reserve(static_cast<std::size_t>(reads));
    for (int i = 0; i < reads; ++i) {
        const auto start = Clock::now();
        read(i);
        each.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    return medianMicros(std::move(each));
}

bool runSql(bool pg, bbtest::PostgresTestServer* server, const std::string& sqlitePath, const std::string& sql,
            const fs::path& dir) {
    if (pg) return server->sql(sql);
    const fs::path file = dir / "load.sql";
    std::ofstream(file) << sql;
    return std::system(("sqlite3 '" + sqlitePath + "' < '" + file.string() + "'").c_str()) == 0;
}

Figures measure(const std::string& engine, long n, int reads, bbtest::PostgresTestServer* pg, const fs::path& dir) {
    const bool isPg = engine == "postgresql";
    const std::string sqlitePath = (dir / ("ranking-" + std::to_string(n) + ".sqlite")).string();
    if (isPg) {
        if (!pg->reset()) throw std::runtime_error("cannot clear the PostgreSQL database");
    } else {
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(sqlitePath + suffix);
    }
    std::printf("  %s, %ld records: loading ...", engine.c_str(), n);
    std::fflush(stdout);
    if (!runSql(isPg, pg, sqlitePath, firstLayout(isPg) + players(isPg, n) + (isPg ? "ANALYZE;\n" : ""), dir))
        throw std::runtime_error("loading the records failed");
    Figures f;
    const auto open = Clock::now();
    auto store = server::StoreFactory::open(isPg ? pg->url() : sqlitePath, 4);
    f.openSeconds = std::chrono::duration<double>(Clock::now() - open).count();
    if (isPg) pg->sql("VACUUM ANALYZE;\n");  // as autovacuum would soon after a load
    pb::Service service(*store);

    const pb::Query top = pb::Query("Ranking").orderBy("Score", true).limitTo(100);
    auto first = service.find(top);
    if (!first.ok() || first.value().size() != static_cast<std::size_t>(std::min<long>(n, 100)))
        throw std::runtime_error("the top-100 read did not answer: " + first.errorMessage());
    f.topMicros = timeReads(reads, [&](int) {
        if (!service.find(top).ok()) throw std::runtime_error("a top-100 read failed");
    });

    // Players all over the class, from the best to the last: a place read costs the same for each.
    std::mt19937 rng(42);
    std::vector<std::string> names;
    for (int i = 0; i < 512; ++i) {
        const long p = 1 + static_cast<long>(rng() % static_cast<unsigned long>(n));
        char name[40];
        std::snprintf(name, sizeof name, "P%ld(ID:%06ld)", p, p % 1000000);
        names.emplace_back(name);
    }
    auto place = service.rankOf("Ranking", names[0]);
    if (!place.ok() || place.value().total != n) throw std::runtime_error("the place read did not answer");
    f.rankMicros = timeReads(reads, [&](int i) {
        if (!service.rankOf("Ranking", names[static_cast<std::size_t>(i) % names.size()]).ok())
            throw std::runtime_error("a place read failed");
    });
    // The same place read as the server answers it (request parsing, the read, the JSON answer),
    // without the network: no read cache, no rate limits.
    server::ApiLimits limits;
    limits.writeRate = limits.readRate = limits.authFailureRate = 0;
    limits.cacheTtl = std::chrono::milliseconds(0);
    server::ApiHandler handler(service, limits);
    server::QueryCache cache(std::chrono::milliseconds(0));
    std::vector<std::string> targets;
    for (const auto& name : names) {
        std::string escaped;
        for (char ch : name) {
            if (ch == '(' || ch == ')' || ch == ':') {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(ch));
                escaped += hex;
            } else {
                escaped += ch;
            }
        }
        targets.push_back("/api/ranks/Ranking?name=" + escaped);
    }
    f.apiRankMicros = timeReads(reads, [&](int i) {
        server::ApiRequest req;
        req.method = "GET";
        req.target = targets[static_cast<std::size_t>(i) % targets.size()];
        req.peer = "127.0.0.1";
        if (handler.handle(req, cache).status != 200) throw std::runtime_error("a place read of the API failed");
    });
    std::printf(" opened (layout change) in %.2f s; top-100 %.0f us, place %.0f us (%.0f us as the server answers)\n",
                f.openSeconds, f.topMicros, f.rankMicros, f.apiRankMicros);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<long> sizes{100, 10000, 1000000};
    std::vector<std::string> engines{"sqlite", "postgresql"};
    int reads = 400;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--sizes" && more) {
            sizes.clear();
            for (const auto& s : split(argv[++i], ',')) sizes.push_back(std::stol(s));
        } else if (a == "--reads" && more) {
            reads = std::max(10, std::atoi(argv[++i]));
        } else if (a == "--engines" && more) {
            engines = split(argv[++i], ',');
        } else if (a == "--keep") {
            keep = true;
        } else {
            std::fprintf(stderr,
                         "usage: bench_ranking_reads [--sizes 100,10000,1000000] [--reads N] "
                         "[--engines sqlite,postgresql] [--keep]\n");
            return 2;
        }
    }
    char tmpl[] = "/tmp/bb-bench-ranking-XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const fs::path dir = tmpl;
    std::unique_ptr<bbtest::PostgresTestServer> pg;
    std::map<std::string, std::vector<Figures>> results;
    int status = 0;
    try {
        for (const auto& engine : engines) {
            if (engine == "postgresql") {
                pg = std::make_unique<bbtest::PostgresTestServer>();
                if (!pg->ok()) throw std::runtime_error("PostgreSQL: " + pg->error());
            } else if (engine != "sqlite") {
                throw std::runtime_error("no engine " + engine);
            }
            for (long n : sizes) results[engine].push_back(measure(engine, n, reads, pg.get(), dir));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_ranking_reads: %s\n", e.what());
        status = 1;
    }
    std::printf("\n%-11s %10s %12s %8s %10s %8s %10s %8s %8s\n", "engine", "records", "top-100 us", "x 10^2",
                "place us", "x 10^2", "API us", "x 10^2", "open s");
    bool withinGoal = true, apiWithinGoal = true;
    for (const auto& engine : engines) {
        const auto& rows = results[engine];
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const double top = rows[k].topMicros / rows[0].topMicros, rank = rows[k].rankMicros / rows[0].rankMicros,
                         api = rows[k].apiRankMicros / rows[0].apiRankMicros;
            withinGoal = withinGoal && top <= 2.0 && rank <= 2.0;
            apiWithinGoal = apiWithinGoal && api <= 2.0;
            std::printf("%-11s %10ld %12.0f %8.2f %10.0f %8.2f %10.0f %8.2f %8.2f\n", engine.c_str(), sizes[k],
                        rows[k].topMicros, top, rows[k].rankMicros, rank, rows[k].apiRankMicros, api,
                        rows[k].openSeconds);
        }
    }
    std::printf("goal: both database reads within 2x of their figure at %ld records: %s\n", sizes.front(),
                withinGoal ? "met" : "NOT met");
    std::printf("      the place as the server answers it within 2x: %s\n", apiWithinGoal ? "met" : "NOT met");
    pg.reset();
    if (keep) {
        std::printf("the SQLite databases are kept in %s\n", dir.c_str());
    } else {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    return status;
}
