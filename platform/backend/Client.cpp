/*
 * Carries out the game's ranking operations as queued coroutines. A posted job makes the transport
 * if there is none yet, awaits the transport's answer, notes whether the server could be reached
 * and hands its callback to complete(), to be run later by deliverCompletions(). Work that needs
 * this device's credentials goes through withIdentity, which can obtain an installation first; the
 * rest goes through plain, which never does. The identity is shared between threads under
 * identityMutex_ and is kept in a file when a data directory is set. The transport and its
 * start-up error are touched by posted jobs only, so they have no lock.
 */
#include "platform/backend/Client.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/backend/Cancel.h"
#include "platform/backend/Secrets.h"
#include "platform/backend/Transport.h"
#include "platform/files/SmallFile.h"

namespace platform::backend {

namespace fs = std::filesystem;

namespace {

// Only these two codes mean that no server answered. An error such as "not_found" is itself an
// answer, so it counts as reachable.
bool networkFailure(const Error& e) {
    return e.code == "network" || e.code == "timeout";
}

// Runs one transport step; whatever it throws (an answer that breaks a parser, memory, a store
// failure outside the service's guard) becomes the operation's error instead of leaving the
// worker, which would end the game.
template <typename T, typename F>
Pending<Result<T>> safely(F step) {
    // Both the call and the wait are inside the try. `step` is a by-value parameter and so lives
    // in this coroutine's frame until the work ends, but whatever it captured by reference must be
    // kept alive by the caller.
    try {
        co_return co_await step();
    } catch (const std::exception& e) {
        co_return Error{"client_failure", std::string("The ranking operation failed in this game (") + e.what() + ")."};
    } catch (...) {
        co_return Error{"client_failure", "The ranking operation failed in this game."};
    }
}

}  // namespace

Client::Client(ClientConfig config) : config_(std::move(config)), cancel_(std::make_shared<Cancel>()) {
    if (!config_.dataDir.empty()) {
        // One identity per backend: a device known to one server is a stranger to another.
        const std::string key =
            config_.serverUrl.empty() ? "embedded" : Secrets::sha256Hex(config_.serverUrl).substr(0, 16);
        // Sixteen hex digits of the hash stand in for the address, whose slashes and colons do not
        // belong in a file name. The embedded backend uses "backend-identity-embedded.json".
        identityFile_ = (fs::path(config_.dataDir) / ("backend-identity-" + key + ".json")).string();
        loadIdentity();
    }
    // Started only after the identity is loaded: a job running earlier could see it empty, ask for
    // a new installation and overwrite the saved one.
    startWorker();
    if (!config_.serverUrl.empty() && config_.probeAtStart) {
        // Posted from the constructor, so it is queued ahead of any operation the game asks for.
        // It has no callback; its one effect is on reachable_, which keeps its initial true if the
        // transport cannot be made.
        post([this]() -> Pending<Finished> {
            if (!ensureTransport()) co_return Finished{};
            try {
                reachable_ = co_await transport_->probe();
            } catch (...) {
                reachable_ = false;
            }
            co_return Finished{};
        });
    }
}

namespace {

// The identity file's members, checked: a member of the wrong type or shape makes the file
// damaged. Nothing when it is; `why` then says what is wrong.
std::optional<Client::SavedIdentity> parseIdentity(const std::string& text, std::string& why) {
    // With exceptions turned off, unreadable text comes back as a discarded value instead of a
    // throw.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        why = "not JSON";
        return std::nullopt;
    }
    if (!j.is_object()) {
        why = "not a JSON object";
        return std::nullopt;
    }
    Client::SavedIdentity out;
    // Reads one member into `into`. An absent member is no damage and leaves the string empty, so
    // a file with only "installationToken" is a device with nobody logged in. With `token` set, a
    // non-empty value must also have a token's form.
    auto member = [&](const char* name, std::string& into, bool token) {
        auto it = j.find(name);
        if (it == j.end()) return true;
        if (!it->is_string()) {
            why = std::string("\"") + name + "\" is not text";
            return false;
        }
        into = it->get<std::string>();
        if (token && !into.empty() && !Secrets::wellFormedToken(into)) {  // empty: none yet
            why = std::string("\"") + name + "\" is not a token";
            return false;
        }
        return true;
    };
    if (!member("installationToken", out.installationToken, true) || !member("sessionToken", out.sessionToken, true) ||
        !member("userName", out.userName, false))
        return std::nullopt;
    // A name means nothing without its session, so a file that holds only "userName" loads as
    // logged out.
    if (out.sessionToken.empty()) out.userName.clear();
    return out;
}

}  // namespace

void Client::loadIdentity() {
    // Its type and size are checked before it is read: a link to /dev/zero or a FIFO in its place
    // must neither exhaust the memory nor hold the game up.
    files::SmallFile file = files::readSmallFile(identityFile_, kMaxIdentityBytes);
    // No file is the normal first start: the identity stays empty, and ensureInstallation asks for
    // one when an operation needs it.
    if (file.failure == files::Failure::Missing) return;
    std::string why = "it " + file.why;
    // If the file could not be read, `why` keeps the reader's reason; if it was read but is
    // malformed, parseIdentity replaces it with its own.
    auto saved = file ? parseIdentity(file.bytes, why) : std::nullopt;
    if (saved) {
        std::lock_guard lock(identityMutex_);
        identity_ = *saved;
        return;
    }
    // A damaged identity costs only the identity: the file is kept aside for a look, and the
    // device asks for a new one (its old records stay with the old identity).
    std::error_code ec;
    std::string aside;
    // Looks for the first unused name, since rename would replace an earlier kept file: with
    // ".damaged-1" and ".damaged-2" present, this one becomes ".damaged-3". symlink_status does
    // not follow links, so a dangling link also counts as a name in use.
    for (int n = 1;; ++n) {
        aside = identityFile_ + ".damaged-" + std::to_string(n);
        if (!fs::exists(fs::symlink_status(aside, ec))) break;
    }
    // On success rename clears `ec`, so the message below reports on the move alone and not on the
    // lookups before it. If the move fails, the file stays until saveIdentity renames a new one
    // over it.
    fs::rename(identityFile_, aside, ec);
    const std::string line =
        "backend: the saved backend identity " + identityFile_ + " is damaged (" + why + "); " +
        (ec ? "it could not be moved aside (" + ec.message() + ") and will be replaced" : "kept it as " + aside) +
        "; starting with a new identity";
    // This runs inside the constructor, so the line is queued and reaches the log with the first
    // deliverCompletions().
    if (config_.log) complete([log = config_.log, line] { log(line); });
}

// Must be called without identityMutex_ held: it takes that lock itself, and a std::mutex locked
// twice by one thread deadlocks. Failures are silent and leave the identity in memory as it was.
void Client::saveIdentity() {
    if (identityFile_.empty()) return;
    Identity copy;
    {
        // Copied so that the lock is not held during the disk work; currentUserName() takes the
        // same lock on the caller's thread.
        std::lock_guard lock(identityMutex_);
        copy = identity_;
    }
    nlohmann::json j{{"installationToken", copy.installationToken}};
    // The session and its name are written together or not at all, as parseIdentity expects. After
    // a log-out the new file therefore has neither.
    if (!copy.sessionToken.empty()) {
        j["sessionToken"] = copy.sessionToken;
        j["userName"] = copy.userName;
    }
    std::error_code ec;
    // The error is not looked at here, because a missing directory makes the open below fail.
    fs::create_directories(fs::path(identityFile_).parent_path(), ec);
    const std::string tmp = identityFile_ + ".tmp";
    // Always a new file of our own: whatever stood there (a FIFO, which would hold this thread
    // until someone read it; a link to elsewhere) goes first, and tokens, being credentials, are
    // readable by this user only from the start.
    ::unlink(tmp.c_str());
    // O_EXCL makes this fail if something has taken the name again since the unlink, rather than
    // write into it. The permissions are given at creation, so there is no moment at which others
    // could read the file.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return;
    // By default dump throws on text that is not valid UTF-8, which a user name could contain;
    // this handler puts replacement characters there instead.
    const std::string text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::size_t done = 0;
    // write may accept only part of the text, so the loop continues from `done`. An interrupted
    // call is repeated, and any other failure ends the loop with `done` short of the size.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // An incomplete file is never renamed into place, so the previous identity file stays whole.
    if (done != text.size()) {
        ::unlink(tmp.c_str());
        return;
    }
    // Both names are in one directory, so the rename swaps the file in a single step: a reader
    // finds either the old identity or the complete new one.
    fs::rename(tmp, identityFile_, ec);
}

// Only queues the callback, so it may be called from the worker as well as from the constructor.
void Client::complete(std::function<void()> callback) {
    std::lock_guard lock(doneMutex_);
    done_.push_back(std::move(callback));
}

std::size_t Client::deliverCompletions() {
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard lock(doneMutex_);
        // Taken out under the lock but run after it is released, so a callback can start another
        // operation without blocking on doneMutex_. Completions that arrive in the meantime wait
        // for the next call.
        ready.swap(done_);
    }
    for (auto& callback : ready) callback();
    return ready.size();
}

// Makes the transport on first use and remembers the outcome either way: after a failure, later
// operations get the same error without another attempt. When this returns false, transportError_
// is set, and callers dereference it on that promise.
bool Client::ensureTransport() {
    if (transport_) return true;
    if (transportError_) return false;
    // Jobs call this, so lines are queued like callbacks and reach the game's log inside
    // deliverCompletions().
    auto log = [this](const std::string& line) {
        if (config_.log) complete([log = config_.log, line] { log(line); });
    };
    try {
        transport_ = makeTransport(config_.serverUrl, config_.dataDir, config_.connectTimeoutMs, config_.totalTimeoutMs,
                                   cancel_, log);
        return true;
    } catch (const std::exception& e) {
        log(std::string("backend: cannot start the local backend: ") + e.what());
        transportError_ = Error{"unavailable", "The ranking is not available on this device right now."};
        return false;
    }
}

std::string Client::transportName() const {
    return config_.serverUrl.empty() ? "embedded" : "http";
}

// `error` is null for success. For a server, "timeout" makes reachable_ false, and success or
// "not_found" makes it true again. For the embedded backend it is left at its initial true.
void Client::noteOutcome(const Error* error) {
    if (config_.serverUrl.empty()) return;
    reachable_ = !(error && networkFailure(*error));
}

// Returns true at once when a token is already held; otherwise it asks the backend for one.
// `error` is filled in only when the result is false. The transport must exist by now.
Pending<bool> Client::ensureInstallation(Error& error) {
    {
        std::lock_guard lock(identityMutex_);
        if (!identity_.installationToken.empty()) co_return true;
    }
    // The lock above is released before this wait. A mutex held across a suspension would block
    // the game's thread in currentUserName() for as long as the request takes.
    auto inst = co_await transport_->createInstallation();
    noteOutcome(inst.ok() ? nullptr : &inst.error());
    if (!inst) {
        error = inst.error();
        co_return false;
    }
    // Checked before it is kept: once saved, a malformed token would make parseIdentity judge the
    // whole file damaged at the next start.
    if (!Secrets::wellFormedToken(inst.value().token)) {
        error = Error{"bad_response", "The ranking server sent an answer this game does not understand."};
        co_return false;
    }
    {
        std::lock_guard lock(identityMutex_);
        identity_.installationToken = inst.value().token;
    }
    saveIdentity();
    co_return true;
}

// Runs `op(caller)` with this device's credentials. A server that no longer knows the
// installation (its database was replaced) gets asked for a new one, once; an expired session
// logs the user out locally.
template <typename T, typename Op>
Pending<Result<T>> Client::withIdentity(Op op) {
    // `op` is captured by reference, which holds because this coroutine's frame, where it lives,
    // waits until the inner work has ended.
    co_return co_await safely<T>([&] { return withIdentityUnguarded<T>(op); });
}

template <typename T, typename Op>
Pending<Result<T>> Client::withIdentityUnguarded(Op op) {
    if (!ensureTransport()) co_return *transportError_;
    // On "unauthorized" in round 0 the installation token is cleared, so round 1 fetches a new one
    // and runs `op` again. A second "unauthorized" goes to the caller, which keeps a server that
    // refuses every token from causing endless requests. `op` must therefore be callable twice.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Error error;
        if (!co_await ensureInstallation(error)) co_return error;
        Caller caller;
        {
            std::lock_guard lock(identityMutex_);
            caller = Caller{identity_.installationToken, identity_.sessionToken};
        }
        Result<T> result = co_await op(caller);
        noteOutcome(result.ok() ? nullptr : &result.error());
        if (result.ok()) co_return result;
        // The error is returned without a retry, because a second round would run with the
        // installation alone and not as the user. The next operation does so, as the session is
        // then gone.
        if (result.errorCode() == "invalid_session") {
            {
                std::lock_guard lock(identityMutex_);
                identity_.sessionToken.clear();
                identity_.userName.clear();
            }
            saveIdentity();
            co_return result;
        }
        if (result.errorCode() != "unauthorized" || attempt == 1) co_return result;
        {
            // Cleared in memory only. The file is rewritten once ensureInstallation has a new
            // token, so a failed request leaves the old one on disk.
            std::lock_guard lock(identityMutex_);
            identity_.installationToken.clear();
        }
    }
    co_return Result<T>::failure("unauthorized", "This device could not get a backend identity.");
}

void Client::save(Record record, Callback<Record> done) {
    // The captures belong to the closure, not to the coroutine's frame, so the queued Job has to
    // stay alive until its Pending has ended. This holds for every job posted in the operations
    // below.
    post([this, record = std::move(record), done = std::move(done)]() -> Pending<Finished> {
        auto result = co_await withIdentity<Record>([&](const Caller& c) {
            // An empty object id means the record was never stored, so it is created; otherwise
            // the existing one is updated.
            return record.objectId.empty() ? transport_->createRecord(c, record) : transport_->updateRecord(c, record);
        });
        // The callback and the result are copied into the queued function, since the job may be
        // gone by the time it is delivered. Without a callback the result is dropped.
        if (done) complete([done, result] { done(result); });
        co_return Finished{};
    });
}

void Client::remove(const std::string& className, const std::string& objectId, StatusCallback done) {
    // The names are captured by value: the caller's strings may no longer exist when the job runs.
    post([this, className, objectId, done = std::move(done)]() -> Pending<Finished> {
        auto result = co_await withIdentity<Done>(
            [&](const Caller& c) { return transport_->deleteRecord(c, className, objectId); });
        if (done) complete([done, result] { done(result); });
        co_return Finished{};
    });
}

// The path for calls that need no installation: it never creates one and never retries. `failure`
// is a reference, read only after ensureTransport() has returned, so the order in which the
// caller's arguments are evaluated does not matter.
template <typename T, typename Op>
static Pending<Result<T>> plain(bool ready, const std::optional<Error>& failure, Op op) {
    if (!ready) co_return *failure;
    co_return co_await safely<T>(std::move(op));
}

void Client::get(const std::string& className, const std::string& objectId, Callback<Record> done) {
    post([this, className, objectId, done = std::move(done)]() -> Pending<Finished> {
        auto result = co_await plain<Record>(ensureTransport(), transportError_,
                                             [&] { return transport_->getRecord(className, objectId); });
        // plain does not note the outcome, so each operation that uses it does so itself.
        noteOutcome(result.ok() ? nullptr : &result.error());
        if (done) complete([done, result] { done(result); });
        co_return Finished{};
    });
}

void Client::find(Query query, Callback<std::vector<Record>> done) {
    post([this, query = std::move(query), done = std::move(done)]() -> Pending<Finished> {
        // Not `mine ? co_await a : co_await b`: GCC 12 destroys the result of that twice.
        Pending<Result<std::vector<Record>>> asked =
            query.mine ? withIdentity<std::vector<Record>>([&](const Caller& c) { return transport_->find(c, query); })
                       : plain<std::vector<Record>>(ensureTransport(), transportError_,
                                                    [&] { return transport_->find(Caller{}, query); });
        auto result = co_await asked;
        noteOutcome(result.ok() ? nullptr : &result.error());
        if (done) complete([done, result] { done(result); });
        co_return Finished{};
    });
}

void Client::count(Query query, Callback<std::int64_t> done) {
    post([this, query = std::move(query), done = std::move(done)]() -> Pending<Finished> {
        // Chooses between the two paths as find() does, on `mine`.
        Pending<Result<std::int64_t>> asked =
            query.mine ? withIdentity<std::int64_t>([&](const Caller& c) { return transport_->count(c, query); })
                       : plain<std::int64_t>(ensureTransport(), transportError_,
                                             [&] { return transport_->count(Caller{}, query); });
        auto result = co_await asked;
        noteOutcome(result.ok() ? nullptr : &result.error());
        if (done) complete([done, result] { done(result); });
        co_return Finished{};
    });
}

void Client::getPlay(const std::string& playId, bool withData, Callback<StoredPlay> done) {
    post([this, playId, withData, done = std::move(done)]() -> Pending<Finished> {
        // This device's tokens when it has them (its own waiting play); none are made for a look.
        auto result = co_await plain<StoredPlay>(ensureTransport(), transportError_, [&] {
            // The tokens are read under two separate locks, yet they belong together: once the
            // client is constructed only jobs change the identity, and jobs run one at a time.
            return transport_->getPlay(Caller{installationToken(), sessionToken()}, playId, withData);
        });
        noteOutcome(result.ok() ? nullptr : &result.error());
        if (done) complete([done, result] { done(result); });
        co_return Finished{};
    });
}

void Client::rankOf(const std::string& className, const std::string& name, Callback<Record> done) {
    post([this, className, name, done = std::move(done)]() -> Pending<Finished> {
        auto result = co_await plain<Record>(ensureTransport(), transportError_,
                                             [&] { return transport_->rankOf(className, name); });
        noteOutcome(result.ok() ? nullptr : &result.error());
        if (done) complete([done, result] { done(result); });
        co_return Finished{};
    });
}

// The installation this device is known by, for a log-in: the account then takes along what the
// device made before it (empty before the device's first record).
std::string Client::installationToken() const {
    // Returns a copy made under the lock; a reference could be read while a job changes the
    // string.
    std::lock_guard lock(identityMutex_);
    return identity_.installationToken;
}

void Client::checkServer(std::function<void(const ServerCheck&)> done) {
    post([this, done = std::move(done)]() -> Pending<Finished> {
        auto info =
            co_await plain<ServerInfo>(ensureTransport(), transportError_, [&] { return transport_->health(); });
        noteOutcome(info.ok() ? nullptr : &info.error());
        ServerCheck check;
        if (info) {
            check.kind = ServerCheck::Kind::Ours;
            check.engine = info.value().engine;
        } else {
            const std::string& code = info.errorCode();
            // These four codes say that nothing could serve the request now. Every other error,
            // such as "bad_response" or the "client_failure" of an answer that made the parser
            // throw, means that something answered but not as a ranking server.
            check.kind = code == "network" || code == "timeout" || code == "unavailable" || code == "cancelled"
                             ? ServerCheck::Kind::Offline
                             : ServerCheck::Kind::NotOurs;
            check.detail = info.errorMessage();
        }
        if (done) complete([done, check] { done(check); });
        co_return Finished{};
    });
}

void Client::signUp(const std::string& userName, const std::string& password, StatusCallback done) {
    post([this, userName, password, done = std::move(done)]() -> Pending<Finished> {
        // startSession runs once the answer is there, for failures too, and reports to `done`. The
        // installation token may be empty, because signing up does not create an installation.
        startSession(
            co_await plain<Session>(ensureTransport(), transportError_,
                                    [&] { return transport_->signUp(userName, password, installationToken()); }),
            done);
        co_return Finished{};
    });
}

void Client::logIn(const std::string& userName, const std::string& password, StatusCallback done) {
    post([this, userName, password, done = std::move(done)]() -> Pending<Finished> {
        // Ends in startSession like signUp; a failed log-in leaves an earlier session in place.
        startSession(
            co_await plain<Session>(ensureTransport(), transportError_,
                                    [&] { return transport_->logIn(userName, password, installationToken()); }),
            done);
        co_return Finished{};
    });
}

// On the worker: keeps the new session (token and user name, never the password).
void Client::startSession(const Result<Session>& answer, const StatusCallback& done) {
    // Works on a copy so that a success with a malformed token can be turned into an error. That
    // error still counts as reachable, since the server did answer.
    Result<Session> session = answer;
    if (session.ok() && !Secrets::wellFormedToken(session.value().token))
        session = Error{"bad_response", "The ranking server sent an answer this game does not understand."};
    noteOutcome(session.ok() ? nullptr : &session.error());
    // The callback learns only of success or failure; the token stays inside the client.
    Status result = session.ok() ? Status(Done{}) : Status(session.error());
    if (session.ok()) {
        {
            std::lock_guard lock(identityMutex_);
            // Stored before the callback is queued, so currentUserName() already gives the new
            // name when the callback runs.
            identity_.sessionToken = session.value().token;
            identity_.userName = session.value().user.name;
        }
        saveIdentity();
    }
    if (done) complete([done, result] { done(result); });
}

void Client::logOut(StatusCallback done) {
    post([this, done = std::move(done)]() -> Pending<Finished> {
        // Read when the job runs, not when logOut() is called, so a log-in queued just before is
        // the one that gets ended.
        const std::string token = sessionToken();
        Status result = Status::failure("not_logged_in", "No user is logged in.");
        if (!token.empty()) {
            // After a failure such as "timeout" the session is kept and the error passed on: the
            // user stays logged in here and can try again.
            result =
                co_await plain<Done>(ensureTransport(), transportError_, [&] { return transport_->logOut(token); });
            noteOutcome(result.ok() ? nullptr : &result.error());
            // A session the backend no longer knows is as good as logged out.
            if (result.ok() || result.errorCode() == "invalid_session") {
                forgetSession();
                result = Done{};
            }
        }
        if (done) complete([done, result] { done(result); });
        co_return Finished{};
    });
}

void Client::logOutEverywhere(StatusCallback done) {
    post([this, done = std::move(done)]() -> Pending<Finished> {
        const std::string token = sessionToken();
        Status result = Status::failure("not_logged_in", "No user is logged in.");
        if (!token.empty()) {
            // The number in a successful answer is not passed on; the callback gets a plain Done.
            auto ended = co_await plain<int>(ensureTransport(), transportError_,
                                             [&] { return transport_->logOutEverywhere(token); });
            noteOutcome(ended.ok() ? nullptr : &ended.error());
            if (ended.ok() || ended.errorCode() == "invalid_session") {
                forgetSession();
                result = Done{};
            } else {
                result = ended.error();
            }
        }
        if (done) complete([done, result] { done(result); });
        co_return Finished{};
    });
}

void Client::refreshCurrentUser(StatusCallback done) {
    post([this, done = std::move(done)]() -> Pending<Finished> {
        const std::string token = sessionToken();
        Status result = Status::failure("not_logged_in", "No user is logged in.");
        if (!token.empty()) {
            auto user = co_await plain<User>(ensureTransport(), transportError_,
                                             [&] { return transport_->currentUser(token); });
            noteOutcome(user.ok() ? nullptr : &user.error());
            if (user.ok()) {
                std::lock_guard lock(identityMutex_);
                identity_.userName = user.value().name;
                result = Done{};
            } else {
                // Unlike in the log-outs, "invalid_session" stays an error for the callback, while
                // the session is also forgotten here. Other errors leave the user logged in.
                result = user.error();
                if (user.errorCode() == "invalid_session") {
                    forgetSession();
                }
            }
        }
        if (done) complete([done, result] { done(result); });
        co_return Finished{};
    });
}

std::string Client::sessionToken() const {
    std::lock_guard lock(identityMutex_);
    return identity_.sessionToken;
}

// The kept log-in is gone (logged out, or the backend no longer knows the session).
void Client::forgetSession() {
    {
        std::lock_guard lock(identityMutex_);
        identity_.sessionToken.clear();
        identity_.userName.clear();
    }
    // Writes the file without the session, so the log-out also holds after a restart.
    saveIdentity();
}

std::optional<std::string> Client::currentUserName() const {
    std::lock_guard lock(identityMutex_);
    // The token decides, not the name: a session with an empty name still counts as logged in.
    if (identity_.sessionToken.empty()) return std::nullopt;
    return identity_.userName;
}

}  // namespace platform::backend
