// The browser game's files at /play/: the rules of the answer (codings, validators, hashed
// names, the default root) and the real server process on a temporary web root: types, cache
// lifetimes, precompressed copies, 304s, HEAD, every way out of the root refused, a missing
// root, and large files to fast, slow and stalled readers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "server/StaticFiles.h"
#include "tests/server/InProcessServer.h"
#include "tests/server/ServerProcess.h"
#include "tests/server/TestHttp.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using server::StaticFiles;

namespace {

// 31536000 seconds is 365 days. The tests compare the whole Cache-Control value, so the order and
// spacing of its parts count too.
const std::string kImmutable = "public, max-age=31536000, immutable";

// Makes missing parent folders first, so a nested name such as levels/index.html needs no setup,
// and replaces a file that exists.
void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary: it is flushed and closed at the end of this statement, so a file
    // time set next, or a request sent next, meets the finished file.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string read(const fs::path& path) {
    // Binary mode keeps the bytes as they are. A file that can't be opened reads as an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Bytes that no two offsets share a pattern of: a wrong piece or order shows.
std::string noise(std::size_t size) {
    // A xorshift generator with a fixed seed: each run gets the same bytes. The seed must not be
    // zero, because shifting and xoring zero gives zero for ever.
    std::string s(size, '\0');
    std::uint32_t x = 2463534242u;
    for (auto& c : s) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Only the low 8 of the 32 state bits go into the string; the whole state is carried on to
        // the next byte.
        c = static_cast<char>(x);
    }
    return s;
}

TEST(StaticFilesRules, AcceptEncodingTakesACodingByItsWeight) {
    struct Case {
        const char* header;
        const char* coding;
        bool accepted;
    };
    // A coding named in the header is judged by its own weight, and "*" speaks only for those not
    // named: "br;q=0, *" refuses br but takes gzip. A weight that is no number, or is above 1,
    // counts as a refusal. x-gzip is a second name for gzip and is enough even beside "gzip;q=0".
    const Case cases[] = {
        {"gzip, deflate, br", "br", true},
        {"gzip, deflate, br", "gzip", true},
        {"gzip, deflate", "br", false},
        {"", "gzip", false},
        {"identity", "gzip", false},
        {"BR", "br", true},
        {" br ; q=0.5 ", "br", true},
        {"br;q=0", "br", false},
        {"br;q=0.000", "br", false},
        {"br;q=1.0", "br", true},
        {"br;q=2", "br", false},
        {"br;q=zero, gzip", "br", false},
        {"*", "br", true},
        {"*;q=0", "br", false},
        {"br;q=0, *", "br", false},
        {"br;q=0, *", "gzip", true},
        {"x-gzip", "gzip", true},
        {"gzip;q=0, x-gzip", "gzip", true},
        {"brotli", "br", false},
        {",,, ,br", "br", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StaticFiles::acceptsCoding(c.header, c.coding), c.accepted) << c.header << " / " << c.coding;
}

TEST(StaticFilesRules, IfNoneMatchComparesWeakly) {
    // The quotes are part of the tag, which is why a header without the closing quote must not
    // match.
    const std::string etag = "\"1c-17f0a\"";
    struct Case {
        std::string header;
        bool matches;
    };
    // A W/ prefix makes no difference, a list matches if one of its tags does, and "*" matches
    // whatever the tag is. The comparison covers the whole tag: the same text with -br before the
    // closing quote belongs to another representation.
    const Case cases[] = {
        {etag, true},  {"W/" + etag, true},   {"\"other\", " + etag, true},
        {" * ", true}, {"\"1c-17f0a", false}, {"\"1c-17f0a-br\"", false},
        {"", false},   {"\"\"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(StaticFiles::etagMatches(c.header, etag), c.matches) << c.header;
}

TEST(StaticFilesRules, OnlyNamesThatCarryAHashAreForever) {
    // A name counts as hashed when its last path part holds, between two dots, a run of lower-case
    // hex digits: 8 and 20 digits pass, 7 do not. The run need not stand right before the
    // extension, as font.a1b2c3d4.subset.woff2 shows. A wrong yes would let browsers keep a
    // changing file for a year.
    const std::pair<const char*, bool> cases[] = {
        {"blast-batter.3f9a1c2e.wasm", true},
        {"levels/blast-batter.3f9a1c2e.data", true},
        {"app.0123456789abcdef0123.js", true},
        {"font.a1b2c3d4.subset.woff2", true},
        {"index.html", false},
        {"blast-batter.wasm", false},
        {"3f9a1c2e.wasm", false},              // the hash is the name itself: no telling it from a word
        {"blast-batter.3f9a1c2.wasm", false},  // 7 digits
        {"blast-batter.3F9A1C2E.wasm", false},
        {"blast-batter.3f9a1c2g.wasm", false},
        {"blast-batter.wasm.3f9a1c2e", false},  // not between two dots
        {"3f9a1c2e.d/blast-batter.wasm", false},
    };
    for (const auto& [name, hashed] : cases) EXPECT_EQ(StaticFiles::hashedName(name), hashed) << name;
}

TEST(StaticFilesRules, TheDefaultRootIsTheBuildTreesInABuildAndTheSharedFolderWhenInstalled) {
    bbtest::TempDir dir{"bb-web-default"};
    // CMakeCache.txt is what marks a build tree. It lies in build/dev, one folder above the one
    // that holds the program in the first call.
    write(dir.path / "build/dev/CMakeCache.txt", "# a build tree\n");
    EXPECT_EQ(
        StaticFiles::defaultRoot((dir.path / "build/dev/server/blast-batter-server").string(), "/src/build/web/dist"),
        "/src/build/web/dist");
    // No marker lies above usr/bin, so the compiled-in dist folder is passed over and the root is
    // found from the program's own place: usr/bin leads to usr/share. Neither program file exists
    // here; the path alone is enough.
    EXPECT_EQ(StaticFiles::defaultRoot((dir.path / "usr/bin/blast-batter-server").string(), "/src/build/web/dist"),
              (dir.path / "usr/share/blast-batter/web").string());
}

// A web root as the web build leaves it, with traps around it: a secret beside the root, links
// that lead out, a folder without an index, a stale precompressed copy.
class WebRoot {
public:
    // The root is the web folder inside the temporary one, so a single step up from it already
    // reaches the secret.
    WebRoot() {
        write(dir.path / "secret.txt", kSecret);
        const fs::path w = root();
        write(w / "index.html", "<!DOCTYPE html><title>game</title>");
        write(w / "index.html.gz", "stale gzip page");
        // Written after the page, the .gz would count as fresh. Setting it one hour behind the
        // page's own time makes it stale whatever the clock says.
        fs::last_write_time(w / "index.html.gz", fs::last_write_time(w / "index.html") - std::chrono::hours(1));
        // Each copy has a text of its own instead of real compressed data, so a test sees from the
        // body alone which file was sent. The plain file is written first, so that its copies are
        // not older than it.
        write(w / "app.0123abcd.js", "plain js");
        write(w / "app.0123abcd.js.br", "br js");
        write(w / "app.0123abcd.js.gz", "gzip js");
        write(w / "game.89abcdef.wasm", "plain wasm");
        // This file has a .gz but no .br, for the case where the preferred coding is accepted but
        // there is no copy in it.
        write(w / "game.89abcdef.wasm.gz", "gzip wasm");
        write(w / "game.3c4d5e6f.data", "packed data");
        write(w / "manifest.webmanifest", "{\"name\":\"Blast Batter\"}");
        write(w / "icon.png", "\x89PNG");
        write(w / "font.4e5f6a7b.woff2", "wOF2");
        write(w / "config.json", "{}");
        write(w / "levels/index.html", "<title>levels</title>");
        write(w / "sub/readme.txt", "in a folder without an index");
        write(w / ".hidden", "a dot file");
        // A relative link is resolved from the folder it lies in: out ends at the secret, outdir
        // at the folder above the root, and alias.json at a file inside the root, which may be
        // served.
        fs::create_symlink("../secret.txt", w / "out");
        fs::create_symlink("..", w / "outdir");
        fs::create_symlink("config.json", w / "alias.json");
    }
    fs::path root() const { return dir.path / "web"; }
    // The refusal test searches each answer for the first words of this text, so the two must be
    // changed together.
    static constexpr const char* kSecret = "TOP SECRET: not for the web";
    bbtest::TempDir dir{"bb-web"};
};

// One web root and one server process serve all tests of this fixture. Tests may change files in
// the root, so expected contents are best read from disk rather than repeated as text.
class StaticFilesServer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        web = new WebRoot;
        // Port 0 lets the system pick a free port, which waitForPort then reports. The database
        // lies beside the web root, not in it, so it is not among the files on offer.
        process = new bbtest::ServerProcess({"--port", "0", "--db", (web->dir.path / "db.sqlite").string(), "--threads",
                                             "2", "--web-root", web->root().string()});
        port = process->waitForPort();
    }
    static void TearDownTestSuite() {
        // The process goes first, because it still works on the folder that web owns.
        delete process;
        delete web;
    }
    // A port of 0 means the server did not come up. A fatal failure in SetUp keeps the test body
    // from running, and the server's output tells why.
    void SetUp() override { ASSERT_NE(port, 0) << process->output(); }

    static bbtest::HttpReply get(const std::string& target, const std::map<std::string, std::string>& headers = {}) {
        return bbtest::httpRequest(port, "GET", target, {}, headers);
    }

    // GoogleTest makes a new fixture object for each test, so what the suite shares has to be
    // static.
    static WebRoot* web;
    static bbtest::ServerProcess* process;
    static std::uint16_t port;
};
WebRoot* StaticFilesServer::web = nullptr;
bbtest::ServerProcess* StaticFilesServer::process = nullptr;
std::uint16_t StaticFilesServer::port = 0;

TEST_F(StaticFilesServer, EachFileGoesOutWithItsTypeAndCacheLifetime) {
    struct Case {
        const char* target;
        const char* file;
        const char* type;
        std::string cache;
    };
    // The query plays no part in finding the file, and %65 decodes to "e", so lev%65ls is the
    // levels folder. Only the names with a hash get the long lifetime; the page that refers to
    // them must be asked for again each time.
    const Case cases[] = {
        {"/play/", "index.html", "text/html; charset=utf-8", "no-cache"},
        {"/play/index.html", "index.html", "text/html; charset=utf-8", "no-cache"},
        {"/play/?from=ranking", "index.html", "text/html; charset=utf-8", "no-cache"},
        {"/play/app.0123abcd.js", "app.0123abcd.js", "text/javascript; charset=utf-8", kImmutable},
        {"/play/game.89abcdef.wasm", "game.89abcdef.wasm", "application/wasm", kImmutable},
        {"/play/game.3c4d5e6f.data", "game.3c4d5e6f.data", "application/octet-stream", kImmutable},
        {"/play/font.4e5f6a7b.woff2", "font.4e5f6a7b.woff2", "font/woff2", kImmutable},
        {"/play/manifest.webmanifest", "manifest.webmanifest", "application/manifest+json", "no-cache"},
        {"/play/icon.png", "icon.png", "image/png", "no-cache"},
        {"/play/config.json", "config.json", "application/json", "no-cache"},
        {"/play/alias.json", "config.json", "application/json", "no-cache"},  // a link inside the root
        {"/play/levels/", "levels/index.html", "text/html; charset=utf-8", "no-cache"},
        {"/play/lev%65ls/index.html", "levels/index.html", "text/html; charset=utf-8", "no-cache"},
    };
    for (const auto& c : cases) {
        const auto r = get(c.target);
        // Fatal, since an error answer may lack the headers read below, and at() throws on a
        // missing key.
        ASSERT_EQ(r.status, 200) << c.target << "\n" << r.body;
        // Compared with the file on disk, because another test of the suite rewrites config.json.
        EXPECT_EQ(r.body, read(web->root() / c.file)) << c.target;
        EXPECT_EQ(r.headers.at("content-type"), c.type) << c.target;
        EXPECT_EQ(r.headers.at("cache-control"), c.cache) << c.target;
        EXPECT_EQ(r.headers.at("content-length"), std::to_string(r.body.size())) << c.target;
        // Vary is expected even on an uncompressed answer: a cache between must not hand this copy
        // to a browser that would get another one.
        EXPECT_EQ(r.headers.at("vary"), "Accept-Encoding") << c.target;
        EXPECT_EQ(r.headers.at("x-content-type-options"), "nosniff") << c.target;
        EXPECT_FALSE(r.headers.at("etag").empty()) << c.target;
        EXPECT_EQ(r.headers.count("content-encoding"), 0u) << c.target;
        EXPECT_EQ(r.headers.count("cross-origin-embedder-policy"), 0u) << "isolation is off unless asked for";
    }
}

TEST_F(StaticFilesServer, APrecompressedCopyGoesOutWhenTheBrowserTakesItsCoding) {
    struct Case {
        const char* file;
        const char* acceptEncoding;
        const char* coding;  // "" for the file as it is
        const char* body;
    };
    // Where br and gzip are equally welcome, br wins, even if it is named last. If the accepted
    // coding has no copy, or only one older than the file, the plain file goes out instead of an
    // error.
    const Case cases[] = {
        {"app.0123abcd.js", "gzip, deflate, br", "br", "br js"},
        {"app.0123abcd.js", "br", "br", "br js"},
        {"app.0123abcd.js", "gzip, deflate", "gzip", "gzip js"},
        {"app.0123abcd.js", "br;q=0, gzip", "gzip", "gzip js"},
        {"app.0123abcd.js", "*", "br", "br js"},
        {"app.0123abcd.js", "br;q=0, *", "gzip", "gzip js"},
        {"app.0123abcd.js", "br;q=0, gzip;q=0", "", "plain js"},
        {"app.0123abcd.js", "identity", "", "plain js"},
        {"app.0123abcd.js", nullptr, "", "plain js"},
        {"game.89abcdef.wasm", "gzip, deflate, br", "gzip", "gzip wasm"},  // no .br of it
        {"game.89abcdef.wasm", "br", "", "plain wasm"},
        {"index.html", "gzip", "", "<!DOCTYPE html><title>game</title>"},  // its .gz is older
    };
    for (const auto& c : cases) {
        std::map<std::string, std::string> headers;
        // A null leaves the header out altogether, which is a different request from one with an
        // empty value.
        if (c.acceptEncoding) headers["Accept-Encoding"] = c.acceptEncoding;
        const auto r = get(std::string("/play/") + c.file, headers);
        const std::string what = std::string(c.file) + " with " + (c.acceptEncoding ? c.acceptEncoding : "nothing");
        ASSERT_EQ(r.status, 200) << what;
        EXPECT_EQ(r.body, c.body) << what;
        // A missing Content-Encoding is read as "", the table's mark for the plain file.
        EXPECT_EQ(r.headers.count("content-encoding") ? r.headers.at("content-encoding") : "", c.coding) << what;
        EXPECT_EQ(r.headers.at("vary"), "Accept-Encoding") << what;
        // The type is that of the plain name: app.0123abcd.js.br still goes out as JavaScript, and
        // only Content-Encoding tells of the packing.
        EXPECT_EQ(r.headers.at("content-type"), StaticFiles::contentType(c.file)) << what;
    }
}

TEST_F(StaticFilesServer, AnUnchangedFileIsA304AndHeadTellsWithoutSending) {
    const auto plain = get("/play/app.0123abcd.js");
    const auto br = get("/play/app.0123abcd.js", {{"Accept-Encoding", "br"}});
    const std::string etag = plain.headers.at("etag");
    ASSERT_FALSE(etag.empty());
    EXPECT_NE(br.headers.at("etag"), etag) << "each coding is a representation of its own";

    // Four ways to name the current version: its tag, the weak form, a list that has it second,
    // and the star.
    for (const std::string& inm : {etag, "W/" + etag, "\"old\", " + etag, std::string("*")}) {
        const auto r = get("/play/app.0123abcd.js", {{"If-None-Match", inm}});
        EXPECT_EQ(r.status, 304) << inm;
        EXPECT_EQ(r.body, "") << inm;
        // A 304 repeats the tag and the cache headers, so the browser can renew the copy it holds.
        EXPECT_EQ(r.headers.at("etag"), etag) << inm;
        EXPECT_EQ(r.headers.at("cache-control"), kImmutable) << inm;
        EXPECT_EQ(r.headers.at("vary"), "Accept-Encoding") << inm;
    }
    EXPECT_EQ(get("/play/app.0123abcd.js", {{"If-None-Match", "\"old\""}}).status, 200);
    // The browser's copy is the br one, but it asks without br now: the plain file is sent.
    EXPECT_EQ(get("/play/app.0123abcd.js", {{"If-None-Match", br.headers.at("etag")}}).status, 200);
    EXPECT_EQ(
        get("/play/app.0123abcd.js", {{"If-None-Match", br.headers.at("etag")}, {"Accept-Encoding", "br"}}).status,
        304);
    // The page itself: no-cache, so the browser asks each time and mostly gets a 304.
    const auto page = get("/play/");
    EXPECT_EQ(get("/play/", {{"If-None-Match", page.headers.at("etag")}}).status, 304);

    // A changed file is a new representation: the old ETag no longer matches.
    write(web->root() / "config.json", "{\"changed\":true}");
    const auto before = get("/play/config.json");
    write(web->root() / "config.json", "{\"changed\":2}");
    // Both writes can fall within one tick of a coarse file clock. Moving the time two seconds on
    // makes the versions differ in time for certain; their sizes differ as well, 16 and 13 bytes.
    fs::last_write_time(web->root() / "config.json",
                        fs::last_write_time(web->root() / "config.json") + std::chrono::seconds(2));
    const auto after = get("/play/config.json", {{"If-None-Match", before.headers.at("etag")}});
    EXPECT_EQ(after.status, 200);
    EXPECT_EQ(after.body, "{\"changed\":2}");

    // HEAD: the same headers, the length of the file, and not a byte of it.
    const std::string raw = bbtest::rawExchange(
        port, "HEAD /play/game.89abcdef.wasm HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    const auto head = bbtest::parseReply(raw);
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.headers.at("content-length"), std::to_string(std::string("plain wasm").size()));
    EXPECT_EQ(head.headers.at("content-type"), "application/wasm");
    // The blank line that ends the headers must be the last four bytes; a body would stand after
    // it.
    EXPECT_EQ(raw.substr(raw.size() - 4), "\r\n\r\n") << "a HEAD answer carried a body";
    EXPECT_EQ(bbtest::httpRequest(port, "HEAD", "/play/game.89abcdef.wasm", {},
                                  {{"If-None-Match", get("/play/game.89abcdef.wasm").headers.at("etag")}})
                  .status,
              304);
}

TEST_F(StaticFilesServer, NothingOutsideTheRootIsEverSent) {
    // An absolute path, for the cases that try to replace the root instead of climbing out of it.
    const std::string secret = (web->dir.path / "secret.txt").string();
    struct Case {
        std::string target;
        int status;
    };
    // 400 is for a target whose form is refused: dot segments, backslashes, encoded slashes,
    // control bytes, names with a leading dot, broken escapes. 404 is for a well-formed name that
    // ends at nothing the server may send. The checks work on the decoded text, so %2e%2e falls
    // under the same rule as two plain dots.
    const Case cases[] = {
        {"/play/../secret.txt", 400},
        {"/play/levels/../../secret.txt", 400},
        {"/play/%2e%2e/secret.txt", 400},
        {"/play/%2E%2E/secret.txt", 400},
        {"/play/.%2e/secret.txt", 400},
        {"/play/..%2fsecret.txt", 400},
        {"/play/%2e%2e%2fsecret.txt", 400},
        {"/play/levels%2f..%2f..%2fsecret.txt", 400},
        {"/play/..\\secret.txt", 400},
        {"/play/..%5csecret.txt", 400},
        {"/play/%5c..%5csecret.txt", 400},
        {"/play/index.html%00.png", 400},
        {"/play/%00", 400},
        {"/play/%0d%0aSet-Cookie:%20x=1", 400},
        {"/play//" + secret, 400},
        {"/play/%2f" + secret.substr(1), 400},
        {"/play/.hidden", 400},
        {"/play/%2ehidden", 400},
        {"/play/%zz", 400},
        {"/play/index.html%2", 400},
        {"/play/%c0%ae%c0%ae/secret.txt", 404},  // an over-long '.' is two bytes of a name, not a dot
        {"/play/%252e%252e/secret.txt", 404},    // decoded once: a folder named "%2e%2e"
        {"/play/out", 404},                      // a link to a file outside
        {"/play/outdir/secret.txt", 404},        // a link to the folder above
        {"/play/outdir/web/index.html", 200},    // out and back in: what it ends at decides
        {"/play/sub/", 404},                     // a folder without an index: never listed
        {"/play/sub", 404},
        {"/play/no-such-file.js", 404},
    };
    for (const auto& c : cases) {
        const auto r = get(c.target);
        EXPECT_EQ(r.status, c.status) << c.target << "\n" << r.body;
        EXPECT_EQ(r.body.find("TOP SECRET"), std::string::npos) << c.target;
        // readme.txt is the only file in sub, so its name in an answer would mean that the folder
        // had been listed.
        EXPECT_EQ(r.body.find("readme.txt"), std::string::npos) << c.target;
        // The case with %0d%0a decodes to a line break and a Set-Cookie line, which must not turn
        // into a header of the answer.
        EXPECT_EQ(r.headers.count("set-cookie"), 0u) << c.target;
        // The refusals are HTML pages as well, so this one type holds for each row, including the
        // single 200.
        EXPECT_EQ(r.headers.at("content-type"), "text/html; charset=utf-8") << c.target;
    }
}

TEST_F(StaticFilesServer, OnlyGetAndHeadAndTheFolderAddressesMoveToTheirSlash) {
    for (const char* method : {"POST", "PUT", "DELETE", "OPTIONS", "PATCH"}) {
        const auto r = bbtest::httpRequest(port, method, "/play/index.html", "{}");
        EXPECT_EQ(r.status, 405) << method;
        // A 405 has to name the methods that are allowed.
        EXPECT_EQ(r.headers.at("allow"), "GET, HEAD") << method;
    }
    // Without the slash, relative links in the page would resolve one folder too high. The move
    // keeps the query, and it is made for a folder with an index: /play/sub, which has none, is a
    // 404 in the test above.
    const std::pair<const char*, const char*> moves[] = {
        {"/play", "/play/"}, {"/play?lang=ja", "/play/?lang=ja"}, {"/play/levels", "/play/levels/"}};
    for (const auto& [from, to] : moves) {
        const auto r = get(from);
        EXPECT_EQ(r.status, 301) << from;
        EXPECT_EQ(r.headers.at("location"), to) << from;
    }
    // The API and the ranking page are where they were; only /play and below are files.
    EXPECT_EQ(get("/api/health").status, 200);
    EXPECT_EQ(get("/").status, 200);
    // This shares its first letters with /play but is not below it. The JSON type shows that the
    // API side answered, not the file side.
    const auto other = get("/playground");
    EXPECT_EQ(other.status, 404);
    EXPECT_EQ(other.headers.at("content-type"), "application/json");
}

TEST_F(StaticFilesServer, ALargeFileArrivesWholeAndTheConnectionServesTheNextRequest) {
    // 12,583,035 bytes: far more than one write takes, and the odd 123 keeps the end off a round
    // piece size.
    const std::string big = noise(12 * 1024 * 1024 + 123);
    write(web->root() / "big.0a1b2c3d.data", big);
    // Two requests in one go on one connection: the second is answered after the whole file.
    const std::string raw = bbtest::rawExchange(port,
                                                "GET /play/big.0a1b2c3d.data HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
                                                "GET /play/config.json HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                                "Connection: close\r\n\r\n");
    const auto first = bbtest::parseReply(raw);
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(first.headers.at("content-length"), std::to_string(big.size()));
    // Compared inside EXPECT_TRUE, so that a failure prints a length and not 12 MB of noise.
    EXPECT_TRUE(first.body == big) << "the file arrived changed (" << first.body.size() << " bytes)";
    // The second reply starts after the first one's headers, their 4-byte blank line and the whole
    // body. One byte too many or too few in the body and the text from here on no longer parses as
    // a reply.
    const std::size_t next = raw.find("\r\n\r\n") + 4 + big.size();
    // Fatal, because without a second reply there is nothing to cut out, and substr throws when
    // the start lies past the end.
    ASSERT_LT(next, raw.size());
    const auto second = bbtest::parseReply(raw.substr(next));
    EXPECT_EQ(second.status, 200);
    EXPECT_EQ(second.body, read(web->root() / "config.json"));
    fs::remove(web->root() / "big.0a1b2c3d.data");
}

TEST(StaticFilesIsolation, TheIsolationHeadersAreSentWhenAskedFor) {
    // The option is given at the start of the process, so this test needs its own server. The root
    // is declared before it and so outlives it.
    WebRoot web;
    bbtest::ServerProcess p({"--port", "0", "--db", (web.dir.path / "db.sqlite").string(), "--web-root",
                             web.root().string(), "--web-isolation"});
    const auto port = p.waitForPort();
    ASSERT_NE(port, 0) << p.output();
    for (const char* target : {"/play/", "/play/game.89abcdef.wasm"}) {
        const auto r = bbtest::httpRequest(port, "GET", target);
        EXPECT_EQ(r.headers.at("cross-origin-opener-policy"), "same-origin") << target;
        EXPECT_EQ(r.headers.at("cross-origin-embedder-policy"), "require-corp") << target;
    }
}

TEST(StaticFilesMissingRoot, PlayTellsHowToBuildItTheRestWorksAndTheBuiltGameIsServedOnceThere) {
    bbtest::TempDir dir{"bb-web-missing"};
    // Only the path is made up; the folder is not created, and the server has to start all the
    // same.
    const fs::path root = dir.path / "not-built-yet";
    bbtest::ServerProcess p({"--port", "0", "--db", (dir.path / "db.sqlite").string(), "--web-root", root.string()});
    const auto port = p.waitForPort();
    ASSERT_NE(port, 0) << p.output();
    for (const char* target : {"/play/", "/play/blast-batter.3f9a1c2e.wasm", "/play/index.html"}) {
        const auto r = bbtest::httpRequest(port, "GET", target);
        EXPECT_EQ(r.status, 404) << target;
        EXPECT_EQ(r.headers.at("content-type"), "text/html; charset=utf-8");
        EXPECT_NE(r.body.find("scripts/web.sh"), std::string::npos) << r.body;
        EXPECT_EQ(r.body.find(root.string()), std::string::npos)
            << "the server's folders are not the visitor's business";
    }
    EXPECT_EQ(bbtest::httpRequest(port, "GET", "/api/health").status, 200);
    EXPECT_EQ(bbtest::httpRequest(port, "GET", "/").status, 200);
    // Creating an installation shows that the API works in full without the game, not only its
    // health check.
    EXPECT_EQ(bbtest::httpRequest(port, "POST", "/api/installations").status, 201);

    // Built while the server runs: served from the next request on.
    write(root / "index.html", "<title>built</title>");
    const auto built = bbtest::httpRequest(port, "GET", "/play/");
    EXPECT_EQ(built.status, 200);
    EXPECT_EQ(built.body, "<title>built</title>");

    p.drain(200);
    // [^\n]* keeps a match within one line, so the count below is a count of messages.
    const std::regex said("web root " + root.string() + " is missing[^\n]*scripts/web\\.sh");
    // The {} is an empty regex iterator, which marks the end, so distance gives the number of
    // matches. The regex is a named variable because the iterator keeps a pointer to it.
    const auto lines = std::distance(std::sregex_iterator(p.output().begin(), p.output().end(), said), {});
    EXPECT_EQ(lines, 1) << "said once, at the start:\n" << p.output();
}

TEST(StaticFilesMissingRoot, AServerRunFromTheBuildTreeLooksInItsBuildWebDist) {
    bbtest::TempDir dir{"bb-web-default"};
    // No --web-root is given, so the server has to find the default by itself.
    bbtest::ServerProcess p({"--port", "0", "--db", (dir.path / "db.sqlite").string()});
    ASSERT_NE(p.waitForPort(), 0) << p.output();
    // Either wording passes, so the test does not depend on whether the web build has been run in
    // this tree.
    EXPECT_TRUE(std::regex_search(p.output(), std::regex(R"((from|web root) /\S*/build/web/dist\b)"))) << p.output();
}

// A client of our own pace: reads `each` bytes, then waits `pause`, until the server closes.
std::size_t readAtPace(std::uint16_t port, const std::string& request, std::size_t each,
                       std::chrono::milliseconds pause, std::chrono::milliseconds before = {}) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    int small = 32 * 1024;
    // Set before connect, since the receive window is agreed on there. With a large buffer the
    // kernel would take in much of the file by itself, and the server would hardly notice a slow
    // reader.
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    timeval tv{5, 0};
    // A recv that gets nothing for 5 seconds fails, so a server that neither sends nor closes
    // can't hang the test.
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::size_t got = 0;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        // This is the stall: the request is out, but nothing is read until the wait is over.
        std::this_thread::sleep_for(before);
        std::vector<char> buf(each);
        while (true) {
            const ssize_t n = recv(fd, buf.data(), buf.size(), 0);
            // 0 is the server's close, a negative value an error or the timeout. Both end the loop
            // with the count so far.
            if (n <= 0) break;
            // Counts headers and body together, so a complete download gives more than the size of
            // the file.
            got += static_cast<std::size_t>(n);
            std::this_thread::sleep_for(pause);
        }
    }
    close(fd);
    return got;
}

TEST(StaticFilesSlowClients, ASlowDownloadTakesAsLongAsItNeedsAndAStalledOneIsDropped) {
    WebRoot web;
    const std::string big = noise(8 * 1024 * 1024);
    write(web.root() / "big.0a1b2c3d.data", big);
    // Handed to the server by pointer below, so it is declared first and destroyed after it.
    StaticFiles files({.root = web.root().string()});
    server::HttpLimits limits;
    // Loopback grows the server's send buffer to 4 MB, and the kernel wakes a writer when half
    // of it has gone: at the slow client's 6 MB/s, about every 0.3 s.
    limits.writeTimeout = std::chrono::milliseconds(1000);
    bbtest::InProcessServer srv(server::ApiLimits{}, limits, 2, platform::backend::Service::Limits{}, &files);
    const std::string request = "GET /play/big.0a1b2c3d.data HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";

    // Far longer in all than the write time, but never a pause as long as it.
    const auto start = std::chrono::steady_clock::now();
    // Linux doubles the 32 KB receive buffer, so one recv brings about 64 KB at most, not 128. The
    // 8 MB then take at least 128 reads with 10 ms after each, some 1.3 s in all against a write
    // time of 1 s.
    const std::size_t slow = readAtPace(srv.port, request, 128 * 1024, std::chrono::milliseconds(10));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GT(slow, big.size()) << "the whole file and its headers";
    EXPECT_GT(took, limits.writeTimeout) << "the client was not slow enough to show anything";

    // A client that stops reading is let go once a piece waits longer than the write time.
    const std::size_t stalled =
        readAtPace(srv.port, request, 128 * 1024, std::chrono::milliseconds(0), std::chrono::milliseconds(2500));
    EXPECT_LT(stalled, big.size());
    // The server closes on its own threads, perhaps a little after the client is done, so the
    // count gets up to 100 looks 10 ms apart, about a second, to reach zero.
    for (int i = 0; i < 100 && srv.http->openConnections() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(srv.http->openConnections(), 0u);
}

}  // namespace
