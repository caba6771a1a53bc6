#pragma once

#include <string>

namespace bbtest {

// A throw-away PostgreSQL cluster from the Debian binaries: initdb into a temp dir and a
// postmaster listening only on a unix socket in that dir. initdb refuses root, so as root the
// cluster runs as the "postgres" (or "nobody") user. Stopped and removed on destruction.
class PostgresTestServer {
public:
    PostgresTestServer();
    ~PostgresTestServer();
    PostgresTestServer(const PostgresTestServer&) = delete;
    PostgresTestServer& operator=(const PostgresTestServer&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // libpq URL of the "postgres" database.
    const std::string& url() const { return url_; }
    // Drops everything the stores made, for a clean start within one cluster.
    bool reset();
    // Runs SQL statements in the "postgres" database (psql, stopping at the first error).
    bool sql(const std::string& statements);
    // Restarts the postmaster (pg_ctl restart, fast mode): every open connection is ended.
    bool restart();

    // One cluster per test process, started on first use.
    static PostgresTestServer& shared();

private:
    int run(const std::string& command) const;
    std::string dir_;
    std::string bin_;
    std::string asUser_;
    std::string url_;
    std::string opts_;
    std::string error_;
    bool started_ = false;
};

}  // namespace bbtest
