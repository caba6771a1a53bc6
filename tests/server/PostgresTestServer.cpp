/*
 * Builds and drives a private PostgreSQL cluster by passing initdb, pg_ctl and psql commands to
 * run(), which switches to another user when the tests run as root. The constructor goes stage by
 * stage and returns at the first failure with its text in error_. reset(), sql() and restart()
 * therefore begin by asking ok() and return false on a cluster that did not start. They reuse the
 * directory, options and URL that the constructor settled.
 */
#include "tests/server/PostgresTestServer.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace bbtest {

namespace fs = std::filesystem;

namespace {

std::string findBinDir() {
    std::string best;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        auto bin = entry.path() / "bin";
        // Paths compare as text and the greatest wins, so of 15 and 16 the result is the one under
        // 16. A missing parent directory only sets ec and leaves the result empty.
        if (fs::exists(bin / "initdb") && bin.string() > best) best = bin.string();
    }
    return best;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

PostgresTestServer::PostgresTestServer() {
    bin_ = findBinDir();
    if (bin_.empty()) {
        error_ = "PostgreSQL binaries not found under /usr/lib/postgresql/*/bin (install the postgresql package)";
        return;
    }
    char tmpl[] = "/tmp/bb-pg-XXXXXX";
    if (!mkdtemp(tmpl)) {
        error_ = "cannot create a temp dir for PostgreSQL";
        return;
    }
    dir_ = tmpl;
    if (geteuid() == 0) {
        const passwd* pw = getpwnam("postgres");
        if (!pw) pw = getpwnam("nobody");
        if (!pw) {
            error_ = "running as root, and neither a postgres nor a nobody user exists to run PostgreSQL";
            return;
        }
        asUser_ = pw->pw_name;
        // mkdtemp gives access to its creator alone, so initdb could not write here as another
        // user without this.
        if (chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
            error_ = "cannot hand " + dir_ + " to user " + asUser_;
            return;
        }
    }
    const std::string log = dir_ + "/setup.log";
    if (run(bin_ + "/initdb -D " + dir_ + "/data -A trust -U bb -E UTF8 --locale=C --no-sync >" + log + " 2>&1") != 0) {
        error_ = "initdb failed: " + readFile(log);
        return;
    }
    // Kept in a member because restart() has to pass the same options. With TCP off, the port only
    // names the socket file.
    opts_ = "-k " + dir_ + " -c listen_addresses='' -p 5432 -c fsync=off -c max_connections=200";
    if (run(bin_ + "/pg_ctl -D " + dir_ + "/data -l " + dir_ + "/server.log -w -t 60 -o \"" + opts_ + "\" start >" +
            log + " 2>&1") != 0) {
        error_ = "pg_ctl start failed: " + readFile(log) + readFile(dir_ + "/server.log");
        return;
    }
    started_ = true;
    url_ = "postgresql:///postgres?host=" + dir_ + "&port=5432&user=bb";
}

PostgresTestServer::~PostgresTestServer() {
    // Immediate mode skips the shutdown checkpoint, which is wasted on files about to be deleted;
    // -w waits so that the server is gone before they are.
    if (started_) run(bin_ + "/pg_ctl -D " + dir_ + "/data -m immediate -w stop >/dev/null 2>&1");
    if (!dir_.empty()) {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
}

int PostgresTestServer::run(const std::string& command) const {
    std::string full = command;
    if (!asUser_.empty()) {
        // Quote the whole command for sh -c: it contains no single quotes of its own but opts.
        std::string quoted;
        for (char c : command) {
            // A quote closes the string, adds an escaped quote and opens it again: a'b becomes
            // a'\''b.
            if (c == '\'')
                quoted += "'\\''";
            else
                quoted += c;
        }
        // The other user may have no access to the current directory, hence the cd first.
        full = "cd / && runuser -u " + asUser_ + " -- sh -c '" + quoted + "'";
    }
    return std::system(full.c_str());
}

bool PostgresTestServer::reset() {
    if (!ok()) return false;
    // Everything the stores make (tables, sequences, indexes) lives in the public schema.
    std::string sql = "DROP SCHEMA public CASCADE; CREATE SCHEMA public";
    return run(bin_ + "/psql -q -X \"" + url_ + "\" -c \"" + sql + "\" >/dev/null 2>&1") == 0;
}

bool PostgresTestServer::sql(const std::string& statements) {
    if (!ok()) return false;
    const std::string file = dir_ + "/statements.sql";
    {
        std::ofstream out(file, std::ios::trunc);
        out << statements;
        if (!out.flush()) return false;
    }
    // psql may run as another user than the one that wrote the file, so others need read access.
    fs::permissions(file,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    return run(bin_ + "/psql -q -X -v ON_ERROR_STOP=1 \"" + url_ + "\" -f " + file + " >/dev/null 2>&1") == 0;
}

bool PostgresTestServer::restart() {
    if (!ok()) return false;
    return run(bin_ + "/pg_ctl -D " + dir_ + "/data -l " + dir_ + "/server.log -w -t 60 -m fast -o \"" + opts_ +
               "\" restart >/dev/null 2>&1") == 0;
}

PostgresTestServer& PostgresTestServer::shared() {
    static PostgresTestServer server;
    return server;
}

}  // namespace bbtest
