/*
 * Carries out the backend's operations on records, rankings, accounts and sessions on top of a
 * Store. A record call checks its input with FieldRules, turns the Caller's tokens into an Owner
 * where ownership matters, and then works on the store inside guarded, which turns an exception
 * into an "unavailable" answer. Overloads that take an Owner skip the token step but repeat the
 * checks, since they can be entered directly. Installation and session tokens reach the store as
 * SHA-256 hashes; the plain token leaves in the answer that creates it.
 */
#include "platform/backend/Service.h"

#include <algorithm>
#include <exception>

#include "platform/backend/FieldRules.h"
#include "platform/backend/Secrets.h"

namespace platform::backend {

namespace {

constexpr std::size_t kUserNameMaxChars = 32;
constexpr std::size_t kPasswordMinBytes = 8;
// Also bounds the work of hashing: logIn turns away a longer password before it gets to a hash
// check.
constexpr std::size_t kPasswordMaxBytes = 256;

// One answer for an unknown name, a wrong password and a locked account, so that a caller cannot
// tell these cases apart.
Error loginFailed() {
    return Error{"login_failed", "The user name or password is incorrect."};
}

Error nameTaken() {
    return Error{"name_taken",
                 "This ranking name belongs to another player's record. Decide a new name to enter the ranking."};
}

// Returns the first problem, or nothing when both are acceptable. signUp passes the name already
// normalised, so the limit applies to the form that is stored.
std::optional<Error> checkCredentials(const std::string& userName, const std::string& password) {
    if (!FieldRules::validText(userName, kUserNameMaxChars))
        return Error{"invalid_user_name",
                     "The user name must be 1 to 32 characters of text, without control or invisible characters."};
    if (password.size() < kPasswordMinBytes)
        return Error{"weak_password", "The password must be at least 8 characters long."};
    if (password.size() > kPasswordMaxBytes)
        return Error{"invalid_password", "The password must be at most 256 bytes long."};
    return std::nullopt;
}

}  // namespace

// The dummy hash is made from a random token that is not kept. logIn checks a password against it
// when there is no account to check, so that this path costs a hash check as well. It is made once
// here because hashing is slow.
Service::Service(Store& store, Limits limits, Logger logger, Clock clock)
    : store_(store),
      limits_(limits),
      logger_(std::move(logger)),
      clock_(std::move(clock)),
      dummyHash_(Secrets::hashPassword(Secrets::newToken())) {
    // Sessions that ran out while no one logged in go now; later ones with each new session.
    try {
        // A storage failure here is logged and does not keep the service from being built.
        store_.removeExpiredSessions(clock_());
    } catch (const std::exception& e) {
        // The logger may be empty, so it is tested before each call.
        if (logger_) logger_(std::string("backend: storage failure: ") + e.what());
    }
    sweepUnusedInstallations();
}

// Runs at most once in ten minutes, however often it is called. It keeps its exceptions to itself,
// because the constructor and createInstallation call it outside guarded and must go on when the
// clean-up fails.
void Service::sweepUnusedInstallations() {
    constexpr std::int64_t kEveryMs = 10 * 60 * 1000;
    const std::int64_t now = clock_();
    std::int64_t last = lastSweep_.load();
    // Zero means that no sweep has run yet, so the first call goes through. After a sweep at
    // 1,000,000 ms the next can run from 1,600,000 ms on.
    if (last != 0 && now - last < kEveryMs) return;
    // Of several threads that read the same old time, one succeeds in replacing it and does the
    // work. The time is claimed before the removal, so a failed sweep is not tried again until the
    // interval has passed.
    if (!lastSweep_.compare_exchange_strong(last, now)) return;  // another thread is at it
    try {
        const int removed = store_.removeUnusedInstallations(now - limits_.unusedInstallationMs);
        if (removed > 0 && logger_)
            logger_("backend: removed " + std::to_string(removed) + " installation(s) that held no record");
    } catch (const std::exception& e) {
        if (logger_) logger_(std::string("backend: storage failure: ") + e.what());
    }
}

// Failures that the body returns pass through unchanged; just exceptions derived from
// std::exception are converted. Their text goes to the log, while the caller gets a fixed message
// without storage details. T has to be named at the call, as it cannot be deduced from the body.
template <typename T, typename F>
Result<T> Service::guarded(F&& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        if (logger_) logger_(std::string("backend: storage failure: ") + e.what());
        return Result<T>::failure("unavailable",
                                  "The ranking service is unavailable right now. Please try again later.");
    }
}

Result<Installation> Service::createInstallation() {
    sweepUnusedInstallations();
    return guarded<Installation>([&]() -> Result<Installation> {
        Installation inst{Secrets::randomId(12), Secrets::newToken()};
        // Stores the hash alone. The plain token is in the returned Installation and cannot be
        // recovered from the store later.
        store_.addInstallation(inst.id, Secrets::sha256Hex(inst.token));
        return inst;
    });
}

// Needs an installation token even when a session token is given. The owner's user id stays empty
// for a caller who is not logged in.
Result<Owner> Service::identify(const Caller& caller) {
    return guarded<Owner>([&]() -> Result<Owner> {
        if (caller.installationToken.empty())
            return Result<Owner>::failure("unauthorized", "This device has no installation identity yet.");
        auto inst = store_.installationByToken(Secrets::sha256Hex(caller.installationToken));
        if (!inst)
            return Result<Owner>::failure("unauthorized", "The installation identity is not known to this server.");
        Owner owner{*inst, {}};
        if (!caller.sessionToken.empty()) {
            auto user = store_.userBySession(Secrets::sha256Hex(caller.sessionToken), clock_());
            // A session that is no longer valid fails the whole call instead of falling back to
            // the installation, so a player who believes they are logged in does not go on
            // unnoticed without their user.
            if (!user)
                return Result<Owner>::failure("invalid_session", "The session has expired. Please log in again.");
            owner.userId = user->id;
        }
        return owner;
    });
}

Result<Record> Service::createRecord(const Caller& caller, Record record) {
    FieldRules::normalize(record);
    // Checked before identify, so a malformed record costs no look-up of tokens in the store.
    if (auto err = FieldRules::checkCreate(record)) return *err;
    auto owner = identify(caller);
    if (!owner) return owner.error();
    return createRecord(owner.value(), std::move(record));
}

Result<Record> Service::createRecord(const Owner& owner, Record record) {
    FieldRules::normalize(record);
    if (auto err = FieldRules::checkCreate(record)) return *err;
    return guarded<Record>([&]() -> Result<Record> {
        // Replaces whatever id the record came with; the id is chosen here, not by the caller.
        record.objectId = Secrets::randomId(10);
        const auto keep = keepRule(record.className);
        const Created created = store_.createRecord(record, owner, keep);
        // Classes without a ranking get their record back with its new id and no rank, total or
        // outcome.
        if (!ranks(keep)) return record;
        if (created.outcome == Created::Outcome::NameTaken) return nameTaken();
        // Prefers the record the store hands back, which can differ from the one sent, and falls
        // back to the sent one when there is none.
        Record answer = created.stored.value_or(record);
        answer.rank = created.rank;
        answer.total = created.total;
        // With a limit of 100, rank 100 is ranked and rank 101 is not. Without a rank this is
        // false, and the rank is not read.
        answer.ranked = created.rank && *created.rank <= keep->limit;
        switch (created.outcome) {
        case Created::Outcome::New:
            answer.outcome = "new";
            break;
        case Created::Outcome::Better:
            answer.outcome = "better";
            break;
        case Created::Outcome::Unchanged:
        // Already answered above; listed so that the switch covers this value too.
        case Created::Outcome::NameTaken:
            answer.outcome = "unchanged";
            break;
        }
        return answer;
    });
}

Result<Record> Service::updateRecord(const Caller& caller, Record record) {
    FieldRules::normalize(record);
    if (auto err = FieldRules::checkUpdate(record)) return *err;
    auto owner = identify(caller);
    if (!owner) return owner.error();
    return updateRecord(owner.value(), std::move(record));
}

// The store decides whether the record exists, belongs to the owner and may carry its name, and
// reports that as a Change. The ranking rule goes along because a change can affect the name or
// place of a ranking record.
Result<Record> Service::updateRecord(const Owner& owner, Record record) {
    FieldRules::normalize(record);
    if (auto err = FieldRules::checkUpdate(record)) return *err;
    return guarded<Record>([&]() -> Result<Record> {
        switch (store_.updateRecord(record, owner, keepRule(record.className))) {
        case Change::NotFound:
            return Result<Record>::failure("not_found", "No such record in " + record.className + ".");
        case Change::NotOwner:
            return Result<Record>::failure("forbidden",
                                           "This record belongs to another player; only its owner may change it.");
        case Change::NameTaken:
            return nameTaken();
        case Change::Done:
            break;
        }
        // The answer is the record as stored, not an echo of the request. It is read in a second
        // step, so the record can be gone by now, which gives "not_found" as well.
        auto stored = store_.getRecord(record.className, record.objectId);
        if (!stored) return Result<Record>::failure("not_found", "No such record in " + record.className + ".");
        // A ranking record's answer says where the change put it.
        if (const auto keep = keepRule(record.className); ranks(keep)) {
            if (const std::string* name = stored->getString(keep->nameField)) {
                // The place is looked up by the stored name, not the requested one. If the name or
                // the place is missing, the update still succeeds and the answer just carries no
                // rank.
                if (auto place = store_.rankOf(record.className, *keep, *name)) {
                    stored->rank = place->rank;
                    stored->total = place->total;
                    stored->ranked = place->rank <= keep->limit;
                }
            }
        }
        return *stored;
    });
}

Status Service::deleteRecord(const Caller& caller, const std::string& className, const std::string& objectId) {
    // The class name is tested before the tokens, so an unknown class is reported as such even to
    // a caller without an identity.
    if (!FieldRules::knownClass(className))
        return Status::failure("unknown_class", "There is no record class named \"" + className + "\".");
    auto owner = identify(caller);
    if (!owner) return owner.error();
    return deleteRecord(owner.value(), className, objectId);
}

Status Service::deleteRecord(const Owner& owner, const std::string& className, const std::string& objectId) {
    if (!FieldRules::knownClass(className))
        return Status::failure("unknown_class", "There is no record class named \"" + className + "\".");
    return guarded<Done>([&]() -> Status {
        switch (store_.deleteRecord(className, objectId, owner, keepRule(className))) {
        case Change::NotFound:
            return Status::failure("not_found", "No such record in " + className + ".");
        case Change::NotOwner:
            return Status::failure("forbidden", "This record belongs to another player; only its owner may delete it.");
        // Grouped with Done because the switch covers the same Change values that an update can
        // give.
        case Change::NameTaken:  // a delete renames nothing
        case Change::Done:
            break;
        }
        return Done{};
    });
}

// Takes no caller: reading a record by its id needs no identity.
Result<Record> Service::getRecord(const std::string& className, const std::string& objectId) {
    if (!FieldRules::knownClass(className))
        return Result<Record>::failure("unknown_class", "There is no record class named \"" + className + "\".");
    return guarded<Record>([&]() -> Result<Record> {
        auto r = store_.getRecord(className, objectId);
        if (!r) return Result<Record>::failure("not_found", "No such record in " + className + ".");
        return *r;
    });
}

Result<RankOf> Service::rankOf(const std::string& className, const std::string& name) {
    const auto keep = keepRule(className);
    if (!FieldRules::knownClass(className))
        return Result<RankOf>::failure("unknown_class", "There is no record class named \"" + className + "\".");
    // From here on keep holds a rule, which the code below relies on when it dereferences it.
    if (!ranks(keep)) return Result<RankOf>::failure("invalid_query", "\"" + className + "\" is not a ranking class.");
    // The name is brought into the same normalised form that records get before they are stored;
    // otherwise a name typed in another Unicode form would not be found.
    const auto stored = FieldRules::normalized(name);
    if (!stored || FieldRules::rankingNameProblem(*stored))
        return Result<RankOf>::failure("invalid_query",
                                       "The name must be a ranking name (1 to 64 characters of text).");
    return guarded<RankOf>([&]() -> Result<RankOf> {
        auto place = store_.rankOf(className, *keep, *stored);
        if (!place) return Result<RankOf>::failure("not_found", "No record of this name in " + className + ".");
        // Copies the place into the record itself, so that a reader who passes on just the record
        // still has rank, total and ranked.
        place->record.rank = place->rank;
        place->record.total = place->total;
        place->record.ranked = place->rank <= keep->limit;
        return *place;
    });
}

namespace {

// Answers a query for the caller's own records that arrives without a caller. Running it as a
// plain query instead would return other players' records.
Error needsCaller() {
    return Error{"unauthorized", "Only a device with an installation identity can ask for its own records."};
}

}  // namespace

Result<std::vector<Record>> Service::find(Query query) {
    if (query.mine) return needsCaller();
    if (auto err = FieldRules::checkQuery(query, limits_.maxQueryLimit)) return *err;
    // Filled in after the check, so the check sees what the caller asked for and the store
    // receives an explicit page size.
    if (!query.limit) query.limit = limits_.defaultQueryLimit;
    return guarded<std::vector<Record>>([&]() -> Result<std::vector<Record>> { return store_.find(query); });
}

Result<std::vector<Record>> Service::find(const Caller& caller, Query query) {
    // A plain query is passed on without identify, so it works without tokens, and even with an
    // expired session.
    if (!query.mine) return find(std::move(query));
    if (auto err = FieldRules::checkQuery(query, limits_.maxQueryLimit)) return *err;
    auto owner = identify(caller);
    if (!owner) return owner.error();
    return find(owner.value(), std::move(query));
}

Result<std::vector<Record>> Service::find(const Owner& owner, Query query) {
    if (!query.mine) return find(std::move(query));
    if (auto err = FieldRules::checkQuery(query, limits_.maxQueryLimit)) return *err;
    if (!query.limit) query.limit = limits_.defaultQueryLimit;
    // Passing the owner is what narrows the result to their records; the overload without an owner
    // leaves this argument out.
    return guarded<std::vector<Record>>([&]() -> Result<std::vector<Record>> { return store_.find(query, &owner); });
}

Result<std::int64_t> Service::count(const Caller& caller, Query query) {
    if (!query.mine) return count(std::move(query));
    if (auto err = FieldRules::checkQuery(query, limits_.maxQueryLimit)) return *err;
    auto owner = identify(caller);
    if (!owner) return owner.error();
    return count(owner.value(), std::move(query));
}

Result<std::int64_t> Service::count(const Owner& owner, Query query) {
    if (!query.mine) return count(std::move(query));
    if (auto err = FieldRules::checkQuery(query, limits_.maxQueryLimit)) return *err;
    // A count covers all matches, so the limit is dropped. This happens after checkQuery, so the
    // limit was still part of what was checked.
    query.limit.reset();
    return guarded<std::int64_t>([&]() -> Result<std::int64_t> { return store_.count(query, &owner); });
}

// Says how many records a class keeps and by what rule; nothing means the class is not trimmed. A
// rule alone does not make a class a ranking, as the probe class has one too, so callers that need
// a ranking ask ranks as well.
std::optional<KeepBest> Service::keepRule(const std::string& className) const {
    if (FieldRules::rankingClass(className)) return KeepBest{FieldRules::kRankField, limits_.rankingKeep};
    // Every start of the game writes a probe; nobody reads old ones.
    if (className == "TestClass") return KeepBest{"", limits_.probeKeep, true};
    return std::nullopt;
}

// Returns up to `extra` places beyond those the class keeps: with a limit of 100 and an extra of
// 20, the store is asked for 120.
Result<std::vector<RankedRecord>> Service::best(const std::string& className, int extra) {
    auto keep = keepRule(className);
    if (!ranks(keep))
        return Result<std::vector<RankedRecord>>::failure("unknown_class",
                                                          "\"" + className + "\" is not a ranking class.");
    return guarded<std::vector<RankedRecord>>(
        [&]() -> Result<std::vector<RankedRecord>> { return store_.best(className, *keep, keep->limit + extra); });
}

Result<std::int64_t> Service::count(Query query) {
    if (query.mine) return needsCaller();
    if (auto err = FieldRules::checkQuery(query, limits_.maxQueryLimit)) return *err;
    query.limit.reset();
    return guarded<std::int64_t>([&]() -> Result<std::int64_t> { return store_.count(query); });
}

// Shared last step of signUp and logIn, once the user is established. It has no guard of its own:
// both call it inside guarded, which catches what the store throws.
Result<Session> Service::openSession(const StoredUser& user, const std::string& installationToken) {
    const std::int64_t now = clock_();
    // Uses the same reading of the clock as the new session's expiry below.
    store_.removeExpiredSessions(now);
    // Logged in on this installation: what it made without a user is the user's from now on, so
    // logging in on another installation later takes those records along.
    if (!installationToken.empty() && Secrets::wellFormedToken(installationToken)) {
        // An installation unknown to the store is passed over, and the login still succeeds; there
        // are just no records to adopt.
        if (auto inst = store_.installationByToken(Secrets::sha256Hex(installationToken)))
            store_.adoptRecords(*inst, user.id);
    }
    Session s{User{user.id, user.name}, Secrets::newToken()};
    store_.addSession(Secrets::sha256Hex(s.token), user.id, now + limits_.sessionLifetimeMs);
    return s;
}

Result<Session> Service::signUp(const std::string& userName, const std::string& password,
                                const std::string& installationToken) {
    // Kept in NFC; names that differ only by case or normalisation are one name.
    const std::string name = FieldRules::normalized(userName).value_or(userName);
    // A name that cannot be normalised arrives here as it was typed, so the player gets the
    // ordinary message about user names.
    if (auto err = checkCredentials(name, password)) return *err;
    return guarded<Session>([&]() -> Result<Session> {
        StoredUser user{Secrets::randomId(10), name, Secrets::hashPassword(password), FieldRules::nameKey(name)};
        // The name is not looked up beforehand; the result of addUser decides. The key stored with
        // the user is what makes differently written forms of one name collide.
        if (!store_.addUser(user))
            return Result<Session>::failure("user_name_taken", "This user name is already taken.");
        return openSession(user, installationToken);
    });
}

Result<Session> Service::logIn(const std::string& userName, const std::string& password,
                               const std::string& installationToken) {
    // Refuses input that no account can match before any hashing is done.
    if (userName.empty() || password.empty() || password.size() > kPasswordMaxBytes) return loginFailed();
    const auto name = FieldRules::normalized(userName);
    if (!name) return loginFailed();
    return guarded<Session>([&]() -> Result<Session> {
        auto user = store_.userByName(*name, FieldRules::nameKey(*name));
        if (!user) {
            // The result is ignored on purpose; the call is made for the time it takes. Without it
            // an unknown name would be answered faster than a wrong password.
            Secrets::verifyPassword(dummyHash_, password);
            return loginFailed();
        }
        const std::int64_t now = clock_();
        if (user->lockedUntilMs > now) {
            // The password is not even tried, so guessing it during the lock learns nothing; and
            // the answer, and the time it takes, are an unknown name's, so the lock does not tell
            // a caller that the account exists.
            Secrets::verifyPassword(dummyHash_, password);
            return loginFailed();
        }
        if (!Secrets::verifyPassword(user->passwordHash, password)) {
            const int failures = store_.addLoginFailure(user->id);
            // A threshold of 0 turns locking off; failures are still counted.
            if (limits_.loginFailuresBeforeLock > 0 && failures >= limits_.loginFailuresBeforeLock) {
                // With a threshold of 5 and a lock of 1,000 ms, the fifth failure locks for 1,000
                // ms, the sixth for 2,000 and the seventh for 4,000, up to loginLockMaxMs. The
                // count is not reset when a lock runs out, so the next wrong password locks for
                // longer still. The cap of 20 bounds the shift.
                const int doublings = std::min(failures - limits_.loginFailuresBeforeLock, 20);
                const std::int64_t lock = std::min(limits_.loginLockMaxMs, limits_.loginLockMs << doublings);
                // From the moment the failure is known, not from before the (slow) hash check.
                store_.lockLogIn(user->id, clock_() + lock);
            }
            return loginFailed();
        }
        // Spares a write to the store on an ordinary login, where there is nothing to clear.
        if (user->failedLogins > 0 || user->lockedUntilMs > 0) store_.clearLoginFailures(user->id);
        return openSession(*user, installationToken);
    });
}

Status Service::logOut(const std::string& sessionToken) {
    if (sessionToken.empty()) return Status::failure("not_logged_in", "No user is logged in.");
    return guarded<Done>([&]() -> Status {
        // The store finds the session by the token's hash. Logging out twice with one token gives
        // "invalid_session" the second time, as the session is gone.
        if (!store_.removeSession(Secrets::sha256Hex(sessionToken)))
            return Status::failure("invalid_session", "The session has expired. Please log in again.");
        return Done{};
    });
}

Result<int> Service::logOutEverywhere(const std::string& sessionToken) {
    if (sessionToken.empty()) return Result<int>::failure("not_logged_in", "No user is logged in.");
    return guarded<int>([&]() -> Result<int> {
        // The token must still belong to a running session, since it is what names the user whose
        // sessions are removed. The answer is the number the store reports.
        auto user = store_.userBySession(Secrets::sha256Hex(sessionToken), clock_());
        if (!user) return Result<int>::failure("invalid_session", "The session has expired. Please log in again.");
        return store_.removeSessionsOf(user->id);
    });
}

Result<User> Service::currentUser(const std::string& sessionToken) {
    if (sessionToken.empty()) return Result<User>::failure("not_logged_in", "No user is logged in.");
    return guarded<User>([&]() -> Result<User> {
        auto user = store_.userBySession(Secrets::sha256Hex(sessionToken), clock_());
        if (!user) return Result<User>::failure("invalid_session", "The session has expired. Please log in again.");
        // Copies the id and name alone; the stored user also holds the password hash and the lock
        // state, which must not leave the service.
        return User{user->id, user->name};
    });
}

}  // namespace platform::backend
