#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/Pending.h"
#include "platform/backend/Query.h"
#include "platform/backend/Record.h"
#include "platform/backend/Result.h"
#include "platform/backend/Store.h"

namespace platform::backend {

class Cancel;
class Transport;
struct Session;
struct ServerInfo;

// What a server address leads to, as the settings panel tells the player.
struct ServerCheck {
    enum class Kind {
        Ours,     // a Blast Batter ranking server answers there
        Offline,  // nothing answers there now (or it cannot serve now)
        NotOurs,  // something answers there, but not a Blast Batter ranking server
    };
    Kind kind = Kind::Offline;
    std::string engine;  // Ours: its database ("sqlite", "postgresql"; "embedded" in-process)
    std::string detail;  // Offline, NotOurs: what was seen, for the log
};

struct ClientConfig {
    // Empty: the embedded backend in `dataDir`. Otherwise the server, e.g. "http://127.0.0.1:8080".
    std::string serverUrl;
    // Where the embedded database and this device's backend identity and log-in are kept.
    // Empty: nothing is kept on disk (the embedded database then lives in memory).
    std::string dataDir;
    long connectTimeoutMs = 3000;
    long totalTimeoutMs = 10000;
    // Whether a server's client asks it at once whether it answers (networkReachable).
    bool probeAtStart = true;
    // Developer log lines ("backend: ..."), delivered on the main thread with the completions.
    std::function<void(const std::string&)> log;
};

// The game's backend client. Every operation returns at once; its work runs on the client's
// worker (a thread of its own on the desktop; in the browser, the main thread between frames,
// waiting for its fetches without blocking), one operation after another in the order asked,
// and its callback runs only inside deliverCompletions(), which the game calls once per frame on
// its main thread. Records created by this device belong to its
// installation identity (fetched on first use and kept in dataDir) and, when a user is logged
// in, to that user; only they may change or delete them.
class Client {
public:
    template <typename T>
    using Callback = std::function<void(const Result<T>&)>;
    using StatusCallback = std::function<void(const Status&)>;

    explicit Client(ClientConfig config);
    // Never waits on a server: a request in flight to one is abandoned at once, and the work
    // still queued for it is dropped (what must be kept is the caller's to keep before it asks).
    // The backend in-process finishes the work already asked for, which takes no network. The
    // callbacks not yet delivered are dropped.
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Creates the record when it has no object id yet, else saves its fields (owner only). The
    // answer to a create in a ranking class carries Record::ranked and Record::rank.
    void save(Record record, Callback<Record> done);
    void remove(const std::string& className, const std::string& objectId, StatusCallback done);
    void get(const std::string& className, const std::string& objectId, Callback<Record> done);
    // A query with ownedByMe() finds this device's own records (its installation's or its
    // logged-in user's), e.g. the player's record in a ranking class.
    void find(Query query, Callback<std::vector<Record>> done);
    void count(Query query, Callback<std::int64_t> done);
    // The record named `name` of a ranking class with its place: Record::rank (1 = best) of
    // Record::total; the error `not_found` when the class has no record of that name.
    void rankOf(const std::string& className, const std::string& name, Callback<Record> done);
    // A recorded play by its id, to watch (`withData`) or to see how its verification stands: a
    // verified play for anyone, one that waits or was refused for this device (its owner) only.
    void getPlay(const std::string& playId, bool withData, Callback<StoredPlay> done);
    // Asks the backend what it is (a Blast Batter ranking server, nothing, something else).
    void checkServer(std::function<void(const ServerCheck&)> done);

    void signUp(const std::string& userName, const std::string& password, StatusCallback done);
    void logIn(const std::string& userName, const std::string& password, StatusCallback done);
    void logOut(StatusCallback done);
    // Ends the user's sessions on every device (this one included).
    void logOutEverywhere(StatusCallback done);
    // Asks the backend whether the kept session is still good; logs out locally if not.
    void refreshCurrentUser(StatusCallback done);

    // The logged-in user's name, or nothing. Kept by the library (a session token, never the
    // password), so it survives restarts when dataDir is set.
    std::optional<std::string> currentUserName() const;
    bool loggedIn() const { return currentUserName().has_value(); }

    // False after the backend could not be reached; true again once it answers. The embedded
    // backend is always reachable.
    bool networkReachable() const { return reachable_.load(); }
    std::string transportName() const;
    // The server's address ("http://…"), empty for the embedded backend.
    const std::string& serverUrl() const { return config_.serverUrl; }

    // Runs the callbacks of the operations that have finished, on the calling (main) thread.
    // Returns how many ran.
    std::size_t deliverCompletions();
    // Blocks until every operation asked for so far has finished its work (its callback is then
    // waiting for deliverCompletions). For shutdown paths, tests and headless runs. In a browser,
    // which cannot block, it returns at once; under Node.js the browser build's requests are
    // synchronous, so there is never anything to wait for.
    void waitUntilIdle();

    // The identity file holds two tokens and a user name: a larger one is damaged.
    static constexpr std::size_t kMaxIdentityBytes = 64 * 1024;

    // What the identity file in dataDir holds.
    struct SavedIdentity {
        std::string installationToken;
        std::string sessionToken;
        std::string userName;
    };

private:
    using Identity = SavedIdentity;
    // What an operation's work returns when it has ended (its result went to complete()).
    struct Finished {};
    using Job = std::function<Pending<Finished>()>;

    // The worker: ClientWorker.cpp (a thread) or ClientWorkerWeb.cpp (the browser's main thread).
    void startWorker();
    void post(Job work);
    void complete(std::function<void()> callback);
    void run();
    bool ensureTransport();
    Pending<bool> ensureInstallation(Error& error);
    void loadIdentity();
    void saveIdentity();
    void noteOutcome(const Error* error);
    void startSession(const Result<Session>& session, const StatusCallback& done);
    std::string sessionToken() const;
    std::string installationToken() const;
    void forgetSession();
    template <typename T, typename Op>
    Pending<Result<T>> withIdentity(Op op);
    template <typename T, typename Op>
    Pending<Result<T>> withIdentityUnguarded(Op op);

    ClientConfig config_;
    std::shared_ptr<Cancel> cancel_;  // ends the HTTP request in flight when the client goes
    std::string identityFile_;
    std::unique_ptr<Transport> transport_;  // worker thread only
    std::optional<Error> transportError_;

    mutable std::mutex identityMutex_;
    Identity identity_;

    std::mutex workMutex_;
    std::condition_variable workCv_;
    std::condition_variable idleCv_;
    std::deque<Job> work_;
    bool busy_ = false;
    bool stopping_ = false;
    // Browser: the operation at work while it waits for an answer, and whether the queue is
    // being worked through (an operation that ends at once must not start the next from inside).
    Job current_;
    bool pumping_ = false;

    std::mutex doneMutex_;
    std::vector<std::function<void()>> done_;

    std::atomic<bool> reachable_{true};
    std::thread worker_;
};

}  // namespace platform::backend
