// The backend client against bad data: a damaged identity file, and a peer that answers garbage,
// wrong types, truncated, huge or slow answers. Every case ends in an error completion (or a fresh
// identity), never in an exception on the worker thread, which would end the game.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/backend/Client.h"
#include "tests/support/InChild.h"
#include "tests/support/TempDir.h"

namespace pb = platform::backend;

namespace {

// Writes the whole string, or returns false once the connection fails. The answers that send a
// body in pieces use that false as their stop signal: when the client gives up and closes, the
// next write fails and their loop ends.
bool sendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, so the next call starts at sent. MSG_NOSIGNAL
        // matters because clients hang up on oversized or slow answers here: without it, writing
        // to a closed connection raises SIGPIPE, which by default ends the test process instead of
        // returning -1.
        ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Builds a well-formed HTTP answer whose Content-Length matches the body, so a case built with it
// is wrong only in its status or JSON. Whatever goes in extra must bring its own line end, as
// "Location: /elsewhere\r\n" does. Connection: close is stated because serve() closes the socket
// after one answer.
std::string reply(int status, const std::string& body, const std::string& extra = {}) {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: application/json\r\nConnection: close\r\n" +
           extra + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A loopback HTTP peer that reads each request and lets the test answer it on the socket.
class FakePeer {
public:
    // Gets the request's first line and the connection; writes whatever it likes.
    using Answer = std::function<void(const std::string& requestLine, int fd)>;

    // Binds and listens before the thread starts, so url() is valid as soon as the constructor
    // returns. A client that connects before serve() reaches accept waits in the kernel's backlog.
    explicit FakePeer(Answer answer) : answer_(std::move(answer)) {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // The zeroed address leaves sin_port at 0, which makes the kernel pick a free port.
        // getsockname then tells which one it was, in network byte order, hence the ntohs.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ADD_FAILURE() << "cannot bind";
        listen(listen_, 16);
        socklen_t len = sizeof addr;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~FakePeer() {
        // The order matters: the flag ends the loop in serve(), join waits for the thread, and
        // only then is the socket closed. Closing it earlier would leave the thread polling a
        // descriptor that may already belong to something else.
        stop_ = true;
        thread_.join();
        close(listen_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void setAnswer(Answer a) {
        // The test thread swaps the answer while the peer's thread may be copying it. An answer
        // already running keeps its own copy; the new one counts from the next request on.
        std::lock_guard lock(mutex_);
        answer_ = std::move(a);
    }

private:
    // Handles one connection at a time, with one request per connection. A second client waits in
    // the backlog until the current answer returns and its socket is closed.
    void serve() {
        while (!stop_) {
            pollfd p{listen_, POLLIN, 0};
            // Waits 50 ms at most, so the loop gets back to stop_ and the destructor is not held
            // by an accept that no client will ever satisfy.
            if (poll(&p, 1, 50) <= 0) continue;
            int fd = accept(listen_, nullptr, nullptr);
            if (fd < 0) continue;
            std::string request;
            char buf[4096];
            // Reads until the blank line that ends the headers, as they may arrive in several
            // pieces. A request body is not waited for. After two seconds of silence, or when the
            // client closes, the loop stops and the answer runs with whatever came.
            while (request.find("\r\n\r\n") == std::string::npos) {
                pollfd q{fd, POLLIN, 0};
                if (poll(&q, 1, 2000) <= 0) break;
                ssize_t n = recv(fd, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<std::size_t>(n));
            }
            // The answer is copied under the lock and called outside it. Called inside, an answer
            // that takes seconds would block setAnswer() for as long.
            Answer answer;
            {
                std::lock_guard lock(mutex_);
                answer = answer_;
            }
            // Passes the text before the first line end: "GET /x HTTP/1.1\r\nHost: y" gives "GET
            // /x HTTP/1.1". With no line end, find returns npos and substr passes all that was
            // received.
            answer(request.substr(0, request.find("\r\n")), fd);
            close(fd);
        }
    }

    Answer answer_;
    std::mutex mutex_;
    int listen_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

template <typename T>
T settle(pb::Client& client, const std::optional<T>& slot) {
    // The order is needed: first the worker finishes, then the callback is delivered and fills the
    // slot. If it did not run, the check fails and an error result with the code "missing" is
    // returned, so callers can go on without reading an empty optional.
    client.waitUntilIdle();
    client.deliverCompletions();
    EXPECT_TRUE(slot.has_value()) << "the callback did not run";
    return slot.value_or(T(pb::Error{"missing", "callback did not run"}));
}

// The answer to every request: the same bytes.
FakePeer::Answer always(const std::string& bytes) {
    // Captures the bytes by value, because the peer's thread sends them long after the string
    // passed in, mostly a temporary, is gone.
    return [bytes](const std::string&, int fd) { sendAll(fd, bytes); };
}

// Used where another field is the bad one, such as a numeric installation id or user name, so that
// the case turns on that field and not on the token.
const std::string kToken(64, 'a');

// One client goes through the whole table against one peer. This also checks that a bad answer
// leaves nothing behind that spoils the next operation. Both the error code and the survival of
// the worker thread count: an exception there would end the test program.
TEST(ClientSafetyTest, EveryBadAnswerIsAnErrorCompletion) {
    FakePeer peer(always(reply(200, "{}")));
    pb::ClientConfig config;
    config.serverUrl = peer.url();
    // Short enough to keep the slow case quick. That answer could go on for about three seconds,
    // so the client's own limit has to end it.
    config.totalTimeoutMs = 800;
    pb::Client client(config);
    // Lets whatever the client does at its start finish against the plain {} answer, so that it
    // does not use up the first answer of the table.
    client.waitUntilIdle();

    enum class Op { Find, Count, Save, LogIn, Rank };
    struct Case {
        const char* what;
        Op op;
        FakePeer::Answer answer;
        const char* code;
    };
    // A sound record, kept out of the table and used after it to show that the client can still
    // read a good answer.
    const std::string record = R"({"className":"Ranking","objectId":"abc","fields":{"Name":"x","Score":1}})";
    // The codes follow the stage that fails. An error status without a usable error body gives
    // "http_" and the number, so 500 gives "http_500", and a redirect is reported as "http_302",
    // not followed. A successful status with unusable content gives "bad_response". Only running
    // out of time gives "timeout".
    const std::vector<Case> cases{
        {"not HTTP at all", Op::Find, always("GARBAGE FROM SOMEWHERE\r\n\r\n"), "bad_response"},
        {"not JSON", Op::Find, always(reply(200, "<html>hello</html>")), "bad_response"},
        {"a JSON array", Op::Count, always(reply(200, "[1,2,3]")), "bad_response"},
        {"results not a list", Op::Find, always(reply(200, R"({"results":{"a":1}})")), "bad_response"},
        {"an object id of a number", Op::Find, always(reply(200, R"({"results":[{"objectId":5,"fields":{}}]})")),
         "bad_response"},
        {"a class name of a number", Op::Find,
         always(reply(200, R"({"results":[{"className":7,"objectId":"a","fields":{}}]})")), "bad_response"},
        {"a field of a float", Op::Find, always(reply(200, R"({"results":[{"objectId":"a","fields":{"Score":1.5}}]})")),
         "bad_response"},
        {"a field past 32 bits", Op::Find,
         always(reply(200, R"({"results":[{"objectId":"a","fields":{"Score":18446744073709551615}}]})")),
         "bad_response"},
        {"a count of text", Op::Count, always(reply(200, R"({"count":"7"})")), "bad_response"},
        {"a negative count", Op::Count, always(reply(200, R"({"count":-1})")), "bad_response"},
        {"an error of wrong types", Op::Count, always(reply(400, R"({"error":{"code":5,"message":[]}})")), "http_400"},
        {"an error without a body", Op::Count, always(reply(500, "")), "http_500"},
        {"a redirect", Op::Count, always(reply(302, R"({"count":1})", "Location: /elsewhere\r\n")), "http_302"},
        {"an installation id of a number", Op::Save,
         always(reply(201, R"({"installationId":1,"installationToken":")" + kToken + "\"}")), "bad_response"},
        {"an installation token of null", Op::Save, always(reply(201, R"({"installationToken":null})")),
         "bad_response"},
        {"a token with a line break", Op::Save, always(reply(201, R"({"installationToken":"abc\r\nX-Evil: 1"})")),
         "bad_response"},
        {"a session of null", Op::LogIn, always(reply(200, R"({"sessionToken":null,"username":"a"})")), "bad_response"},
        {"a user name of a number", Op::LogIn,
         always(reply(200, R"({"sessionToken":")" + kToken + R"(","username":7})")), "bad_response"},
        {"a place without its rank", Op::Rank, always(reply(200, R"({"objectId":"a","fields":{},"total":3})")),
         "bad_response"},
        {"a place without its total", Op::Rank, always(reply(200, R"({"objectId":"a","fields":{},"rank":3})")),
         "bad_response"},
        {"a place behind its total", Op::Rank, always(reply(200, R"({"objectId":"a","fields":{},"rank":9,"total":3})")),
         "bad_response"},
        {"a total of text", Op::Rank, always(reply(200, R"({"objectId":"a","fields":{},"rank":1,"total":"3"})")),
         "bad_response"},
        {"a rank of zero", Op::Rank, always(reply(200, R"({"objectId":"a","fields":{},"rank":0,"total":3})")),
         "bad_response"},
        {"an outcome of a number", Op::Rank,
         always(reply(200, R"({"objectId":"a","fields":{},"rank":1,"total":3,"outcome":1})")), "bad_response"},
        {"a truncated body", Op::Count,
         always("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n{\"count\":"), "bad_response"},
        {"a huge body", Op::Find,
         [](const std::string&, int fd) {
             // Declares 200,000,000 bytes but offers at most 3000 x 65,536 = 196,608,000 of
             // filler, so the body never completes. The expected code is "bad_response" and not
             // "timeout": the client has to stop because of the size. Its hanging up makes sendAll
             // fail, which ends the loop.
             if (!sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 200000000\r\n\r\n{\"results\":[")) return;
             const std::string filler(1 << 16, ' ');
             for (int i = 0; i < 3000 && sendAll(fd, filler); ++i) {}
         },
         "bad_response"},
        {"a huge body without a length", Op::Find,
         [](const std::string&, int fd) {
             // Chunked encoding announces no total size, so the client cannot refuse from the
             // headers and has to notice the size while it reads.
             if (!sendAll(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")) return;
             const std::string filler(1 << 16, ' ');
             char head[32];
             // A chunk starts with its length in hexadecimal: 65,536 bytes give "10000\r\n". The
             // final chunk of length zero is not sent, so this body has no proper end.
             std::snprintf(head, sizeof head, "%zx\r\n", filler.size());
             for (int i = 0; i < 3000 && sendAll(fd, head + filler + "\r\n"); ++i) {}
         },
         "bad_response"},
        {"a slow answer", Op::Count,
         [](const std::string&, int fd) {
             sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n");
             // Promises 50 bytes but sends at most 30, one every 100 ms. Bytes keep arriving, so a
             // limit on silence alone would not trigger; the 800 ms for the whole request must.
             for (int i = 0; i < 30 && sendAll(fd, " "); ++i)
                 std::this_thread::sleep_for(std::chrono::milliseconds(100));
         },
         "timeout"},
    };
    for (const auto& c : cases) {
        // The answer is set before the operation starts, and settle() finishes the operation
        // before the next round changes it, so no request meets the answer of another case.
        peer.setAnswer(c.answer);
        std::string code;
        switch (c.op) {
        case Op::Find: {
            // The callback writes to this slot by reference and the slot ends with the block, so
            // settle() has to deliver the completion before the break.
            std::optional<pb::Result<std::vector<pb::Record>>> r;
            client.find(pb::Query("Ranking"), [&](const auto& x) { r = x; });
            code = settle(client, r).errorCode();
            break;
        }
        case Op::Count: {
            std::optional<pb::Result<std::int64_t>> r;
            client.count(pb::Query("Ranking"), [&](const auto& x) { r = x; });
            code = settle(client, r).errorCode();
            break;
        }
        case Op::Save: {
            pb::Record rec;
            rec.className = "Ranking";
            rec.set("Name", "x");
            rec.set("Score", 1);
            std::optional<pb::Result<pb::Record>> r;
            client.save(rec, [&](const auto& x) { r = x; });
            code = settle(client, r).errorCode();
            break;
        }
        case Op::Rank: {
            std::optional<pb::Result<pb::Record>> r;
            client.rankOf("Ranking", "x(ID:abcdef)", [&](const auto& x) { r = x; });
            code = settle(client, r).errorCode();
            break;
        }
        case Op::LogIn: {
            std::optional<pb::Status> r;
            client.logIn("someone", "password1", [&](const pb::Status& x) { r = x; });
            code = settle(client, r).errorCode();
            // One of the log-in answers carries a usable token beside a bad user name. Refusing
            // the answer must not leave half of it behind as a session.
            EXPECT_FALSE(client.loggedIn()) << c.what;
            break;
        }
        }
        // EXPECT rather than ASSERT, so one failing row does not hide the rows after it; c.what
        // names the row.
        EXPECT_EQ(code, c.code) << c.what;
    }
    // The same client works once the peer makes sense again, and never thought it was offline.
    peer.setAnswer(always(reply(200, R"({"count":3})")));
    std::optional<pb::Result<std::int64_t>> n;
    client.count(pb::Query("Ranking"), [&](const auto& x) { n = x; });
    EXPECT_EQ(settle(client, n).value(), 3);
    EXPECT_TRUE(client.networkReachable());
    // A record answer with the right types still reads.
    peer.setAnswer(always(reply(200, R"({"results":[)" + record + "]}")));
    std::optional<pb::Result<std::vector<pb::Record>>> rows;
    client.find(pb::Query("Ranking"), [&](const auto& x) { rows = x; });
    auto got = settle(client, rows);
    // The next line reads the first row, so the test has to stop here if there is none to read.
    ASSERT_TRUE(got.ok()) << got.errorMessage();
    EXPECT_EQ(got.value()[0].getInt("Score"), 1);
}

// Covers valid JSON with wrong types, a token with a line break, JSON that is not an object, a
// truncated file and plain binary. Each must have the same outcome: a working client, one log
// line, the old bytes kept and a new token on disk.
TEST(ClientSafetyTest, ADamagedIdentityFileIsSetAsideAndTheClientStartsAfresh) {
    const std::vector<std::string> damaged{
        R"({"sessionToken": null})",
        R"({"installationToken": 5})",
        R"({"installationToken": "ab\r\nX-Injected: 1"})",
        R"({"installationToken": ")" + kToken + R"(", "userName": {}})",
        R"([1, 2, 3])",
        R"("just text")",
        R"({"installationToken": "abc)",
        std::string("\x00\xff\x13garbage", 10),
    };
    for (const auto& content : damaged) {
        // A new directory for each content, so the file set aside is numbered 1 in every round.
        bbtest::TempDir dir{"bb-safety"};
        const std::string file = dir.file("backend-identity-embedded.json");
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the client looks for it.
        std::ofstream(file, std::ios::binary) << content;
        std::vector<std::string> logs;
        pb::ClientConfig config;
        config.dataDir = dir.path;
        config.log = [&](const std::string& line) { logs.push_back(line); };
        {
            // The client lives in this inner block only. It is gone before the logs and the files
            // are examined, so nothing changes them during the checks.
            pb::Client client(config);
            EXPECT_FALSE(client.loggedIn());
            pb::Record rec;
            rec.className = "Ranking";
            rec.set("Name", "fresh(ID:aaaaaa)");
            rec.set("Score", 10);
            std::optional<pb::Result<pb::Record>> saved;
            client.save(rec, [&](const auto& x) { saved = x; });
            EXPECT_TRUE(settle(client, saved).ok()) << content;
        }
        ASSERT_EQ(logs.size(), 1u) << content;
        EXPECT_NE(logs[0].find("is damaged"), std::string::npos) << logs[0];
        std::ifstream aside(file + ".damaged-1", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), content) << "the damaged file was not kept";
        std::ifstream fresh(file);
        // With exceptions turned off, a broken file gives a discarded value, which is not an
        // object. The check below then fails with a message instead of the parser throwing.
        auto j = nlohmann::json::parse(fresh, nullptr, false);
        ASSERT_TRUE(j.is_object()) << content;
        EXPECT_TRUE(j["installationToken"].is_string());
        // The next start is quiet: the new file is sound.
        logs.clear();
        pb::Client again(config);
        again.waitUntilIdle();
        again.deliverCompletions();
        EXPECT_TRUE(logs.empty()) << logs.front();
    }
}

// What stands in the identity file's place is looked at before it is read: a link to /dev/zero
// once aborted the game (the read never ended), a FIFO held it before its first frame, and a
// FIFO in place of the file written beside it held the client's thread. Each is set aside (the
// link itself, not what it leads to) and the device gets a new identity.
TEST(ClientSafetyTest, AFifoADeviceOrAHugeFileInPlaceOfTheIdentityIsSetAside) {
    // make prepares the directory before the client starts. says is the text expected in the
    // single log line; nullptr means that nothing may be logged, as for the FIFO at the temporary
    // name, where no identity was lost.
    struct Case {
        const char* what;
        void (*make)(const std::string& file);
        const char* says;
    };
    const Case cases[] = {
        {"a link to /dev/zero", [](const std::string& f) { std::filesystem::create_symlink("/dev/zero", f); },
         "it is a character device, not a regular file"},
        {"a FIFO", [](const std::string& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); },
         "it is a FIFO, not a regular file"},
        {"a megabyte of JSON",
         [](const std::string& f) {
             // The JSON is well formed and its types are right, so only the size can be the
             // reason: the name alone is 1,048,576 bytes against a limit of 65,536.
             std::ofstream(f) << R"({"installationToken": ")" + kToken + R"(", "userName": ")" +
                                     std::string(1 << 20, 'a') + "\"}";
         },
         "it is larger than 64 KiB"},
        {"a FIFO where the new identity is written",
         [](const std::string& f) { ASSERT_EQ(mkfifo((f + ".tmp").c_str(), 0600), 0); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bbtest::TempDir dir{"bb-safety"};
        const std::string file = dir.file("backend-identity-embedded.json");
        c.make(file);
        // The client runs in a child with a limit of 20, because a failure here may be a hang or a
        // crash. The body reports by number: 1 for a failed save, 2 for a missing or different log
        // line, 3 for an unexpected one.
        const int status = bbtest::inChild(20, [&] {
            std::vector<std::string> logs;
            pb::ClientConfig config;
            config.dataDir = dir.path;
            config.log = [&](const std::string& line) { logs.push_back(line); };
            pb::Client client(config);
            pb::Record rec;
            rec.className = "Ranking";
            rec.set("Name", "fresh(ID:aaaaaa)");
            rec.set("Score", 10);
            std::optional<pb::Result<pb::Record>> saved;
            client.save(rec, [&](const auto& x) { saved = x; });
            if (!settle(client, saved).ok()) return 1;
            if (c.says && (logs.size() != 1 || logs[0].find(c.says) == std::string::npos)) return 2;
            if (!c.says && !logs.empty()) return 3;
            return 0;
        });
        EXPECT_EQ(status, 0) << (status == -1 ? "it hung" : status == -2 ? "it died" : "");
        // After a failure the path may still hold the FIFO or the device, and reading it below
        // would hang the test itself.
        if (status != 0) continue;
        // symlink_status looks at the entry itself. A link left in place would show up as a link
        // here, whereas status would report on its target.
        EXPECT_EQ(std::filesystem::symlink_status(file).type(), std::filesystem::file_type::regular);
        std::ifstream fresh(file);
        EXPECT_TRUE(nlohmann::json::parse(fresh, nullptr, false).contains("installationToken"));
        if (c.says) {
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(file + ".damaged-1")));
        }
    }
}

// Damages one stored row behind the client's back. Reading it must end in an "unavailable"
// completion, and the client must go on working afterwards.
TEST(ClientSafetyTest, ADamagedRecordInTheEmbeddedDatabaseIsAnErrorCompletion) {
    bbtest::TempDir dir{"bb-safety"};
    pb::ClientConfig config;
    config.dataDir = dir.path;
    pb::Client client(config);
    pb::Record rec;
    rec.className = "Ranking3";
    rec.set("Name", "soon damaged");
    rec.set("Score", 5);
    std::optional<pb::Result<pb::Record>> saved;
    client.save(rec, [&](const auto& x) { saved = x; });
    ASSERT_TRUE(settle(client, saved).ok());
    // Needs the sqlite3 command line tool on the path. It replaces the stored data with a lone
    // brace, which is not valid JSON, while the client still has the database open.
    ASSERT_EQ(std::system(("sqlite3 " + dir.file("backend.sqlite") + " \"UPDATE records SET data = '{'\"").c_str()), 0);
    std::optional<pb::Result<std::vector<pb::Record>>> rows;
    client.find(pb::Query("Ranking3").orderBy("Score", true), [&](const auto& x) { rows = x; });
    auto r = settle(client, rows);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.errorCode(), "unavailable");
    std::optional<pb::Result<std::int64_t>> n;
    // The row itself is still there, so a count without conditions gives 1 even though its content
    // cannot be read.
    client.count(pb::Query("Ranking3"), [&](const auto& x) { n = x; });
    EXPECT_EQ(settle(client, n).value(), 1) << "the client did not go on after the failure";
}

}  // namespace
